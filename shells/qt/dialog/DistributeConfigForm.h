#pragma once
// The settings dialog: a borderless 442 x 342 window over its own background picture, with
// the saver's title area, three pages (options, exit conditions, read-me) and OK / Cancel.
// It shows SaverSetting when it is shown; OK stores the controls into SaverSetting, writes
// the settings file and closes; Cancel closes without writing.
#include <QWidget>

#include <functional>

#include "core/dialog/DialogMapping.h"
#include "core/dialog/TitleArea.h"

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

class TDistributeConfigForm : public QWidget {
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

  void FormShow();
  void ApplyTitleArea();
  void BtnOKClick();
  void CancelButtonClick();
  void TextWebsiteClick(const TLinkLabel* label);

  TLinkOpener openLink_;
  TDialogControls shown_;  // what FormShow put into the controls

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
