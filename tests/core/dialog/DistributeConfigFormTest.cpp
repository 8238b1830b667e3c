// The settings dialog as a window (offscreen): what it shows for a record, what OK writes to
// the settings file, Cancel, the interlock, the links, the read-me page and the drag.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Version.h"
#include "shells/qt/dialog/ColorBox.h"
#include "shells/qt/dialog/DistributeConfigForm.h"
#include "core/settings/SaverSetting.h"
#include "tests/core/dialog/QtApplication.h"
#include "tests/core/dialog/CaseName.h"

namespace plume {
namespace {

namespace fs = std::filesystem;

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureApplication();
    // The process id and the test name together make the folder unique, so consecutive tests and
    // parallel runs never share a settings file.
    dir_ = fs::temp_directory_path() / ("plume-dialog-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything an earlier run with the same id and test name left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "install");
    // SaverSetting is global state that the dialog reads and OK writes. Resetting it keeps one
    // test's record out of the next.
    SaverSetting = TSaverSetting{};
    SettingsSources sources;
    // The fallback install folder is never created, and the assertion below requires the
    // last-resort folder to be chosen. The read-me tests rely on that, since WriteReadme writes
    // under install/.
    sources.fallbackInstallDir = (dir_ / "absent").string() + "/";
    sources.lastResortInstallDir = (dir_ / "install").string() + "/";
    // The folder is new, so no settings file exists until OK writes one; the Cancel test checks
    // exactly that.
    LocateSettingsFile((dir_ / "saver").string(), sources);
    ASSERT_EQ(InstallDir, (dir_ / "install").string() + "/");
  }
  // Removing the folder also deletes the settings file and any read-me the test wrote.
  void TearDown() override { fs::remove_all(dir_); }

  // The dialog, shown, with link clicks recorded instead of opened.
  std::unique_ptr<TDistributeConfigForm> Show() {
    // The caller owns the form, and it is destroyed when the returned pointer goes out of scope.
    // The looping tests get a fresh dialog each pass this way.
    auto form = std::make_unique<TDistributeConfigForm>();
    // The lambda appends to this fixture's opened_. It holds only because every form lives inside
    // a test body and so dies before the fixture.
    form->SetLinkOpener([this](const QString& target) { opened_.push_back(target.toStdString()); });
    // Showing the form lays it out, so the geometry and isVisible checks see real values.
    form->show();
    return form;
  }

  template <typename T>
  static T* Child(const QWidget& form, const char* name) {
    // Searches all descendants by object name. A control that isn't found is a non-fatal failure,
    // and the caller gets null.
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) ADD_FAILURE() << "no control " << name;
    return widget;
  }

  // Presses and releases the left button at the widget's centre, so the widget's own mouse
  // handling runs as it would for a user.
  static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

  // Binary mode keeps line ends and escapes byte for byte. The stream closes at the end of the
  // statement, before any dialog reads the file.
  void WriteReadme(const std::string& bytes) { std::ofstream(dir_ / "install" / "readme.txt", std::ios::binary) << bytes; }

  static std::string FileValue(const char* section, const char* key) {
    // Reads the value back from the file itself, not from the record. The "<absent>" default tells
    // an absent key apart from one stored as an empty string, as TakenTo is below.
    return ProfileFile(SettingsFileName).ReadString(section, key, "<absent>");
  }

  fs::path dir_;
  // Targets handed to the link opener, in click order.
  std::vector<std::string> opened_;
};

// ---- OK writes what the controls hold, including the edge cases of hidden boxes

struct OkCase {
  // Printed by PrintTo and used by CaseName as the test's name.
  const char* name;
  // Changes the freshly reset record before the dialog is shown.
  std::function<void(TSaverSetting&)> setup;
  // Each entry is split at its first slash into section and key.
  std::vector<std::pair<const char*, const char*>> expected;  // "Section/Key" -> value in the file
};

// Prints only the name, so a failure names its case instead of dumping the function object.
void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }

class DialogOk : public DialogTest, public ::testing::WithParamInterface<OkCase> {};

// Clicking OK with no control touched must close the form and write the record as the controls
// show it.
TEST_P(DialogOk, WritesTheControlsWithoutTouchingThem) {
  GetParam().setup(SaverSetting);
  auto form = Show();
  Click(Child<QPushButton>(*form, "_BtnOK"));
  EXPECT_FALSE(form->isVisible());
  for (const auto& [where, value] : GetParam().expected) {
    const std::string path = where;
    // For "Caption/ForceHide" this gives section "Caption" and key "ForceHide".
    const std::string section = path.substr(0, path.find('/')), key = path.substr(path.find('/') + 1);
    EXPECT_EQ(FileValue(section.c_str(), key.c_str()), value) << path;
  }
}

// PlayMusic is stored as 0 when the box is hidden (no music list) and kept when the box is shown.
// ForceHide becomes 1 when the caption box is hidden and 0 when Position 3 shows it. An image size
// of 5 is written back unchanged. Interval 0 is raised to the box's minimum of 1. 0x123456 is
// stored in decimal as 1193046. Greyed exit boxes still write their ticks. With NoUserSetting the
// option pages are hidden, yet OK still writes the whole record.
INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogOk,
    ::testing::Values(
        OkCase{"hidden_music_box_stores_false", [](TSaverSetting& s) { s.PlayMusic = true; }, {{"Set/PlayMusic", "0"}}},
        OkCase{"shown_music_box_keeps_its_tick", [](TSaverSetting& s) { s.MusicList = {"/m/a.mp3"}; }, {{"Set/PlayMusic", "1"}}},
        OkCase{"hidden_caption_box_stores_ForceHide_true", [](TSaverSetting& s) { s.ForceHide = false; },
               {{"Caption/ForceHide", "1"}}},
        OkCase{"shown_caption_box_keeps_captions_on", [](TSaverSetting& s) { s.Position = 3; }, {{"Caption/ForceHide", "0"}}},
        OkCase{"image_size_5_kept", [](TSaverSetting& s) { s.ImageSize = 5; }, {{"Set/ImageSize", "5"}}},
        OkCase{"interval_0_stored_as_1", [](TSaverSetting& s) { s.ImageInterval = 0; }, {{"Set/ImageInterval", "1"}}},
        OkCase{"custom_colour_kept", [](TSaverSetting& s) { s.BackgroundColor = 0x123456; },
               {{"Set/BackgroundColor", "1193046"}}},
        OkCase{"greyed_exit_boxes_keep_their_ticks", [](TSaverSetting& s) { s.MouseMove = true; s.ShowCursor = true; },
               {{"Set/MouseMove", "1"}, {"Set/ShowCursor", "1"}, {"Set/MousePress", "1"}}},
        OkCase{"options_hidden_still_write_the_whole_record", [](TSaverSetting& s) { s.NoUserSetting = true; s.ScrName = "Sea"; },
               {{"Set/ScrName", "Sea"}, {"Set/ImageInterval", "3"}, {"Set/NoUserSetting", "1"}}}),
    test::CaseName<OkCase>);

// Every kind of control is changed once, and the file must hold each result. Boxes are toggled
// with click(), so each expected value is the opposite of the box's first tick; UprightCheck, for
// example, starts ticked and ApplyOrientation ends as 0.
TEST_F(DialogTest, EditsReachTheFile) {
  // A music list shows the music box and Position 1 shows the caption box, so clicking them has an
  // effect.
  SaverSetting.MusicList = {"/m/a.mp3"};
  SaverSetting.Position = 1;
  auto form = Show();
  // Values are in blue-green-red order, so 0x0000FF is pure red, stored as 255.
  Child<TColorBox>(*form, "BackcolorCb")->SetSelected(0x0000FF);
  // StretchRadio sets ImageSize to 2. NormalizeRadio belongs to the order pair and sets
  // RandomImage to 0, so the two clicks change two separate keys.
  Child<QRadioButton>(*form, "StretchRadio")->click();
  Child<QRadioButton>(*form, "NormalizeRadio")->click();
  Child<QCheckBox>(*form, "PlayMusicCheck")->click();
  Child<QCheckBox>(*form, "CaptionCheck")->click();
  Child<QCheckBox>(*form, "KeyboardCheck")->click();
  Child<QCheckBox>(*form, "UprightCheck")->click();
  Child<QCheckBox>(*form, "AllFoldersCheck")->click();
  // Index 2 is stored as Monitors 2; likewise RatingBox index 4 becomes MinRating 4.
  Child<QComboBox>(*form, "MonitorsBox")->setCurrentIndex(2);
  Child<QCheckBox>(*form, "StepKeysCheck")->click();
  Child<QLineEdit>(*form, "CaptionTemplateEdit")->setText(QStringLiteral("%folder% - %name%"));
  Child<QCheckBox>(*form, "BlurFillCheck")->click();
  Child<QCheckBox>(*form, "PanZoomCheck")->click();
  Child<QComboBox>(*form, "RatingBox")->setCurrentIndex(4);
  Child<QCheckBox>(*form, "TakenFromCheck")->click();
  // TakenFrom's box is ticked just before, so this date counts and is stored as 2021-03-14.
  Child<QDateEdit>(*form, "TakenFromEdit")->setDate(QDate(2021, 3, 14));
  // Because the box is clear, TakenTo is written as an empty string whatever date the edit holds.
  Child<QDateEdit>(*form, "TakenToEdit")->setDate(QDate(2022, 1, 1));  // its box stays clear
  // The text goes into the spin box's line edit rather than through setValue, so OK must take the
  // uncommitted text; 10 reaches OnThisDay.
  Child<QSpinBox>(*form, "OnThisDayEdit")->findChild<QLineEdit*>()->setText(QStringLiteral("10"));
  // The semicolon-separated list is stored exactly as typed.
  Child<QLineEdit>(*form, "ExcludeFoldersEdit")->setText(QStringLiteral("*/Private*;/mnt/old"));
  Child<QCheckBox>(*form, "NewFirstCheck")->click();
  // Typed text counts even when OK is reached without leaving the box.
  Child<QSpinBox>(*form, "SpeedEdit")->findChild<QLineEdit*>()->setText(QStringLiteral("2"));
  Click(Child<QPushButton>(*form, "_BtnOK"));

  const std::vector<std::pair<const char*, const char*>> expected = {
      {"BackgroundColor", "255"}, {"ImageSize", "2"}, {"RandomImage", "0"}, {"PlayMusic", "0"},
      {"KeyboardPress", "0"},     {"EffectSpeed2", "2"},  {"ApplyOrientation", "0"}, {"AllPictureFolders", "1"},
      {"Monitors", "2"},          {"StepKeys", "1"},      {"CaptionTemplate", "%folder% - %name%"},
      {"BlurFill", "1"},          {"PanZoom", "1"},       {"MinRating", "4"},
      {"TakenFrom", "2021-03-14"}, {"TakenTo", ""},       {"OnThisDay", "10"},
      {"ExcludeFolders", "*/Private*;/mnt/old"},          {"NewFirst", "1"}};
  // All of these keys live in section Set; only the caption box writes to section Caption.
  for (const auto& [key, value] : expected) EXPECT_EQ(FileValue("Set", key), value) << key;
  // Unticking the shown caption box stores ForceHide as 1.
  EXPECT_EQ(FileValue("Caption", "ForceHide"), "1");
}

// Escape and Return are sent to the form, and it must stay open. Only the Cancel button closes it.
TEST_F(DialogTest, CancelEnterAndEscapeWriteNothing) {
  auto form = Show();
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QTest::keyClick(form.get(), Qt::Key_Return);
  EXPECT_TRUE(form->isVisible()) << "neither button is the default or cancel button";
  Click(Child<QPushButton>(*form, "CancelButton"));
  EXPECT_FALSE(form->isVisible());
  // Checks that the file exists at all, not what it holds: Cancel must not create it.
  EXPECT_FALSE(fs::exists(SettingsFileName));
}

// ---- what the controls show

TEST_F(DialogTest, ControlsShowTheRecord) {
  // With a size of 5, none of the three size radios is checked. An interval of 0 shows as the
  // minimum of 1. RandomImage false ticks NormalizeRadio instead of RandomizeRadio.
  SaverSetting.ImageSize = 5;
  SaverSetting.ImageInterval = 0;
  SaverSetting.EffectSpeed2 = 2;
  SaverSetting.RandomImage = false;
  SaverSetting.BackgroundColor = 0x00FFFF;  // yellow
  auto form = Show();
  // The first page is current on opening when options are allowed.
  EXPECT_EQ(Child<QTabWidget>(*form, "Pages")->currentIndex(), 0);
  for (const char* radio : {"OptimizationRadio", "OriginalRadio", "StretchRadio"})
    EXPECT_FALSE(Child<QRadioButton>(*form, radio)->isChecked()) << radio;
  EXPECT_TRUE(Child<QRadioButton>(*form, "NormalizeRadio")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>(*form, "RandomizeRadio")->isChecked());
  EXPECT_EQ(Child<QSpinBox>(*form, "IntervalEdit")->value(), 1);
  EXPECT_EQ(Child<QSpinBox>(*form, "SpeedEdit")->value(), 2);
  auto* colors = Child<TColorBox>(*form, "BackcolorCb");
  EXPECT_EQ(colors->Selected(), 0x00FFFF);
  // 0x00FFFF is one of the standard swatches, so the box keeps its 16 entries; only a custom
  // colour would add one.
  EXPECT_EQ(colors->count(), 16) << "a standard colour adds no swatch";
  EXPECT_TRUE(colors->currentText().isEmpty()) << "swatches carry no names";
  // The fresh record has no music list and keeps its reset caption settings, so both boxes are
  // hidden.
  EXPECT_TRUE(Child<QCheckBox>(*form, "PlayMusicCheck")->isHidden());
  EXPECT_TRUE(Child<QCheckBox>(*form, "CaptionCheck")->isHidden());
  EXPECT_TRUE(Child<QCheckBox>(*form, "UprightCheck")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(*form, "AllFoldersCheck")->isChecked());
  EXPECT_EQ(Child<QComboBox>(*form, "MonitorsBox")->currentIndex(), 0);
  EXPECT_FALSE(Child<QCheckBox>(*form, "BlurFillCheck")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(*form, "PanZoomCheck")->isChecked());
  EXPECT_EQ(Child<QComboBox>(*form, "RatingBox")->currentIndex(), 0);
  // Six entries, so MinRating indices run from 0 to 5.
  EXPECT_EQ(Child<QComboBox>(*form, "RatingBox")->count(), 6);
  for (const char* check : {"TakenFromCheck", "TakenToCheck", "NewFirstCheck"})
    EXPECT_FALSE(Child<QCheckBox>(*form, check)->isChecked()) << check;
  for (const char* edit : {"TakenFromEdit", "TakenToEdit"})
    EXPECT_FALSE(Child<QDateEdit>(*form, edit)->isEnabled()) << "a date counts only with its box ticked";
  EXPECT_EQ(Child<QSpinBox>(*form, "OnThisDayEdit")->value(), 0);
  EXPECT_TRUE(Child<QLineEdit>(*form, "ExcludeFoldersEdit")->text().isEmpty());
  // Every control of a page shows its whole text inside the page, without overlapping the next.
  const auto expectWhole = [](const std::vector<QWidget*>& controls, int right) {
    int previousBottom = 0;
    for (QWidget* control : controls) {
      const QString name = control->objectName();
      EXPECT_GE(control->width(), control->sizeHint().width()) << name.toStdString();
      EXPECT_GE(control->height(), control->fontMetrics().height()) << name.toStdString();
      EXPECT_GE(control->geometry().top(), previousBottom) << name.toStdString();
      EXPECT_LE(control->geometry().bottom(), control->parentWidget()->height()) << name.toStdString();
      EXPECT_LE(control->geometry().right(), right) << name.toStdString();
      // bottom() is inclusive, so the next control may start one pixel below it.
      previousBottom = control->geometry().bottom() + 1;
    }
  };
  // On the first page the music and caption boxes must end by x 248.
  expectWhole({Child<QCheckBox>(*form, "PlayMusicCheck"), Child<QCheckBox>(*form, "CaptionCheck")}, 248);
  // Making the Photos page current gives its widgets a laid-out size.
  Child<QTabWidget>(*form, "Pages")->setCurrentIndex(static_cast<int>(TDialogPage::Photos));
  // MonitorsBox's parent is the Photos page, so this is that page's width.
  const int photosWidth = Child<QWidget>(*form, "MonitorsBox")->parentWidget()->width();
  expectWhole({Child<QCheckBox>(*form, "UprightCheck"), Child<QCheckBox>(*form, "AllFoldersCheck"),
               Child<QComboBox>(*form, "MonitorsBox"), Child<QCheckBox>(*form, "BlurFillCheck"),
               Child<QCheckBox>(*form, "PanZoomCheck"), Child<QCheckBox>(*form, "NewFirstCheck")},
              photosWidth);
  // The filters stand in a column of their own, right of the first, each control after its caption.
  int firstColumnRight = 0;
  // The first column's right edge is the largest right edge among these controls; every filter
  // caption must start beyond it.
  for (const char* name : {"AllFoldersCheck", "MonitorsBox", "BlurFillCheck", "PanZoomCheck", "NewFirstCheck"})
    firstColumnRight = std::max(firstColumnRight, Child<QWidget>(*form, name)->geometry().right());
  expectWhole({Child<QComboBox>(*form, "RatingBox"), Child<QDateEdit>(*form, "TakenFromEdit"),
               Child<QDateEdit>(*form, "TakenToEdit"), Child<QSpinBox>(*form, "OnThisDayEdit")},
              photosWidth);
  // Each caption must start right of the first column and be wide enough for its whole text. Its
  // control must start after the caption ends.
  for (auto [caption, control] : {std::pair{"RatingLabel", "RatingBox"}, std::pair{"TakenFromCheck", "TakenFromEdit"},
                                  std::pair{"TakenToCheck", "TakenToEdit"}, std::pair{"OnThisDayLabel", "OnThisDayEdit"},
                                  std::pair{"ExcludeFoldersLabel", "ExcludeFoldersEdit"}}) {
    auto* c = Child<QWidget>(*form, caption);
    auto* w = Child<QWidget>(*form, control);
    EXPECT_GT(c->x(), firstColumnRight) << caption;
    EXPECT_GE(c->width(), c->sizeHint().width()) << caption;
    EXPECT_GT(w->x(), c->geometry().right()) << control;
  }
  auto* exclude = Child<QLineEdit>(*form, "ExcludeFoldersEdit");
  // The exclude edit must have its own row below the on-this-day box, inside the page, and be at
  // least 60 px wide.
  EXPECT_GT(exclude->y(), Child<QWidget>(*form, "OnThisDayEdit")->geometry().bottom());
  EXPECT_LE(exclude->geometry().bottom(), exclude->parentWidget()->height());
  EXPECT_LE(exclude->geometry().right(), photosWidth);
  EXPECT_GE(exclude->width(), 60);
  // The caption template's edit sits on the caption box's row, after its whole text, left of
  // the size group, with room for a line of text.
  Child<QTabWidget>(*form, "Pages")->setCurrentIndex(static_cast<int>(TDialogPage::Options));
  auto* edit = Child<QLineEdit>(*form, "CaptionTemplateEdit");
  auto* caption = Child<QCheckBox>(*form, "CaptionCheck");
  // The edit must start after the caption box's full text, measured by the box's size hint rather
  // than its actual width.
  EXPECT_GT(edit->geometry().left(), caption->x() + caption->sizeHint().width());
  EXPECT_LE(edit->geometry().right(), 248);
  EXPECT_GE(edit->width(), 60);
  EXPECT_GE(edit->height(), edit->fontMetrics().height());
  auto* music = Child<QCheckBox>(*form, "PlayMusicCheck");
  // Uses the music box's hinted rectangle rather than its geometry, so the check holds whether or
  // not the box is shown.
  EXPECT_FALSE(QRect(music->pos(), music->sizeHint()).intersects(edit->geometry()));
  // The step keys' box shows its whole text inside its page (all pages have the shown one's size).
  auto* step = Child<QCheckBox>(*form, "StepKeysCheck");
  EXPECT_GE(step->width(), step->sizeHint().width());
  // Uses the current page's height, since all pages share one size.
  EXPECT_LT(step->geometry().bottom(), Child<QTabWidget>(*form, "Pages")->currentWidget()->height());
  EXPECT_GT(step->geometry().top(), Child<QCheckBox>(*form, "EscKeyCheck")->geometry().bottom());
}

// Rating 3 selects index 3. A set TakenTo ticks its box and enables its date. An empty TakenFrom
// leaves its box clear.
TEST_F(DialogTest, PhotoFiltersShowTheRecord) {
  SaverSetting.MinRating = 3;
  SaverSetting.TakenTo = "2020-12-31";
  SaverSetting.OnThisDay = 7;
  SaverSetting.ExcludeFolders = "*/Private*";
  SaverSetting.NewFirst = true;
  auto form = Show();
  EXPECT_EQ(Child<QComboBox>(*form, "RatingBox")->currentIndex(), 3);
  EXPECT_FALSE(Child<QCheckBox>(*form, "TakenFromCheck")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(*form, "TakenToCheck")->isChecked());
  EXPECT_TRUE(Child<QDateEdit>(*form, "TakenToEdit")->isEnabled());
  EXPECT_EQ(Child<QDateEdit>(*form, "TakenToEdit")->date(), QDate(2020, 12, 31));
  EXPECT_EQ(Child<QSpinBox>(*form, "OnThisDayEdit")->value(), 7);
  EXPECT_EQ(Child<QLineEdit>(*form, "ExcludeFoldersEdit")->text(), QStringLiteral("*/Private*"));
  EXPECT_TRUE(Child<QCheckBox>(*form, "NewFirstCheck")->isChecked());
  // Unticking a bound greys its date.
  Child<QCheckBox>(*form, "TakenToCheck")->click();
  EXPECT_FALSE(Child<QDateEdit>(*form, "TakenToEdit")->isEnabled());
}

// Red sits in the low byte: 0x0000FF is red, and 0x123456 gives red 0x56, green 0x34 and blue
// 0x12. In 32 bits, -16777201 is 0xFF00000F, so once the top byte is dropped only red 0x0F
// remains.
TEST_F(DialogTest, ColourValuesAreBlueGreenRed) {
  EXPECT_EQ(ColorFromBgr(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColorFromBgr(0x123456), QColor(0x56, 0x34, 0x12));
  EXPECT_EQ(ColorFromBgr(-16777201), QColor(0x0F, 0, 0)) << "the high byte is no part of the colour";
}

// Leaving the box settles whatever was typed. Non-numeric text and empty text give 1, 0 is raised
// to 1, 5000 is lowered to 1000, and 42 is kept. The earlier value of 7 is never restored.
TEST_F(DialogTest, SpinBoxSettlesTypedTextWhenLeft) {
  struct Row {
    const char* typed;
    int value;
  };
  const Row rows[] = {{"abc", 1}, {"", 1}, {"0", 1}, {"5000", 1000}, {"42", 42}};
  auto form = Show();
  auto* spin = Child<QSpinBox>(*form, "IntervalEdit");
  for (const Row& row : rows) {
    // Resetting to 7 on every row means each row's result can't be carried over from the row
    // before.
    spin->setValue(7);
    spin->findChild<QLineEdit*>()->setText(QString::fromLatin1(row.typed));
    // Sending the focus-out event straight to the box triggers the same settling as tabbing away,
    // without needing real focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(spin, &leave);
    EXPECT_EQ(spin->value(), row.value) << '"' << row.typed << '"';
    // The shown text must also change to the settled value rather than keep what was typed.
    EXPECT_EQ(spin->text(), QString::number(row.value));
  }
}

// ---- the interlock of the exit conditions

TEST_F(DialogTest, InterlockGreysUpperBoxesAndKeepsTheirTicks) {
  // A ticked cursor box greys the three upper exit boxes. The checks below also require all three
  // to be ticked, and greying must not clear them.
  SaverSetting.ShowCursor = true;
  SaverSetting.MouseMove = true;
  auto form = Show();
  const std::vector<QCheckBox*> upper = {Child<QCheckBox>(*form, "MouseMoveCheck"), Child<QCheckBox>(*form, "MousePressCheck"),
                                         Child<QCheckBox>(*form, "KeyboardCheck")};
  auto* showCursor = Child<QCheckBox>(*form, "ShowCursorCheck");
  auto* escOnly = Child<QCheckBox>(*form, "EscKeyCheck");
  auto expectUpper = [&](bool enabled, const char* when) {
    for (QCheckBox* box : upper) EXPECT_EQ(box->isEnabled(), enabled) << box->objectName().toStdString() << " " << when;
    // At every step all three boxes must still be ticked, whether greyed or not.
    EXPECT_TRUE(upper[0]->isChecked() && upper[1]->isChecked() && upper[2]->isChecked()) << "ticks kept " << when;
  };
  expectUpper(false, "with the cursor shown");
  showCursor->click();
  expectUpper(true, "after unticking the cursor box");
  // Ticking ESC alone also greys the upper boxes, with the cursor box now clear.
  escOnly->click();
  expectUpper(false, "with ESC only");
  escOnly->click();
  expectUpper(true, "with neither");
  // In a Qt button label "&&" shows one literal ampersand instead of marking a shortcut key.
  EXPECT_EQ(showCursor->text(), QStringLiteral("Show mouse cursor && Ignore mouse events"));
}

// ---- the title area's links

struct LinkCase {
  const char* name;
  std::string author, website, email;
  // What the website label must show.
  std::string websiteText;
  // Targets expected after clicking the website label, and then after clicking the author label.
  std::vector<std::string> openedByWebsite, openedByAuthor;
  // When true, the author label must take the website label's row; otherwise it stays at y 48.
  bool authorMovedDown;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class DialogLinks : public DialogTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(DialogLinks, ShowAndOpen) {
  const LinkCase& c = GetParam();
  SaverSetting.Author = c.author;
  SaverSetting.Website = c.website;
  SaverSetting.ScrEmail = c.email;
  auto form = Show();
  auto* website = Child<QLabel>(*form, "WebsiteLabel");
  auto* author = Child<QLabel>(*form, "AuthorLabel");
  EXPECT_EQ(website->text().toStdString(), c.websiteText);
  EXPECT_EQ(author->text().toStdString(), c.author);
  EXPECT_EQ(author->y(), c.authorMovedDown ? website->y() : 48);

  // Clicking goes through Click, so the labels' own mouse handling is what asks the opener.
  Click(website);
  EXPECT_EQ(opened_, c.openedByWebsite);
  opened_.clear();
  Click(author);
  EXPECT_EQ(opened_, c.openedByAuthor);
  // The author label is underlined exactly when clicking it opens something.
  EXPECT_EQ(author->font().underline(), !c.openedByAuthor.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogLinks,
    ::testing::Values(
        LinkCase{"scheme_dropped", "Ann", "http://www.x.org", "", "www.x.org", {"http://www.x.org"}, {}, false},
        LinkCase{"scheme_in_capitals", "Ann", "Http://x.org", "", "x.org", {"Http://x.org"}, {}, false},
        LinkCase{"no_scheme_unchanged", "Ann", "www.x.org", "", "www.x.org", {"www.x.org"}, {}, false},
        LinkCase{"mail_and_site", "Ann", "http://x.org", "a@x.org", "x.org", {"http://x.org"}, {"mailto:a@x.org"}, false},
        LinkCase{"mail_only", "Ann", "", "a@x.org", "a@x.org", {"mailto:a@x.org"}, {}, false},
        LinkCase{"neither", "Ann", "", "", "", {}, {}, true}),
    test::CaseName<LinkCase>);

TEST_F(DialogTest, PoweredByLineOpensTheMakersSite) {
  auto form = Show();
  Click(Child<QLabel>(*form, "WebsiteText"));
  EXPECT_EQ(opened_, std::vector<std::string>{kMakerWebsite});
}

TEST_F(DialogTest, HidePlumeTextHidesTheBranding) {
  // Each pass shows a new form with the flag set. The previous form is destroyed at the end of its
  // pass.
  for (bool hide : {false, true}) {
    SaverSetting.HidePlumeText = hide;
    auto form = Show();
    for (const char* name : {"CaptionLabel", "PoweredByText", "WebsiteText"})
      EXPECT_EQ(Child<QLabel>(*form, name)->isHidden(), hide) << name;
  }
}

TEST_F(DialogTest, CaptionLineNamesTheVersionWithinTheWindow) {
  auto form = Show();
  const QLabel* caption = Child<QLabel>(*form, "CaptionLabel");
  // The version is converted with its explicit length, so the comparison doesn't depend on a
  // terminating nul.
  EXPECT_TRUE(caption->text().endsWith(QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size()))));
  // The caption must end at least 20 px inside the form's right edge.
  EXPECT_LE(caption->geometry().right(), form->width() - 20);
}

// ---- the read-me page and NoUserSetting

TEST_F(DialogTest, NoUserSettingLeavesOnlyTheReadme) {
  struct Row {
    const char* name;
    bool readme;
  };
  // The two rows differ only in whether readme.txt exists.
  for (const Row& row : {Row{"with a read-me", true}, Row{"without a read-me", false}}) {
    SCOPED_TRACE(row.name);
    // The file from the previous row is removed first, so the second row really has none.
    fs::remove(dir_ / "install" / "readme.txt");
    if (row.readme) WriteReadme("Welcome");
    SaverSetting.NoUserSetting = true;
    auto form = Show();
    auto* pages = Child<QTabWidget>(*form, "Pages");
    // With NoUserSetting, option pages 0 to 2 are hidden. The read-me page (3) is visible only
    // when the file exists, yet it is current in both cases.
    EXPECT_FALSE(pages->isTabVisible(0));
    EXPECT_FALSE(pages->isTabVisible(1));
    EXPECT_FALSE(pages->isTabVisible(2));
    EXPECT_EQ(pages->isTabVisible(3), row.readme);
    EXPECT_EQ(pages->currentIndex(), 3);
  }
  // With options allowed, all four pages are visible and the first is current. That includes the
  // read-me page, even though the last row removed the file.
  SaverSetting.NoUserSetting = false;
  auto form = Show();
  auto* pages = Child<QTabWidget>(*form, "Pages");
  EXPECT_TRUE(pages->isTabVisible(0) && pages->isTabVisible(1) && pages->isTabVisible(2) && pages->isTabVisible(3));
  EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(DialogTest, RichTextReadmeIsInterpreted) {
  // The file holds a font table, a colour table with one red entry, a bold group and a coloured
  // group, two paragraph breaks, a code-page byte, and a Unicode escape with a fallback.
  WriteReadme("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
              "Plain {\\b Bold} {\\cf1 Red}\\par\\par caf\\'e9 \\u8364?}");
  auto form = Show();
  auto* memo = Child<QTextEdit>(*form, "memo1");
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Plain Bold Red\n\ncafé €"));
  // find selects the word, and charFormat then reports the format at the selection's end, that is,
  // of the word's last character.
  QTextCursor cursor = memo->document()->find(QStringLiteral("Bold"));
  ASSERT_FALSE(cursor.isNull());
  EXPECT_GE(cursor.charFormat().fontWeight(), QFont::Bold);
  cursor = memo->document()->find(QStringLiteral("Red"));
  EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
  cursor = memo->document()->find(QStringLiteral("Plain"));
  // Plain text stays below bold weight, so bold is confined to its group.
  EXPECT_LT(cursor.charFormat().fontWeight(), QFont::Bold);
  EXPECT_FALSE(memo->isReadOnly()) << "the read-me may be edited (never saved)";
}

TEST_F(DialogTest, OtherReadmeIsPlainText) {
  // Angle brackets and & stay as written, so a read-me that isn't rich text is shown as plain
  // text, not as HTML.
  WriteReadme("Line <b>one</b>\n  two & three\n");
  auto form = Show();
  EXPECT_EQ(Child<QTextEdit>(*form, "memo1")->toPlainText(), QStringLiteral("Line <b>one</b>\n  two & three\n"));
}

// ---- the window

TEST_F(DialogTest, FramelessFixedSizeCentredWindow) {
  auto form = Show();
  EXPECT_EQ(form->size(), QSize(442, 342));
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Image Saver Setting"));
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  // The form's centre must lie within 2 px, summed over both axes, of the primary screen's centre,
  // which allows for rounding when centring.
  EXPECT_LE((form->geometry().center() - desktop.center()).manhattanLength(), 2);
}

TEST_F(DialogTest, BackgroundDragsTheWindowWithAnyButton) {
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    auto form = Show();
    QWidget* picture = Child<QWidget>(*form, "BackgroundPicture");
    const QPoint start = form->pos();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
      // Move events carry no button of their own, only the held buttons, just as Qt reports real
      // mouse moves.
      QMouseEvent event(type, at, picture->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, {});
      QApplication::sendEvent(picture, &event);
    };
    // Press at (10,300), move to (30,315): the window must move by the pointer's offset of
    // (20,15).
    send(QEvent::MouseButtonPress, {10, 300}, button);
    send(QEvent::MouseMove, {30, 315}, button);
    send(QEvent::MouseButtonRelease, {30, 315}, Qt::NoButton);
    EXPECT_EQ(form->pos(), start + QPoint(20, 15)) << button;
    // A move with no button held after the release must leave the window where the drag ended.
    send(QEvent::MouseMove, {60, 340}, Qt::NoButton);
    EXPECT_EQ(form->pos(), start + QPoint(20, 15)) << "no drag after the release";
  }
}

}  // namespace
}  // namespace plume
