// The settings tool on a sample saver folder: what it prints, and that --write leaves a
// file that reads back the same.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/core/settings/TempFolder.h"

namespace plume {
namespace {

using test::TempFolder;

// Runs the plumesaver-settings program through a shell pipe and checks what it prints for a saver
// folder that each test builds in a TempFolder. RunTool gathers the program's whole standard
// output and exit code, and Lines splits that output so single lines can be matched. The first
// test matches the leading path and picture-list lines exactly, then looks up chosen settings
// anywhere and checks the total line count. The second checks how a folder entry expands, then
// runs with --write and reads the file back. The last checks exit code 2 for no argument and for
// two words.
struct ToolRun {
  int status;
  std::string out;
};

ToolRun RunTool(const std::string& args, const std::string& configHome) {
  // Unsetting XDG_CONFIG_DIRS and passing a test-chosen XDG_CONFIG_HOME keeps the program to the
  // config files the test wrote, and LC_ALL=C keeps its output the same on any machine. Single
  // quotes keep paths with spaces, such as "Beach Days", as one shell word.
  const std::string command = "env -u XDG_CONFIG_DIRS LC_ALL=C XDG_CONFIG_HOME='" + configHome + "' '" +
                              PLUME_BIN_DIR + "/plumesaver-settings' " + args;
  // The status stays -1 when popen fails, so a program that never ran cannot pass a status check.
  ToolRun run{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  // A program killed by a signal reports -1 rather than a false exit code.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Splits on '\n' without a trailing empty piece: "a\nb\n" gives {"a","b"} because the loop stops
// once start reaches the end, while "a\n\nb" keeps the empty middle line and a last line without
// '\n' is taken up to the end through npos.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TEST(SettingsTool, PrintsTheEffectiveSettingsOfASampleSaver) {
  TempFolder dir;
  const std::string d = dir.Path();
  // The registry.ini under the config home maps the saver's key to install/, which is where the
  // InstallDir line expects it.
  dir.Write("cfg/plumeworks/registry.ini", "[Software\\Plumeworks\\Beach Days]\n@=" + d + "install\n");
  dir.Write("install/sample/sunset.jpg");
  // These files sit under saver/pics, but the relative list entry "pics\" resolves against the
  // program's current directory, so none of them is listed; only C:\Photos\sunset.jpg resolves to
  // install/sample/sunset.jpg.
  for (const char* name : {"b.jpg", "A.jpg", "c.bmp", "skip.png"}) dir.Write("saver/pics/" + std::string(name));
  dir.Write("saver/song.mp3");
  // CRLF line ends and backslash paths, as a Windows-written settings file has them.
  dir.Write("saver/Beach Days.002",
            "[Set]\r\nImageInterval=7\r\nScrName=Beach\r\nBack_Image_Filename=bg\\sea.jpg\r\n"
            "[Caption]\r\nPosition=9\r\n"
            "[Transitions]\r\n3=0\r\n"
            "[Pictures]\r\npics\\=1\r\nC:\\Photos\\sunset.jpg=1\r\n"
            "[Music]\r\nsong.mp3=1\r\n"
            "[Web]\r\nhttp://w/=1\r\n");
  // The program need not exist; a relative path counts from the tool's current directory.
  const ToolRun run = RunTool("'" + d + "saver/Beach Days.scr'", d + "cfg");
  ASSERT_EQ(run.status, 0);
  const auto lines = Lines(run.out);
  const std::vector<std::string> head = {
      "ProgramDir=" + d + "saver/",
      "SaverBaseName=Beach Days",
      "SettingsFileName=" + d + "saver/Beach Days.002",
      "InstallDir=" + d + "install/",
      "TempImageFile=" + d + "saver/tempimagefile",
      "PictureList.count=1",
      "PictureList[0]=" + d + "install/sample/sunset.jpg",
      "ImageSize=0",
  };
  // Guards the eight-line slice on the next line against a short output.
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), head)
      << "relative list entries count from the current directory, not the saver's";
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("ImageInterval=7"));
  EXPECT_TRUE(has("MusicList.count=1"));
  EXPECT_TRUE(has("MusicList[0]=" + d + "saver/song.mp3"));
  EXPECT_TRUE(has("WebList.count=1"));
  EXPECT_TRUE(has("WebList[0]=http://w/"));
  EXPECT_TRUE(has("FlashList.count=0"));
  EXPECT_TRUE(has("Position=0"));
  EXPECT_TRUE(has("ScrName=Beach"));
  // The backslash path bg\sea.jpg is expected under InstallDir with forward slashes.
  EXPECT_TRUE(has("Back_Image_Filename=" + d + "install/bg/sea.jpg"));
  EXPECT_TRUE(has("Back_Image_Path=" + d + "install/background/"));
  EXPECT_TRUE(has("TransparentModeColor=0"));
  EXPECT_EQ(lines.back(), "ReadSeconds=5");
  // 5 paths, 96 scalar fields, the style line, 5 list counts and 3 entries.
  EXPECT_EQ(lines.size(), 5u + 96u + 1u + 5u + 3u);
  EXPECT_TRUE(has("EnabledStyles=2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,"
                  "32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,"
                  "64,65,66,67,68,69,70,71,72,73,74,75,76,77,78,79,80,81,82,83,84,85,86,87,88,89,90,91,92,93,94,95,"
                  "96,97,98,99,100,101,102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,118,123,124,"
                  "125,126,127"));
}

TEST(SettingsTool, ListsAFolderOfPicturesAndWritesTheRecordBack) {
  TempFolder dir;
  const std::string d = dir.Path();
  for (const char* name : {"b.jpg", "A.jpg", "c.bmp", "skip.png", "d.GIF"}) dir.Write("saver/pics/" + std::string(name));
  dir.Write("saver/S.002", "[Pictures]\n" + d + "saver/pics\\=1\n" + d + "saver/pics/b.jpg=1\n[Caption]\nX=-4\n");
  const ToolRun first = RunTool("'" + d + "saver/S'", d + "cfg");
  ASSERT_EQ(first.status, 0);
  const std::string pics = d + "saver/pics/";
  // Five files give four entries, with skip.png left out, in the order shown, and then the
  // separately listed b.jpg a second time, so a picture named twice stays twice.
  EXPECT_NE(first.out.find("PictureList.count=5\nPictureList[0]=" + pics + "A.jpg\nPictureList[1]=" + pics +
                           "b.jpg\nPictureList[2]=" + pics + "d.GIF\nPictureList[3]=" + pics +
                           "c.bmp\nPictureList[4]=" + pics + "b.jpg\nImageSize=0\n"),
            std::string::npos)
      << first.out;

  // --write must print exactly what the plain run printed.
  const ToolRun written = RunTool("'" + d + "saver/S' --write", d + "cfg");
  ASSERT_EQ(written.status, 0);
  EXPECT_EQ(written.out, first.out);
  const std::string text = dir.Read("saver/S.002");
  // The existing X=-4 stays and ForceHide=0 follows it in the rewritten file.
  EXPECT_NE(text.find("[Caption]\nX=-4\nForceHide=0\n"), std::string::npos) << text;
  // A third run reads the written file and must print the first output unchanged.
  EXPECT_EQ(RunTool("'" + d + "saver/S'", d + "cfg").out, first.out) << "writing changed nothing that reads back";
}

TEST(SettingsTool, RefusesAMissingProgramPath) {
  EXPECT_EQ(RunTool("", "/nonexistent").status, 2);
  EXPECT_EQ(RunTool("a b", "/nonexistent").status, 2);
}

}  // namespace
}  // namespace plume
