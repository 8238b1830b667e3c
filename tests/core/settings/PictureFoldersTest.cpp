// Folder entries as people keep pictures: every format the loader reads and subfolders with
// AllPictureFolders on; the three masks at the top level without it; the same list whether it
// is made at once or in the background.
#include "core/settings/PictureFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/ContentList.h"
#include "tests/core/settings/SettingsGlobals.h"
#include "tests/core/settings/TempFolder.h"

namespace plume {
namespace {

using test::TempFolder;

// The fixture fills "pics" with every read format, camera and dated subfolders, NAS and thumbnail
// caches, hidden and AppleDouble files, and files that are not pictures.
class PictureFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetSettingsGlobals();
    ProgramDir = dir.MakeFolder("prog");
    InstallDir = dir.MakeFolder("inst");
    for (const char* name : {"a.jpg", "B.JPG", "c.jpeg", "d.png", "f.Gif", "sub/e.jpg", "g.webp", "h.TIF", "i.heic",
                             "j.avif", "DCIM/100CANON/IMG_0002.JPG", "DCIM/100CANON/IMG_0001.JPG", "2025/07/beach.HEIC",
                             "notes.txt", "song.mp3", "@eaDir/a.jpg/SYNOFILE_THUMB_M.jpg", ".thumbnails/normal/x.png",
                             ".hidden.jpg", "._a.jpg", "#recycle/old.jpg", "Sub2/.git/z.png"})
      dir.Write("pics/" + std::string(name));
  }
  void TearDown() override {
    // Any background listing is stopped before the globals it fills are reset.
    PictureListing::Cancel();
    SetPictureListingInBackground(false);
    test::ResetSettingsGlobals();
  }
  // Loads a settings file whose only picture entry is the "pics/" folder, plus `extraEntries`,
  // with AllPictureFolders set as asked.
  TStringList Listed(bool allFolders, const std::string& extraEntries = "") {
    SaverSetting.AllPictureFolders = allFolders;
    PictureList.clear();
    SettingsIni.Open(dir.Write("prog/Saver.002", "[Pictures]\n" + dir.Path() + "pics/=1\n" + extraEntries));
    LoadContentList("Pictures", PictureList);
    return PictureList;
  }
  TStringList Under(std::initializer_list<const char*> names) {
    TStringList out;
    for (const char* n : names) out.push_back(dir.Path() + "pics/" + n);
    return out;
  }

  TempFolder dir;
};

// Only the jpg and gif masks find files here: c.jpeg, d.png and everything in subfolders are left
// out.
TEST_F(PictureFoldersTest, WithoutTheKeyTheThreeMasksHoldAtTheTopLevel) {
  // Exactly as before the key existed: dot files match the masks too.
  EXPECT_EQ(Listed(false), Under({"._a.jpg", ".hidden.jpg", "a.jpg", "B.JPG", "f.Gif"}));
}

TEST_F(PictureFoldersTest, WithTheKeyEveryFormatAndSubfolderInAStableOrderWithoutCachesOrHiddenFiles) {
  const TStringList expected =
      Under({"a.jpg", "B.JPG", "c.jpeg", "d.png", "f.Gif", "g.webp", "h.TIF", "i.heic", "j.avif", "2025/07/beach.HEIC",
             "DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0002.JPG", "sub/e.jpg"});
  // Listing twice gives the same order: top-level files first, then subfolders by name (2025,
  // DCIM, sub), where IMG_0001 precedes IMG_0002 although it was written later.
  EXPECT_EQ(Listed(true), expected);
  EXPECT_EQ(Listed(true), expected);
}

TEST_F(PictureFoldersTest, LinksGoingRoundAreListedOnceAndEntriesNeverTwice) {
  std::filesystem::create_directory_symlink(dir.Path() + "pics", dir.Path() + "pics/sub/loop");
  const TStringList listed = Listed(true, dir.Path() + "pics/a.jpg=1\n" + dir.Path() + "pics/sub/=1\n");
  // The same 13 pictures as without the loop, so the link back to "pics" is not followed twice,
  // and the a.jpg and sub/ entries add nothing new.
  EXPECT_EQ(listed.size(), 13u);
  EXPECT_EQ(listed.back(), dir.Path() + "pics/sub/e.jpg");
}

TEST_F(PictureFoldersTest, TheBackgroundListIsTheSameListGrowingFromItsBeginning) {
  const TStringList whole = Listed(true, "elsewhere.jpg=0\n");
  SetPictureListingInBackground(true);
  // With background listing on, Listed returns whatever was ready at once.
  const TStringList first = Listed(true, "elsewhere.jpg=0\n");
  // Whatever was there at once is a beginning of the finished list.
  ASSERT_LE(first.size(), whole.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), whole.begin()));
  // After each Collect, the list so far must still be the start of the complete list.
  while (PictureListing::Running()) {
    PictureListing::Collect();
    ASSERT_TRUE(std::equal(PictureList.begin(), PictureList.end(), whole.begin()));
  }
  PictureListing::Finish();
  EXPECT_EQ(PictureList, whole);
}

TEST(PictureFileNamesTest, ExtensionsOfEveryReadFormatWithoutRegardToCase) {
  for (const char* name : {"x.jpg", "X.JPEG", "x.Heic", "x.HEIF", "x.avif", "x.png", "x.bmp", "x.gif", "x.tiff", "x.webp"})
    EXPECT_TRUE(IsPictureFileName(name)) << name;
  // A bare extension, a name with nothing after the dot, or an extra suffix is not a picture name.
  for (const char* name : {"x.txt", "x.mp3", "jpg", ".jpg", "x.jpg.part", "x."}) EXPECT_FALSE(IsPictureFileName(name)) << name;
  EXPECT_TRUE(IsSkippedFolder("@eaDir", false));
  EXPECT_TRUE(IsSkippedFolder(".thumbnails", false));
  EXPECT_TRUE(IsSkippedFolder("Photos", true));
  EXPECT_FALSE(IsSkippedFolder("100CANON", false));
}

}  // namespace
}  // namespace plume
