// The settings record: locating the file, reading every key with its default and rule,
// the transition keys, and writing the record back in its fixed order.
#include "core/settings/SaverSetting.h"


#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sstream>

#include "core/settings/DateText.h"
#include "core/settings/SettingFields.h"
#include "tests/core/log/LogCapture.h"
#include "tests/core/settings/SettingsGlobals.h"
#include "tests/core/settings/SpecialFiles.h"
#include "tests/core/settings/TempFolder.h"

namespace plume {
namespace {

using test::TempFolder;

// The globals are reset before and after each test, so SaverSetting, InstallDir and the file names
// never carry from one test to the next.
class SaverSettingTest : public testing::Test {
 protected:
  // Reset is also called inside loops that Load more than once per test.
  void SetUp() override { test::ResetSettingsGlobals(); }
  void TearDown() override { test::ResetSettingsGlobals(); }

  // Places a saver at <dir>/saver/Photos.scr with the given settings file and loads it.
  void Load(const std::string& settings, std::vector<std::string> registry = {}) {
    dir.MakeFolder("saver");
    // An empty settings string writes no file, which stands for a saver that has never saved
    // settings.
    if (!settings.empty()) dir.Write("saver/Photos.002", settings);
    // Locate must come first: it works out the settings file from the program path, Photos.scr
    // giving Photos.002, and ReadSaverSetting reads from that file.
    LocateSettingsFile(dir / "saver/Photos.scr", test::IsolatedSources(dir.Path(), std::move(registry)));
    ReadSaverSetting();
  }
  // Searches kSaverFields by name. An unknown name fails the test and returns the first row, so
  // callers still get a valid reference.
  const FieldSpec& Field(std::string_view name) {
    for (const FieldSpec& f : kSaverFields)
      if (f.name == name) return f;
    ADD_FAILURE() << "no field " << name;
    return kSaverFields[0];
  }
  // Formats the live record's field as text, the form every case compares.
  std::string Value(std::string_view name) { return FormatField(SaverSetting, Field(name)); }

  TempFolder dir;
};

TEST_F(SaverSettingTest, TableDefaultsAgreeWithTheRecordAndAMissingFileReadsThem) {
  // No settings file, so every key reads as its default.
  Load("");
  const TSaverSetting fresh;
  for (const FieldSpec& f : kSaverFields) {
    SCOPED_TRACE(std::string(f.name));
    // Rows that are not keys have no default to compare.
    if (!f.IsKey()) continue;
    // The table's default as text, taken from textDefault or intDefault by kind.
    const std::string tableDefault =
        f.kind == FieldKind::Text ? std::string(f.textDefault) : std::to_string(f.intDefault);
    if (f.rule == FieldRule::NewSaverDefault) {
      // A new saver (no settings file yet) gets the new behaviour on.
      EXPECT_EQ(FormatField(fresh, f), tableDefault);
      EXPECT_EQ(FormatField(SaverSetting, f), "1");
    } else if (f.rule != FieldRule::BackgroundFolderDefault) {
      // Background-folder fields are skipped here because their default depends on InstallDir,
      // checked just below.
      EXPECT_EQ(FormatField(fresh, f), tableDefault);
      EXPECT_EQ(FormatField(SaverSetting, f), tableDefault);
    }
  }
  EXPECT_EQ(SaverSetting.Back_Image_Path, InstallDir + "background/");
  // The default style set is 1 to 127 with 119 to 122 removed, that is, 127 - 4 = 123 styles, the
  // count checked below.
  EXPECT_EQ(FormatStyles(SaverSetting.EnabledStyles).size(), FormatStyles([] {
              TStyleSet s;
              for (int i = 1; i <= 127; ++i) s.set(i);
              for (int i = 119; i <= 122; ++i) s.reset(i);
              return s;
            }()).size());
  // Style 0 and styles 119 to 122 are off. The neighbours 118 and 123 are on.
  EXPECT_FALSE(SaverSetting.EnabledStyles.test(0));
  EXPECT_TRUE(SaverSetting.EnabledStyles.test(118));
  EXPECT_FALSE(SaverSetting.EnabledStyles.test(119));
  EXPECT_FALSE(SaverSetting.EnabledStyles.test(122));
  EXPECT_TRUE(SaverSetting.EnabledStyles.test(123));
  EXPECT_EQ(SaverSetting.EnabledStyles.count(), 123u);
}

TEST_F(SaverSettingTest, ExistingSaversKeepTheThreeMasksAndPhotosTurnUprightUnlessSwitchedOff) {
  // An existing settings file without AllPictureFolders keeps it off, unlike a fresh saver.
  Load("[Set]\nImageInterval=5\n");
  EXPECT_FALSE(SaverSetting.AllPictureFolders);
  Load("[Pictures]\nC:\\pics\\=1\n");
  EXPECT_FALSE(SaverSetting.AllPictureFolders) << "an existing file without the key keeps the three masks";
  // ApplyOrientation is on by default even in an existing file.
  EXPECT_TRUE(SaverSetting.ApplyOrientation);
  Load("[Set]\nAllPictureFolders=1\nApplyOrientation=0\n");
  EXPECT_TRUE(SaverSetting.AllPictureFolders);
  EXPECT_FALSE(SaverSetting.ApplyOrientation);
  // StepKeys defaults to off, and CaptionTemplate to empty.
  EXPECT_FALSE(SaverSetting.StepKeys) << "the keys step only when asked for";
  EXPECT_EQ(SaverSetting.CaptionTemplate, "");
  Load("[Set]\nStepKeys=1\nCaptionTemplate=%folder%: %name% (%date%)\n");
  EXPECT_TRUE(SaverSetting.StepKeys);
  EXPECT_EQ(SaverSetting.CaptionTemplate, "%folder%: %name% (%date%)");
}

// Each row's kind must match the alternative its member holds. The variant order is List, Styles,
// Byte, Bool, Int, Text, with Colour sharing Int's slot.
TEST_F(SaverSettingTest, TableKindsMatchTheMemberTypes) {
  for (const FieldSpec& f : kSaverFields) {
    SCOPED_TRACE(std::string(f.name));
    const size_t expected = [&] {
      switch (f.kind) {
        case FieldKind::List: return 0u;
        case FieldKind::Styles: return 1u;
        case FieldKind::Byte: return 2u;
        case FieldKind::Bool: return 3u;
        case FieldKind::Int:
        case FieldKind::Colour: return 4u;
        case FieldKind::Text: return 5u;
      }
      // A kind missing from the switch gives 99, which matches no index, so the check fails.
      return 99u;
    }();
    EXPECT_EQ(f.member.index(), expected);
  }
}

TEST_F(SaverSettingTest, ValuesReadWithTheirRules) {
  struct Case {
    const char* line;  // "Section|Key=value"
    const char* field;
    std::string expected;  // "@" stands for InstallDir
  };
  // ImageSize wraps to a byte, 258 to 2 and -1 to 255. Position outside 0 to 5 becomes 0. Colours
  // read hexadecimal. Unparsable or overflowing ImageInterval falls back to 3. Relative background
  // names, even "C:\\...", join InstallDir with slashes, while PicturePath keeps its backslashes.
  const Case cases[] = {
      {"Set|ImageSize=258", "ImageSize", "2"},
      {"Set|ImageSize=-1", "ImageSize", "255"},
      {"Caption|Position=7", "Position", "0"},
      {"Caption|Position=-1", "Position", "0"},
      {"Caption|Position=5", "Position", "5"},
      {"Caption|Position=$4", "Position", "4"},
      {"Caption|FontColor=0xFF", "FontColor", "255"},
      {"Set|BackgroundColor=$FFFFFFFF", "BackgroundColor", "-1"},
      {"Set|ImageInterval=abc", "ImageInterval", "3"},
      {"Set|ImageInterval=0", "ImageInterval", "0"},
      {"Set|ImageInterval=99999999999", "ImageInterval", "3"},
      {"Set|RandomImage=0", "RandomImage", "0"},
      {"Set|RandomImage=yes", "RandomImage", "1"},
      {"Set|MouseMove=-5", "MouseMove", "1"},
      {"Caption|FontName=\"Noto Sans\"", "FontName", "Noto Sans"},
      {"Set|Back_Image_Filename=bg.jpg", "Back_Image_Filename", "@bg.jpg"},
      {"Set|Back_Image_Filename=sub\\bg.jpg", "Back_Image_Filename", "@sub/bg.jpg"},
      {"Set|Back_Image_Filename=C:\\pics\\bg.jpg", "Back_Image_Filename", "@C:/pics/bg.jpg"},
      {"Set|Back_Image_Filename=/pics/bg.jpg", "Back_Image_Filename", "/pics/bg.jpg"},
      {"Set|Back_Image_Filename=\\\\server\\share\\bg.jpg", "Back_Image_Filename", "//server/share/bg.jpg"},
      {"Set|Back_Image_Filename=", "Back_Image_Filename", ""},
      {"Set|Back_Image_Path=D:\\bg\\", "Back_Image_Path", "D:/bg/"},
      {"Set|SplashImage=intro\\splash.jpg", "SplashImage", "intro/splash.jpg"},
      {"Set|PicturePath=C:\\kept\\as\\is", "PicturePath", "C:\\kept\\as\\is"},
      {"Set|Author=Someone", "Author", "Someone"},
      {"Caption|ImageSize=2", "ImageSize", "0"},  // the right key in the wrong section
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case starts from the defaults, since Load reuses the fixture's folder.
    test::ResetSettingsGlobals();
    const std::string line = c.line;
    // The text is split at the bar, so "Set|ImageSize=258" becomes "[Set]\nImageSize=258\n".
    const size_t bar = line.find('|');
    Load("[" + line.substr(0, bar) + "]\n" + line.substr(bar + 1) + "\n");
    std::string expected = c.expected;
    // A leading "@" is replaced by InstallDir, which is known only after Load.
    if (!expected.empty() && expected[0] == '@') expected = InstallDir + expected.substr(1);
    EXPECT_EQ(Value(c.field), expected);
  }
}

TEST_F(SaverSettingTest, PhotoLibraryKeysReadWithinTheirRanges) {
  struct Case {
    const char* line;      // a line of "Set"; empty: no key
    const char* field;
    const char* expected;
    const char* logged;    // the log's message, empty for none
  };
  // MinRating is clamped to 0 to 5, OnThisDay to 0 to 366, and RefreshMinutes and ReadSeconds to 1
  // to 60. A non-number gives the default. A text that is not a valid YYYY-MM-DD date reads as
  // empty and logs one message.
  const Case cases[] = {
      {"", "MinRating", "0", ""},
      {"", "TakenFrom", "", ""},
      {"", "TakenTo", "", ""},
      {"", "OnThisDay", "0", ""},
      {"", "ExcludeFolders", "", ""},
      {"", "NewFirst", "0", ""},
      {"", "RefreshMinutes", "30", ""},
      {"", "ReadSeconds", "5", ""},
      {"MinRating=3", "MinRating", "3", ""},
      {"MinRating=9", "MinRating", "5", ""},
      {"MinRating=-2", "MinRating", "0", ""},
      {"MinRating=many", "MinRating", "0", ""},
      {"TakenFrom=2019-06-01", "TakenFrom", "2019-06-01", ""},
      {"TakenTo=2024-02-29", "TakenTo", "2024-02-29", ""},
      {"TakenTo=", "TakenTo", "", ""},
      {"TakenFrom=2023-02-29", "TakenFrom", "", "settings key TakenFrom is no date (YYYY-MM-DD), read as empty: 2023-02-29"},
      {"TakenTo=1.6.2019", "TakenTo", "", "settings key TakenTo is no date (YYYY-MM-DD), read as empty: 1.6.2019"},
      {"TakenFrom=2019-6-1", "TakenFrom", "", "settings key TakenFrom is no date (YYYY-MM-DD), read as empty: 2019-6-1"},
      {"OnThisDay=7", "OnThisDay", "7", ""},
      {"OnThisDay=400", "OnThisDay", "366", ""},
      {"OnThisDay=-1", "OnThisDay", "0", ""},
      {"ExcludeFolders=*/Private*;C:\\Scans", "ExcludeFolders", "*/Private*;C:\\Scans", ""},
      {"NewFirst=1", "NewFirst", "1", ""},
      {"RefreshMinutes=0", "RefreshMinutes", "1", ""},
      {"RefreshMinutes=90", "RefreshMinutes", "60", ""},
      {"RefreshMinutes=15", "RefreshMinutes", "15", ""},
      {"ReadSeconds=0", "ReadSeconds", "1", ""},
      {"ReadSeconds=61", "ReadSeconds", "60", ""},
      {"ReadSeconds=12", "ReadSeconds", "12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    test::ResetSettingsGlobals();
    // A new capture for each case, so its messages belong to that Load alone.
    const test::LogCapture log;
    Load(std::string("[Set]\n") + c.line + "\n");
    EXPECT_EQ(Value(c.field), c.expected);
    // Exactly the one expected message, or none when logged is empty.
    EXPECT_EQ(log.Messages(), *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
  }
}

TEST(DateText, ReadsAndWritesCalendarDates) {
  using namespace std::chrono;
  // A valid date needs a four-digit year from 0001 to 9999, a two-digit month and day, and a real
  // calendar date. An unpadded number, a leading blank, another separator or a sign is refused.
  const std::pair<const char*, std::optional<year_month_day>> cases[] = {
      {"2019-06-01", 2019y / June / 1},
      {"2024-02-29", 2024y / February / 29},
      {"0001-01-01", year{1} / January / 1},
      {"9999-12-31", year{9999} / December / 31},
      {"2023-02-29", std::nullopt},
      {"2019-13-01", std::nullopt},
      {"2019-00-10", std::nullopt},
      {"0000-01-01", std::nullopt},
      {"2019-6-1", std::nullopt},
      {" 2019-06-01", std::nullopt},
      {"2019/06/01", std::nullopt},
      {"+019-06-01", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, date] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseDateText(text), date);
    // Valid dates format back to their own text. Invalid cases pass a value-initialized date, zero
    // in every part, which must format as "".
    EXPECT_EQ(DateText(date.value_or(year_month_day{})), date ? text : "");
  }
  // Year 10000 needs five digits, so it formats as empty.
  EXPECT_EQ(DateText(year{10000} / January / 1), "");
}

TEST_F(SaverSettingTest, TransitionKeysDisableTheirStyles) {
  struct Case {
    const char* keys;
    std::vector<int> disabled;  // beyond the styles off by default
  };
  // A key n whose value is false, meaning 0, empty or not a number, disables style n / 3, with C++
  // truncating division. So 9=0 disables 3 whatever 10 says, -1 gives 0 and -3 gives -1, which is
  // ignored. 384 gives 128, beyond the last style, while 383 gives 127. 0x1E and $1e are 30,
  // giving 10.
  const Case cases[] = {
      {"9=0\n10=1\n", {3}},
      {"10=1\n9=0\n", {3}},
      {"11=\n", {3}},       // an empty value is false
      {"11=yes\n", {3}},    // so is text that is no number
      {"11=2\n", {}},
      {"2=0\n", {}},        // style 0 is never enabled
      {"-1=0\n", {}},       // -1 div 3 is 0
      {"-3=0\n", {}},
      {"400=0\n", {}},
      {"384=0\n", {}},
      {"383=0\n", {127}},
      {"abc=0\n", {}},
      {"3.5=0\n", {}},
      {"0x1E=0\n", {10}},
      {"$1e=0\n", {10}},
      {"12=0\n300=0\n5=0\n", {1, 4, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    test::ResetSettingsGlobals();
    Load(std::string("[transitions]\n") + c.keys);
    // All 128 styles are checked: the default-off ones plus the case's list must be off, and every
    // other must be on.
    for (int s = 0; s < 128; ++s) {
      const bool offByDefault = s == 0 || (s >= 119 && s <= 122);
      const bool off = offByDefault || std::find(c.disabled.begin(), c.disabled.end(), s) != c.disabled.end();
      EXPECT_EQ(SaverSetting.EnabledStyles.test(static_cast<size_t>(s)), !off) << "style " << s;
    }
  }
  // The last case's keys stay as text in file order, so "300" comes before "5".
  EXPECT_EQ(TransitionKeys, (TStringList{"12", "300", "5"}));
}

// The keys of the file in order, as "Section/Key".
std::vector<std::string> KeySequence(const std::string& text) {
  std::vector<std::string> keys;
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    // Blank lines are skipped.
    if (line.empty()) continue;
    // The text between '[' and ']' sets the section. A line with '=' adds its name, and any other
    // line is ignored.
    if (line[0] == '[') section = line.substr(1, line.find(']') - 1);
    else if (line.find('=') != std::string::npos) keys.push_back(section + "/" + line.substr(0, line.find('=')));
  }
  return keys;
}

std::vector<std::string> Prefixed(const char* section, std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  for (const char* k : keys) out.push_back(std::string(section) + "/" + k);
  return out;
}

// A fresh saver's file holds every written key in the table's order.
TEST_F(SaverSettingTest, FreshFileGetsEveryWrittenKeyInOrder) {
  Load("");
  ASSERT_TRUE(WriteSaverSetting());
  // First come all Set keys, then all Caption keys.
  std::vector<std::string> expected = Prefixed(
      "Set", {"ImageSize", "RandomImage", "AllowReverseTransition", "ClearOldImage", "PlayMusic", "RandomMusic",
              "LoopMusic", "ImageInterval", "BackgroundColor", "EffectSpeed2", "PicturePath", "MusicPath",
              // The third group goes to the end of "Set", which the first group began.
              "MouseMove", "MousePress", "KeyboardPress", "ShowCursor", "OnlyEscKeyExit", "FlashRandom", "FlashMute",
              "FlashSize", "FlashQuality", "FlashColor", "FlashStopTime", "FlashDownloadTime", "VideoRandom",
              "VideoMute", "VideoSize", "VideoDownloadTime", "VideoShowStatus", "VideoPreview", "FlashPreview",
              "WebRandom", "WebImage", "WebSound", "WebVideo", "WebScript", "WebActiveX", "WebOffline",
              "WebHideScrollBar", "WebFlatBorder", "WebStopPopup", "WebInterval", "WebMaxInterval", "WebShowStatus",
              "RandomPosition", "ScrName", "BuildName", "BuildAuthor", "BuildWebsite", "BuildEmail", "IconFile",
              "ImageEncrypt", "HidePlumeText", "Build_NotCreateIcons", "Build_DisableSetupPrompt",
              "Build_AddPassword", "NoUserSetting", "Back_Mode_UseColor", "Back_Image_UseTiled",
              "Back_Image_Filename", "Back_Image_Path", "MediaPlayerMp3", "TransparentMode", "TransparentModeColor",
              "ShowSplash", "SplashImage", "ApplyOrientation", "AllPictureFolders", "Monitors", "StepKeys",
              "CaptionTemplate", "BlurFill", "PanZoom", "MinRating", "TakenFrom", "TakenTo", "OnThisDay",
              "ExcludeFolders", "NewFirst", "RefreshMinutes", "ReadSeconds"});
  const auto caption = Prefixed("Caption", {"ForceHide", "Position", "X", "Y", "FontName", "FontSize", "FontColor",
                                            "FontBold", "FontItalic", "FontUnderline", "FontStrikeout"});
  expected.insert(expected.end(), caption.begin(), caption.end());
  const std::string text = dir.Read("saver/Photos.002");
  EXPECT_EQ(KeySequence(text), expected);
  // Defaults are written as decimal text, and the background path carries the install folder.
  EXPECT_NE(text.find("\nFontColor=16777215\n"), std::string::npos);
  EXPECT_NE(text.find("\nBack_Image_Path=" + InstallDir + "background/\n"), std::string::npos);
  EXPECT_NE(text.find("\nScrName=Screensaver Setting\n"), std::string::npos);
}

TEST_F(SaverSettingTest, ExistingFileKeepsWhatIsNotWrittenAndReplacesInPlace) {
  const std::string transitions = "[Transitions]\n9=0\n";
  const std::string captions = "[captions]\nbeach.jpg=At the beach\n";
  const std::string pictures = "[Pictures]\nC:\\pics\\=1\n";
  // The file has a hand-made comment, an unknown key and three other sections, all of which must
  // survive the write.
  Load("; hand-made\n[Set]\nAuthor=Me\nImageSize=1\nUnknown=kept\n\n" + transitions + "\n" + captions + "\n" +
       pictures);
  // Author changes in memory only; it is not among the written keys, so the file keeps Author=Me.
  SaverSetting.Author = "Changed";
  SaverSetting.ImageSize = 2;
  SaverSetting.FontName = "Noto Sans";
  ASSERT_TRUE(WriteSaverSetting());
  const std::string text = dir.Read("saver/Photos.002");
  // The first 47 characters are 12 + 6 + 10 + 12 + 7: the comment, the header, the unchanged
  // Author, ImageSize replaced in place, and Unknown.
  EXPECT_EQ(text.substr(0, 47), "; hand-made\n[Set]\nAuthor=Me\nImageSize=2\nUnknown");
  // The other sections stay untouched, blank lines included.
  EXPECT_NE(text.find("\n\n" + transitions + "\n" + captions + "\n" + pictures), std::string::npos);
  const auto keys = KeySequence(text);
  // Author, ImageSize and Unknown take indices 0 to 2, so the first appended key lands at 3, after
  // Unknown.
  EXPECT_EQ(keys[3], "Set/RandomImage");  // new keys follow the last key of "Set"
  // The Caption section is added after everything else.
  EXPECT_EQ(keys.back(), "Caption/FontStrikeout");
  EXPECT_NE(text.find("\nFontName=Noto Sans\n"), std::string::npos);
}

TEST_F(SaverSettingTest, EveryWrittenFieldRoundTripsAndUnwrittenOnesDoNot) {
  Load("");
  TSaverSetting& r = SaverSetting;
  for (const FieldSpec& f : kSaverFields) {
    if (!f.IsKey()) continue;
    // Each key moves off its default to a value its read rule keeps. Bools flip, ranged ints take
    // their highest, and unranged ints take -1000 minus the name length, so an eight-letter name
    // gets -1008. Dates become a valid leap day, and other strings a path.
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(r.*member)>;
          // A key read within a range or as a date changes to a value it keeps.
          if constexpr (std::is_same_v<T, bool>) r.*member = !(r.*member);
          else if constexpr (std::is_same_v<T, int32_t>)
            r.*member = f.lowest != INT32_MIN ? f.highest : -1000 - static_cast<int32_t>(f.name.size());
          else if constexpr (std::is_same_v<T, std::string>)
            r.*member = f.rule == FieldRule::Date ? "2024-02-29" : "/changed/" + std::string(f.name);
        },
        f.member);
  }
  // ImageSize and Position get fixed values here, overriding whatever the loop left.
  r.ImageSize = 2;
  r.Position = 4;
  // A snapshot is taken before the write, so the reread values can be compared against it.
  const TSaverSetting written = r;
  ASSERT_TRUE(WriteSaverSetting());

  // InstallDir is saved so the reload can be checked to find the same folder; paths built from it
  // would otherwise differ.
  const std::string installDir = InstallDir;
  test::ResetSettingsGlobals();
  Load("");
  ASSERT_EQ(InstallDir, installDir);
  for (const FieldSpec& f : kSaverFields) {
    if (!f.IsKey()) continue;
    SCOPED_TRACE(std::string(f.name));
    // Written fields must read back unchanged.
    if (f.writeRank >= 0) EXPECT_EQ(FormatField(SaverSetting, f), FormatField(written, f));
    else EXPECT_EQ(FormatField(SaverSetting, f), "") << "never written, so it reads as its default";
  }
}

TEST_F(SaverSettingTest, UnwritableFolderFailsQuietly) {
  if (!test::PermissionsBind()) GTEST_SKIP() << "permissions do not bind this user";
  const std::string folder = dir.MakeFolder("saver");
  Load("");
  // The folder becomes read-only after Load, so neither the settings file nor a temporary file can
  // be created.
  std::filesystem::permissions(folder, std::filesystem::perms(0555));
  const test::LogCapture log;
  EXPECT_FALSE(WriteSaverSetting());
  // Write permission is restored so the existence check can look inside and the folder can be
  // removed.
  std::filesystem::permissions(folder, std::filesystem::perms(0755));
  EXPECT_FALSE(std::filesystem::exists(SettingsFileName));
  // Nothing on screen; the log says why.
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"settings file not written: " + SettingsFileName + ": " +
                                                     std::strerror(EACCES)});
}

TEST(FileTitle, CutsAtTheFirstOccurrenceOfTheExtension) {
  // The extension is the final one in the name. The title ends at that extension's first
  // occurrence, matched with case: "photo.2004.jpg" cuts at ".jpg", index 10, giving "photo.2004",
  // and "x.JPG.jpg" gives "x.JPG".
  const std::pair<const char*, const char*> cases[] = {
      {"/pics/Beach.JPG", "Beach"},
      {"a.scr.b.scr", "a"},
      {"/w/a.scr.b.scr", "a"},
      {"Holiday.jpg.jpg", "Holiday"},
      {"photo.2004.jpg", "photo.2004"},
      {"x.JPG.jpg", "x.JPG"},  // compared with case
      {"noext", "noext"},
      {"/pics/", ""},
      {"/a.b/c", "c"},         // a dot in a folder is no extension
      {".hidden", ""},
      {"", ""},
  };
  // Only the last path part is titled, so a dot in a folder never counts.
  for (const auto& [path, title] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(FileTitle(path), title);
  }
}

TEST_F(SaverSettingTest, LocateWorksOutThePathsFromTheProgramPath) {
  struct Case {
    std::string program;
    std::string programDir, baseName, settingsFile;
  };
  const std::string d = dir.Path();
  // A doubled separator collapses, while "./x/.." stays as written on POSIX.
  const Case cases[] = {
      {d + "w/Photos Saver.scr", d + "w/", "Photos Saver", d + "w/Photos Saver.002"},
      {d + "w/PHOTOS~1.SCR", d + "w/", "PHOTOS~1", d + "w/PHOTOS~1.002"},
      {d + "w/a.scr.b.scr", d + "w/", "a", d + "w/a.002"},
#ifdef _WIN32
      // Windows folds "." and ".." when it makes a path absolute (no symbolic link to keep).
      {d + "w/./x/../My Saver", d + "w/", "My Saver", d + "w/My Saver.002"},
#else
      {d + "w/./x/../My Saver", d + "w/x/../", "My Saver", d + "w/x/../My Saver.002"},
#endif
      {d + "w//s.scr", d + "w/", "s", d + "w/s.002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // The stale values must be cleared by each Locate.
    SaverSetting.PictureList = {"stale"};
    TransitionKeys = {"stale"};
    LocateSettingsFile(c.program, test::IsolatedSources(d));
    EXPECT_EQ(ProgramDir, c.programDir);
    EXPECT_EQ(SaverBaseName, c.baseName);
    EXPECT_EQ(SettingsFileName, c.settingsFile);
    EXPECT_EQ(SettingsIni.FileName(), c.settingsFile);
    // The temporary image file lives in the program folder.
    EXPECT_EQ(SaverSetting.TempImageFile, c.programDir + "tempimagefile");
    EXPECT_TRUE(SaverSetting.PictureList.empty());
    EXPECT_TRUE(TransitionKeys.empty());
    EXPECT_FALSE(std::filesystem::exists(c.settingsFile)) << "locating never creates the file";
  }
  // A relative program path counts from the current directory.
  LocateSettingsFile("rel/x.scr", test::IsolatedSources(d));
  // generic_string gives forward slashes, matching the other paths.
  EXPECT_EQ(ProgramDir, std::filesystem::current_path().generic_string() + "/rel/");
}

TEST_F(SaverSettingTest, InstallDirFromTheRegistryStandInOrTheFallbacks) {
  struct Case {
    const char* name;
    std::string first, second;  // the two registry files' contents ("-" for no file)
    bool proFolderExists;
    std::string expected;       // "~" stands for the test folder
  };
  // The saver's own key, named by its base name, is tried in every file before the builder key.
  // The first file that has it wins. A key that opens without a usable value ends the search in
  // favour of the fallback, which is "Screensaver Pro/" when that folder exists and "Screensaver/"
  // otherwise. A value ending in '/' gains another.
  const Case cases[] = {
      {"saver key", "[Software\\Plumeworks\\Photos]\n@=D:\\Savers\\Photos\n", "-", false, "D:/Savers/Photos/"},
      {"trailing separator doubled", "[Software\\Plumeworks\\Photos]\n@=/opt/photos/\n", "-", false, "/opt/photos//"},
      {"builder key", "[Software\\Plumeworks\\PlumePro]\n@=/opt/pro\n", "-", false, "/opt/pro/"},
      {"saver key first, in any file", "[Software\\Plumeworks\\PlumePro]\n@=/opt/pro\n",
       "[software\\plumeworks\\PHOTOS]\n@=/opt/photos\n", false, "/opt/photos/"},
      {"first file answers", "[Software\\Plumeworks\\Photos]\n@=/one\n", "[Software\\Plumeworks\\Photos]\n@=/two\n",
       false, "/one/"},
      {"key opens but is empty: fallback", "[Software\\Plumeworks\\Photos]\nOther=1\n",
       "[Software\\Plumeworks\\PlumePro]\n@=/opt/pro\n", false, "~usr/share/plume/Screensaver/"},
      {"short value: fallback", "[Software\\Plumeworks\\Photos]\n@=x\n", "-", true,
       "~usr/share/plume/Screensaver Pro/"},
      {"no key, pro folder exists", "[Software\\Other]\n@=/x\n", "-", true, "~usr/share/plume/Screensaver Pro/"},
      {"no files", "-", "-", false, "~usr/share/plume/Screensaver/"},
      {"malformed file", std::string("\x00\xff[[[\n==\n@=/x\n[", 15), "-", false, "~usr/share/plume/Screensaver/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder root;
    // The home file comes before the etc file, which sets which file answers first.
    std::vector<std::string> files = {root / "home/plumeworks/registry.ini", root / "etc/plumeworks/registry.ini"};
    if (c.first != "-") root.Write("home/plumeworks/registry.ini", c.first);
    if (c.second != "-") root.Write("etc/plumeworks/registry.ini", c.second);
    if (c.proFolderExists) root.MakeFolder("usr/share/plume/Screensaver Pro");
    // The sources are built from this case's own root, so no real registry file takes part.
    LocateSettingsFile(root / "saver/Photos.scr", test::IsolatedSources(root.Path(), files));
    std::string expected = c.expected;
    // A leading "~" is replaced by this case's root folder.
    if (expected[0] == '~') expected = root.Path() + expected.substr(1);
    EXPECT_EQ(InstallDir, expected);
  }
}

}  // namespace
}  // namespace plume
