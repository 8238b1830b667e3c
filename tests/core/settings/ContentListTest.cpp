// Content lists: entry resolution, folder expansion, enable flags and the web shortcuts.
#include "core/settings/ContentList.h"


#include <gtest/gtest.h>

#include "tests/core/log/LogCapture.h"
#include "tests/core/settings/SettingsGlobals.h"
#include "tests/core/settings/SpecialFiles.h"
#include "tests/core/settings/TempFolder.h"

namespace plume {
namespace {

using test::TempFolder;

// Each test gets a fresh temporary folder with "prog" as ProgramDir and "inst" as InstallDir, with
// settings globals reset on both sides.
class ContentListTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetSettingsGlobals();
    ProgramDir = dir.MakeFolder("prog");
    InstallDir = dir.MakeFolder("inst");
  }
  void TearDown() override { test::ResetSettingsGlobals(); }

  // Opens a settings file holding `text` as SettingsIni.
  void Settings(const std::string& text) { SettingsIni.Open(dir.Write("prog/Saver.002", text)); }

  TempFolder dir;
};

// Checks what ResolveEntry returns for each form of entry, and how it rewrites the entry in place.
TEST_F(ContentListTest, ResolveEntryByForm) {
  const std::string d = dir.Path();
  dir.Write("prog/photo.jpg");
  dir.Write("prog/music");  // a file named like a folder elsewhere
  dir.Write("inst/sample/only.jpg");
  dir.Write("inst/sample/photo.jpg");
  dir.Write("abs/a=b.jpg");
  dir.Write("abs/photo.jpg");
  dir.Write("res.jpg");
  dir.MakeFolder("pics");
  dir.MakeFolder("music");
  struct Case {
    std::string entry;
    bool usable;
    std::string after;
  };
  // Each case gives an entry, whether it should be usable, and its text afterwards. "**" becomes
  // "=", so "a**b.jpg" resolves to "a=b.jpg". A path not found where listed is looked for by file
  // name beside the program, then under the install folder.
  const Case cases[] = {
      {"", false, ""},
      {"**", false, "="},
      {"http://example.org/a.jpg", true, "http://example.org/a.jpg"},
      {"no-such-scheme://x", true, "no-such-scheme://x"},
      {d + "pics/", true, d + "pics/"},
      {d + "nopics/", false, d + "nopics/"},
      {d + "abs/photo.jpg/", false, d + "abs/photo.jpg/"},  // a file is no folder
      {"(Resource) " + d + "res.jpg", true, "(Resource) " + d + "res.jpg"},
      {"(Resource) " + d + "gone.jpg", false, "(Resource) " + d + "gone.jpg"},
      {"(resource) " + d + "res.jpg", false, "(resource) " + d + "res.jpg"},  // the prefix keeps its case
      {d + "abs/a**b.jpg", true, d + "abs/a=b.jpg"},
      {d + "abs/photo.jpg", true, d + "abs/photo.jpg"},  // found where it is listed first
      {"/old/photo.jpg", true, d + "prog/photo.jpg"},    // then beside the program
      {"/old/only.jpg", true, d + "inst/sample/only.jpg"},
      {"/old/gone**.jpg", false, "/old/gone=.jpg"},
      {d + "music", true, d + "prog/music"},  // no final "/": a file beside the program
      {d + "pics", false, d + "pics"},
      {d + "prog", false, d + "prog"},  // a folder is never a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string entry = c.entry;
    // ResolveEntry rewrites `entry` even when it returns false, as the "/old/gone=.jpg" case
    // shows.
    EXPECT_EQ(ResolveEntry(entry), c.usable);
    EXPECT_EQ(entry, c.after);
  }
}

// B.JPG listed before the folder is not repeated, and the second folder entry adds nothing. Within
// the jpg mask, a.jpg sorts before C.jpg, so names compare without case. After the jpg matches
// come gif, then bmp. e.png, readme.txt, the folder x.jpg and the FIFO are all left out.
TEST_F(ContentListTest, PictureFolderExpandsByMaskThenNameSkippingDuplicates) {
  const std::string pics = dir.MakeFolder("pics");
  for (const char* name : {"d.bmp", "c.gif", "B.JPG", "a.jpg", "e.png", "C.jpg", "readme.txt"}) dir.Write("pics/" + std::string(name));
  dir.MakeFolder("pics/x.jpg");  // a folder that matches a mask
  dir.Write("pics/x.jpg/inner.jpg");
  dir.Write("other/solo.jpg");
  test::MakeFifo(pics + "pipe.jpg");  // would hang a reader

  Settings("[Pictures]\n" + pics + "B.JPG=1\n" + pics + "=1\n" + pics + "=1\n" + pics + "a.jpg=1\n");
  LoadContentList("Pictures", PictureList);
  EXPECT_EQ(PictureList, (TStringList{pics + "B.JPG", pics + "a.jpg", pics + "C.jpg", pics + "c.gif", pics + "d.bmp",
                                      pics + "a.jpg"}))
      << "a file before its folder is not repeated; one after it is";

  TStringList list{pics + "b.jpg"};  // the same file, spelt in another case
  AddFolderPictures(pics, list);
  // "b.jpg" already in the list blocks B.JPG, so duplicates are also found without regard to case.
  EXPECT_EQ(list, (TStringList{pics + "b.jpg", pics + "a.jpg", pics + "C.jpg", pics + "c.gif", pics + "d.bmp"}));

  TStringList none;
  AddFolderPictures(dir / "missing/", none);
  EXPECT_TRUE(none.empty());
}

TEST_F(ContentListTest, FlagsFormsAndPerListRules) {
  const std::string d = dir.Path();
  dir.Write("prog/on.jpg");
  dir.Write("prog/off.jpg");
  dir.Write("prog/empty.jpg");
  dir.Write("prog/word.jpg");
  dir.Write("prog/#1 beach.jpg");
  dir.Write("res.swf");
  dir.Write("tunes/a.mp3");
  dir.Write("links/one.url", "[InternetShortcut]\r\nURL=http://one.example/\r\n");
  dir.Write("links/none.url", "[InternetShortcut]\r\nIconIndex=0\r\n");
  dir.Write("links/notes.txt", "[InternetShortcut]\nURL=http://never/\n");
  Settings(
      "[Pictures]\n"
      "C:\\old\\on.jpg=1\n"
      "off.jpg=0\n"
      "empty.jpg=\n"
      "word.jpg=yes\n"
      "#1 beach.jpg=1\n"
      "missing.jpg=1\n"
      "gone-but-off.jpg=0\n"
      "http://host/pic.jpg=1\n"
      "(Resource) " + d + "res.swf=1\n"
      "[Music]\n" + d + "tunes\\=1\nlost.mp3=1\n"
      "[Flash]\n(Resource) " + d + "res.swf=1\n"
      "[Video]\n"
      "[Web]\n" + d + "links/=1\n(Resource) " + d + "res.swf=1\nhttps://site/=1\nhttps://off/=0\n");
  // Created before the lists load, so it records their skip messages.
  const test::LogCapture log;
  LoadContentList("Pictures", PictureList);
  LoadContentList("Music", MusicList);
  LoadContentList("Flash", FlashList);
  LoadContentList("Video", VideoList);
  LoadContentList("Web", WebList);
  EXPECT_EQ(PictureList, (TStringList{d + "prog/on.jpg", d + "prog/empty.jpg", d + "prog/word.jpg",
                                      d + "prog/#1 beach.jpg", "http://host/pic.jpg", "(Resource) " + d + "res.swf"}));
  EXPECT_EQ(MusicList, (TStringList{d + "tunes/"})) << "a music folder stays one entry";
  EXPECT_EQ(FlashList, (TStringList{"(Resource) " + d + "res.swf"}));
  EXPECT_TRUE(VideoList.empty());
  EXPECT_EQ(WebList, (TStringList{"http://one.example/", "https://site/"}));
  // What the show will never play is on record; entries switched off are not.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"picture skipped: missing.jpg: no such file or folder",
                                                      "track skipped: lost.mp3: no such file or folder"}));
}

// The list is cleared first, so "stale" goes. With the last argument false, extensions are dropped
// ("two"). Matching ignores case (One.JPG) but takes folders (five.jpg) and longer extensions
// (three.jpeg, four.jpg.txt) as no match.
TEST_F(ContentListTest, FindFilesMatchesWithoutCaseAndSkipsFolders) {
  dir.Write("f/One.JPG");
  dir.Write("f/two.jpg");
  dir.Write("f/three.jpeg");
  dir.Write("f/.hidden.jpg");
  dir.Write("f/four.jpg.txt");
  dir.MakeFolder("f/five.jpg");
  TStringList names{"stale"};
  FindFiles(dir / "f", "*.jpg", names, true);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (TStringList{".hidden.jpg", "One.JPG", "two.jpg"}));
  FindFiles(dir / "f/", "t?o.*", names, false);
  EXPECT_EQ(names, (TStringList{"two"}));
  FindFiles(dir / "nowhere", "*", names, true);
  EXPECT_TRUE(names.empty());
}

TEST_F(ContentListTest, LongKeyListsAreBoundedNotFatal) {
  // 5,000 entries of 20 bytes: only those whose names fit the key-name buffer are seen.
  std::string text = "[Music]\n";
  for (int i = 0; i < 5000; ++i) text += "http://h/" + std::to_string(10000000000 + i) + "=1\n";
  Settings(text);
  LoadContentList("Music", MusicList);
  EXPECT_EQ(MusicList.size(), 16383u / 21u);
}

}  // namespace
}  // namespace plume
