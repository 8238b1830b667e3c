#pragma once
// The settings dialog: a borderless 442 x 342 window over its own background picture, with
// the saver's title area, three pages (options, exit conditions, read-me) and OK / Cancel.
// It shows SaverSetting when it is shown; OK stores the controls into SaverSetting, writes
// the settings file and closes; Cancel closes without writing (the core's dialog flow, over
// this window as its view).
#include <QWidget>

#include <functional>

#include "core/dialog/DialogFlow.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace plume {

class TBackgroundPicture;
class TExitConditionsPage;
class TLinkLabel;
class TOptionsPage;
class TPhotosPage;
class TReadmePage;

class TDistributeConfigForm : public QWidget, private DialogView {
  Q_OBJECT

 public:
  explicit TDistributeConfigForm(QWidget* parent = nullptr);

  // Opens a link target with the desktop's default handler. Tests put a recorder here.
  using TLinkOpener = std::function<void(const QString& target)>;
  void SetLinkOpener(TLinkOpener opener) { openLink_ = std::move(opener); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateTitleArea();
  void CreatePages();
  void CreateFooter();

  // The flow's view.
  void SelectPage(TDialogPage page) override;
  bool LoadReadme(const std::string& path) override;
  void ShowControls(const TDialogControls& controls) override;
  void ReadControls(TDialogControls& controls) const override;
  void ShowFrame(const TDialogFrame& frame) override;
  void ShowTitleArea(const TTitleArea& area) override;
  void CloseDialog() override { close(); }

  void TextWebsiteClick(TDialogLink link);

  TLinkOpener openLink_;
  SettingsDialogFlow flow_;

  TBackgroundPicture* BackgroundPicture;
  QLabel* CaptionLabel;
  QWidget* TitleFrame;
  QLabel* title_label;
  TLinkLabel* AuthorLabel;
  TLinkLabel* WebsiteLabel;
  QTabWidget* Pages;
  TOptionsPage* OptionsPage;
  TPhotosPage* PhotosPage;
  TExitConditionsPage* ExitConditionsPage;
  TReadmePage* ReadmePage;
  QLabel* PoweredByText;
  TLinkLabel* TextWebsite;
  QPushButton* BtnOK;
  QPushButton* CancelButton;
};

}  // namespace plume
