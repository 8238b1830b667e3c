/*
 * Builds the settings window by hand at fixed pixel positions and serves as the view of
 * SettingsDialogFlow. The flow calls the view methods below to fill the pages, title area and
 * frame, reads the controls back on OK and closes the window. Every label, page and button is a
 * child of the form laid over the background picture, which was created first and so lies beneath
 * them. Clicks on the three links go through TextWebsiteClick, which asks the flow for the target
 * and passes it to openLink_.
 */
#include "shells/qt/dialog/DistributeConfigForm.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QUrl>

#include "shells/qt/dialog/BackgroundPicture.h"
#include "shells/qt/dialog/ExitConditionsPage.h"
#include "shells/qt/dialog/FlatStyle.h"
#include "shells/qt/dialog/LinkLabel.h"
#include "shells/qt/dialog/OptionsPage.h"
#include "shells/qt/dialog/PhotosPage.h"
#include "shells/qt/dialog/ReadmePage.h"
#include "core/settings/SaverSetting.h"

namespace plume {

namespace {

constexpr QSize kClientSize(442, 342);
constexpr int kAuthorTop = 48;  // the author's line; it moves to the website's when that is empty
const QColor kLinkColor(0x37, 0x37, 0xFF);
const QColor kGrey(0x80, 0x80, 0x80);

// The byte count is passed explicitly, so the whole string is converted rather than stopping at a
// zero byte.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The form's fonts by name. Where the named face is not installed its stand-in is drawn
// condensed, so the texts still fit the places the form gives them.
QFont Font(const QString& family, int pixelSize) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  if (!QFontDatabase::hasFamily(family)) font.setStretch(QFont::Condensed);
  return font;
}

QFont LinkFont() {
  QFont font = Font(QStringLiteral("MS Sans Serif"), 12);
  font.setUnderline(true);
  return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  widget->setPalette(palette);
}

// A label of fixed width whose height follows its font, as the form's labels are sized.
void PlaceFixedWidth(QLabel* label, int left, int top, int width) {
  label->setGeometry(left, top, width, label->sizeHint().height());
}

void PlaceAutoSize(QLabel* label, int left, int top) {
  // Sized to its current text and font, so both must be set before this call.
  label->adjustSize();
  label->move(left, top);
}

}  // namespace

// openLink_ is declared before flow_ and so is set first. The flow gets this form as its view
// along with SaverSetting, InstallDir and WriteSaverSetting.
TDistributeConfigForm::TDistributeConfigForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      openLink_([](const QString& target) { QDesktopServices::openUrl(QUrl::fromUserInput(target)); }),
      flow_(*this, SaverSetting, InstallDir, WriteSaverSetting) {
  setObjectName(QStringLiteral("DistributeConfigForm"));
  setWindowTitle(tr("Image Saver Setting"));
  setFont(Font(QStringLiteral("MS Sans Serif"), 11));
  QPalette palette = this->palette();
  // The window colour is taken from the button colour, and autoFillBackground paints it, so any
  // area the picture leaves uncovered matches the controls.
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  setPalette(palette);
  setAutoFillBackground(true);
  // Matches the background picture's geometry below, and the window cannot be resized.
  setFixedSize(kClientSize);

  BackgroundPicture = new TBackgroundPicture(QPixmap(QStringLiteral(":/dialog/dialog-background.png")), this);
  BackgroundPicture->setObjectName(QStringLiteral("BackgroundPicture"));
  BackgroundPicture->setGeometry(QRect(QPoint(0, 0), kClientSize));

  CreateTitleArea();
  CreatePages();
  CreateFooter();
  // Applied last, when every control has its font: the sheet's own font propagation then
  // starts from those fonts.
  setStyleSheet(FlatStyleSheet());

  // Centres the form on the primary screen. For example, on a 1920 x 1080 screen at the origin it
  // goes to (739, 369). With no primary screen it keeps its default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->geometry();
    move(desktop.left() + (desktop.width() - kClientSize.width()) / 2,
         desktop.top() + (desktop.height() - kClientSize.height()) / 2);
  }
}

void TDistributeConfigForm::CreateTitleArea() {
  CaptionLabel = new QLabel(FromUtf8(DialogCaption()), this);
  CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
  PlaceAutoSize(CaptionLabel, 44, 8);

  TitleFrame = new QWidget(this);
  TitleFrame->setObjectName(QStringLiteral("TitleFrame"));
  // A plain QWidget draws style-sheet borders only with WA_StyledBackground; the #TitleFrame rule
  // supplies its frame.
  TitleFrame->setAttribute(Qt::WA_StyledBackground);
  // The frame lies over the background picture, and passing mouse events through lets a press
  // inside it still start a window drag.
  TitleFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
  TitleFrame->setGeometry(30, 33, 396, 51);

  title_label = new QLabel(this);
  title_label->setObjectName(QStringLiteral("title_label"));
  title_label->setFont(Font(QStringLiteral("Comic Sans MS"), 19));
  title_label->setGeometry(40, 36, 228, 26);

  // Its font, colour, link look and row are set later by ShowTitleArea.
  AuthorLabel = new TLinkLabel(this);
  AuthorLabel->setObjectName(QStringLiteral("AuthorLabel"));
  AuthorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlaceFixedWidth(AuthorLabel, 272, kAuthorTop, 144);
  connect(AuthorLabel, &TLinkLabel::Clicked, this, [this] { TextWebsiteClick(TDialogLink::Author); });

  WebsiteLabel = new TLinkLabel(this);
  WebsiteLabel->setObjectName(QStringLiteral("WebsiteLabel"));
  WebsiteLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  WebsiteLabel->setFont(LinkFont());
  SetTextColor(WebsiteLabel, kLinkColor);
  WebsiteLabel->SetLinkLook(true);
  // The website line is always a link; its row at 63 is where the author line moves when asked.
  PlaceFixedWidth(WebsiteLabel, 140, 63, 276);
  connect(WebsiteLabel, &TLinkLabel::Clicked, this, [this] { TextWebsiteClick(TDialogLink::Website); });
}

void TDistributeConfigForm::CreatePages() {
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->setGeometry(29, 95, 397, 201);
  // Made inside the page control, so their texts are measured in the form's font.
  OptionsPage = new TOptionsPage(Pages);
  PhotosPage = new TPhotosPage(Pages);
  ExitConditionsPage = new TExitConditionsPage(Pages);
  ReadmePage = new TReadmePage(Pages);
  // Each tab is inserted at its TDialogPage value, so tab index and page value agree; SelectPage
  // and ShowFrame rely on that.
  Pages->insertTab(static_cast<int>(TDialogPage::Options), OptionsPage, tr("Options"));
  Pages->insertTab(static_cast<int>(TDialogPage::Photos), PhotosPage, tr("Photos"));
  Pages->insertTab(static_cast<int>(TDialogPage::ExitConditions), ExitConditionsPage, tr("Exit Conditions"));
  Pages->insertTab(static_cast<int>(TDialogPage::Readme), ReadmePage, tr("Readme"));
  // Under a style sheet a font does not pass through the page control's own inner widget,
  // so each page is given the form's font outright.
  for (QWidget* page : {static_cast<QWidget*>(OptionsPage), static_cast<QWidget*>(PhotosPage),
                        static_cast<QWidget*>(ExitConditionsPage), static_cast<QWidget*>(ReadmePage)})
    page->setFont(font());
}

void TDistributeConfigForm::CreateFooter() {
  PoweredByText = new QLabel(tr("- Powered by"), this);
  PoweredByText->setObjectName(QStringLiteral("PoweredByText"));
  SetTextColor(PoweredByText, kGrey);
  PlaceAutoSize(PoweredByText, 33, 308);

  TextWebsite = new TLinkLabel(this);
  TextWebsite->setObjectName(QStringLiteral("WebsiteText"));
  // The footer's text is fixed here; unlike the title area, it is not filled by the flow.
  TextWebsite->setText(QString::fromLatin1(kMakerWebsite));
  QFont underlined = font();
  underlined.setUnderline(true);
  TextWebsite->setFont(underlined);
  SetTextColor(TextWebsite, kGrey);
  TextWebsite->SetLinkLook(true);
  PlaceAutoSize(TextWebsite, 98, 308);
  connect(TextWebsite, &TLinkLabel::Clicked, this, [this] { TextWebsiteClick(TDialogLink::MakerSite); });

  // Neither button is a default or cancel button: Enter and Escape press neither.
  BtnOK = new QPushButton(tr("&OK"), this);
  BtnOK->setObjectName(QStringLiteral("_BtnOK"));
  BtnOK->setAutoDefault(false);
  BtnOK->setGeometry(265, 305, 73, 25);
  // Both buttons only forward to the flow, which decides what is stored and whether the window
  // closes.
  connect(BtnOK, &QPushButton::clicked, this, [this] { flow_.Ok(); });

  CancelButton = new QPushButton(tr("&Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setAutoDefault(false);
  CancelButton->setGeometry(349, 305, 73, 25);
  connect(CancelButton, &QPushButton::clicked, this, [this] { flow_.Cancel(); });
}

void TDistributeConfigForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window the system merely restores keeps what the user has changed.
  if (!event->spontaneous()) flow_.Show();
}

void TDistributeConfigForm::SelectPage(TDialogPage page) { Pages->setCurrentIndex(static_cast<int>(page)); }

bool TDistributeConfigForm::LoadReadme(const std::string& path) {
  ReadmePage->Load(path);
  // Reports whether the read-me page ended up with text after loading the path.
  return ReadmePage->HasText();
}

void TDistributeConfigForm::ShowControls(const TDialogControls& controls) {
  // The read-me page holds no controls, so only three pages take part.
  OptionsPage->ApplyControls(controls);
  PhotosPage->ApplyControls(controls);
  ExitConditionsPage->ApplyControls(controls);
}

void TDistributeConfigForm::ReadControls(TDialogControls& controls) const {
  OptionsPage->ReadControls(controls);
  PhotosPage->ReadControls(controls);
  ExitConditionsPage->ReadControls(controls);
}

void TDistributeConfigForm::ShowFrame(const TDialogFrame& frame) {
  PoweredByText->setVisible(frame.Branding);
  TextWebsite->setVisible(frame.Branding);
  // Only tabs covered by TabVisible are touched; any further tab keeps its visibility.
  for (int page = 0; page < static_cast<int>(frame.TabVisible.size()); ++page)
    Pages->setTabVisible(page, frame.TabVisible[static_cast<std::size_t>(page)]);
  // FirstPage is made current after the visibility changes.
  Pages->setCurrentIndex(static_cast<int>(frame.FirstPage));
  CaptionLabel->setVisible(frame.Branding);
}

void TDistributeConfigForm::ShowTitleArea(const TTitleArea& area) {
  title_label->setText(FromUtf8(area.Title));
  AuthorLabel->setText(FromUtf8(area.AuthorText));
  WebsiteLabel->setText(FromUtf8(area.WebsiteText));

  AuthorLabel->SetLinkLook(area.AuthorIsLink());
  // An author that is a link takes the website line's underlined link font; otherwise it takes the
  // form's own font.
  AuthorLabel->setFont(area.AuthorIsLink() ? WebsiteLabel->font() : font());
  SetTextColor(AuthorLabel, area.AuthorIsLink() ? kLinkColor : palette().color(QPalette::WindowText));
  // Placed after the font change, so sizeHint gives the new height. The x position and width stay
  // as they are, and the row is either the website's (63) or kAuthorTop (48).
  PlaceFixedWidth(AuthorLabel, AuthorLabel->x(), area.AuthorOnWebsiteLine ? WebsiteLabel->y() : kAuthorTop,
                  AuthorLabel->width());
}

void TDistributeConfigForm::TextWebsiteClick(TDialogLink link) {
  const std::string target = flow_.LinkTarget(link);
  // An empty target opens nothing.
  if (!target.empty()) openLink_(FromUtf8(target));
}

}  // namespace plume
