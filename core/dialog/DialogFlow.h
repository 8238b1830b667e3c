#pragma once
// The settings dialog's flow, the same in every shell: what it shows when it is shown (the
// record's controls, the title area, the read-me, which pages and lines a saver's settings
// hide), what OK stores and writes, and that Cancel writes nothing. The window is a view that
// copies plain values in and out; the rules below it are DialogMapping's and TitleArea's.
#include <cstdint>
#include <functional>
#include <string>

#include "core/dialog/DialogMapping.h"
#include "core/dialog/TitleArea.h"
#include "core/settings/SaverSetting.h"

namespace plume {

// The dialog's link labels.
enum class TDialogLink : int8_t { Website, Author, MakerSite };

// What a settings dialog's window does for the flow.
class DialogView {
 public:
  virtual ~DialogView() = default;
  // Brings page `page` to the front (its tab, when it has one).
  virtual void SelectPage(TDialogPage page) = 0;
  // Loads the read-me at `path` into its page; true when the page then has text.
  virtual bool LoadReadme(const std::string& path) = 0;
  virtual void ShowControls(const TDialogControls& controls) = 0;
  // Overwrites, in `controls`, every value the controls hold now.
  virtual void ReadControls(TDialogControls& controls) const = 0;
  // Which page tabs are there, the page shown first, and whether the maker's lines show.
  virtual void ShowFrame(const TDialogFrame& frame) = 0;
  virtual void ShowTitleArea(const TTitleArea& area) = 0;
  // Closes the dialog; nothing more is written.
  virtual void CloseDialog() = 0;
};

class SettingsDialogFlow {
 public:
  // Writes the settings file from the record; false when it could not.
  using TWriter = std::function<bool()>;
  // `setting` is shown and stored into; the read-me is looked for in `installDir` (read at
  // each show); `write` is what OK writes with.
  SettingsDialogFlow(DialogView& view, TSaverSetting& setting, const std::string& installDir, TWriter write)
      : view_(view), setting_(setting), installDir_(installDir), write_(std::move(write)) {}

  // The dialog is shown: the options page first, then everything from the record.
  void Show();
  // Stores the controls into the record, writes the settings file and closes. A failed
  // write is silent: the settings stay as they were on disk and the dialog closes.
  void Ok();
  // Closes without storing or writing anything (Cancel, the system's close).
  void Cancel() { view_.CloseDialog(); }

  // What a click on `link` opens; empty for a label that is no link now.
  std::string LinkTarget(TDialogLink link) const;
  // The title area shown last.
  const TTitleArea& Title() const { return title_; }

 private:
  DialogView& view_;
  TSaverSetting& setting_;
  const std::string& installDir_;
  TWriter write_;
  TDialogControls shown_;  // what Show put into the controls
  TTitleArea title_;
  bool branding_ = true;
};

}  // namespace plume
