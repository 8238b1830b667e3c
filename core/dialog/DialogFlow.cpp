/*
 * Drives the settings dialog through a DialogView. Show copies the record into the window and
 * keeps what it showed, and Ok reads the controls back over that copy, stores them and writes.
 * LinkTarget answers from the title area and branding that Show set last.
 */
#include "core/dialog/DialogFlow.h"

#include "core/dialog/ReadmeFile.h"

namespace plume {

void SettingsDialogFlow::Show() {
  view_.SelectPage(TDialogPage::Options);
  // The read-me is loaded before the frame is built, because a saver without user settings keeps
  // the read-me tab only when it has text.
  const bool readmeHasText = view_.LoadReadme(installDir_ + kReadmeFileName);
  shown_ = ControlsFromSetting(setting_);
  view_.ShowControls(shown_);
  const TDialogFrame frame = FrameFromSetting(setting_, readmeHasText);
  branding_ = frame.Branding;
  view_.ShowFrame(frame);
  title_ = MakeTitleArea(setting_.ScrName, setting_.Author, setting_.Website, setting_.ScrEmail);
  view_.ShowTitleArea(title_);
}

void SettingsDialogFlow::Ok() {
  // Values no control holds (a hidden box's) stay as they were shown.
  TDialogControls controls = shown_;
  view_.ReadControls(controls);
  StoreControls(controls, setting_);
  write_();
  view_.CloseDialog();
}

std::string SettingsDialogFlow::LinkTarget(TDialogLink link) const {
  switch (link) {
    case TDialogLink::Website: return title_.WebsiteTarget;
    case TDialogLink::Author: return title_.AuthorTarget;
    // The maker's link exists only while the branding lines show; otherwise it is empty, which
    // means no link.
    case TDialogLink::MakerSite: return branding_ ? kMakerWebsite : "";
  }
  return {};
}

}  // namespace plume
