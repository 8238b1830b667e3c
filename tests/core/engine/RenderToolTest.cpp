// The plumescreen-render front end: one frame, a whole run, and its refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/engine/BmpFile.h"
#include "core/engine/DrawFrame.h"
#include "core/engine/SamplePictures.h"

namespace plume {
namespace {

namespace fs = std::filesystem;

// Status is the tool's exit code, or -1 when it did not exit normally; Out and Err hold what it
// wrote to standard output and standard error.
struct ToolRun {
  int Status = -1;
  std::string Out, Err;
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RenderToolTest : public ::testing::Test {
 protected:
  // The directory name carries the process id and the test name, so runs and tests do not share
  // files. old.bmp and new.bmp are written from Old and New, which are initialised before SetUp
  // runs.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("plume-render-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(WriteBmpFile((dir / "old.bmp").string(), Old, error)) << error;
    ASSERT_TRUE(WriteBmpFile((dir / "new.bmp").string(), New, error)) << error;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Running from dir lets the arguments name old.bmp, out.bmp or run/ relatively. PLUME_BIN_DIR is
  // a string literal joined to the quoted tool path at compile time, and each call overwrites
  // out.txt and err.txt.
  ToolRun Render(const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && '" PLUME_BIN_DIR "/plumescreen-render' " +
                            args + " >out.txt 2>err.txt";
    ToolRun r;
    const int raw = std::system(cmd.c_str());
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.Out = ReadText(dir / "out.txt");
    r.Err = ReadText(dir / "err.txt");
    return r;
  }

  // This uses EXPECT rather than ASSERT, so an unreadable file still returns b and the caller's
  // comparison then fails.
  Bitmap ReadOut(const char* name) {
    Bitmap b;
    std::string error;
    EXPECT_TRUE(ReadBmpFile((dir / name).string(), b, error)) << error;
    return b;
  }

  fs::path dir;
  const Bitmap Old = MakeSamplePicture(400, 300, 0);
  const Bitmap New = MakeSamplePicture(400, 300, 1);
};

TEST_F(RenderToolTest, DrawsOneFrameAndReportsItsDirtyRectangle) {
  struct Case {
    const char* Args;
    const char* Printed;
  };
  const Case cases[] = {
      {"--style 5 --progress 50", "dirty 0 0 200 300\nprogress 50\n"},
      {"--style 0 --progress 10", "dirty 0 0 400 300\nprogress 100\n"},
      {"--style 200 --progress 50", "dirty none\nprogress 50\n"},
      {"--style 3 --progress 25 --step 9", "dirty 300 0 700 300\nprogress 25\n"},
  };
  for (const Case& c : cases) {
    const ToolRun r = Render(std::string("--old old.bmp --new new.bmp --seed 1 --out out.bmp ") + c.Args);
    ASSERT_EQ(r.Status, 0) << c.Args << ": " << r.Err;
    EXPECT_EQ(r.Out, c.Printed) << c.Args;
  }
  // The last image written is style 3 at 25: the same frame DrawFrame gives.
  Bitmap expected = Old;
  // Each case overwrote out.bmp, so only the last case's image remains; seed 1 and step 9 repeat
  // that case's --seed and --step.
  Random rng(1);
  DrawFrame(expected, Old, New, 3, 25, 9, rng);
  EXPECT_TRUE(ReadOut("out.bmp") == expected);
}

TEST_F(RenderToolTest, WritesEveryFrameOfARun) {
  const ToolRun r = Render("--old old.bmp --new new.bmp --style 5 --progress 90 --frames run");
  ASSERT_EQ(r.Status, 0) << r.Err;
  // 90, 94, 98, then the last step cut to 100.
  for (const char* name : {"run/frame-000.bmp", "run/frame-001.bmp", "run/frame-002.bmp"})
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  // frame-003 equals New, so the final frame at 100 shows the new picture whole, and no frame
  // follows it.
  EXPECT_TRUE(ReadOut("run/frame-003.bmp") == New);
  EXPECT_FALSE(fs::exists(dir / "run/frame-004.bmp"));
}

TEST_F(RenderToolTest, RefusesBadInputWithStatusTwo) {
  std::string error;
  ASSERT_TRUE(WriteBmpFile((dir / "small.bmp").string(), MakeSamplePicture(40, 30, 1), error));
  {
    std::ofstream junk(dir / "junk.bmp");
    junk << "BM not really";
  }
  // The refusals, in order: a new picture smaller than the old, a file holding only the BMP
  // signature, a missing file, a style above 255, progress above 100, no progress, no output, and
  // a stray argument.
  const char* cases[] = {
      "--old old.bmp --new small.bmp --style 5 --progress 50 --out o.bmp",
      "--old old.bmp --new junk.bmp --style 5 --progress 50 --out o.bmp",
      "--old old.bmp --new missing.bmp --style 5 --progress 50 --out o.bmp",
      "--old old.bmp --new new.bmp --style 256 --progress 50 --out o.bmp",
      "--old old.bmp --new new.bmp --style 5 --progress 101 --out o.bmp",
      "--old old.bmp --new new.bmp --style 5 --out o.bmp",
      "--old old.bmp --new new.bmp --style 5 --progress 50",
      "stray",
  };
  for (const char* args : cases) {
    const ToolRun r = Render(args);
    EXPECT_EQ(r.Status, 2) << args;
    EXPECT_FALSE(r.Err.empty()) << args;
    EXPECT_FALSE(fs::exists(dir / "o.bmp")) << args;
  }
}

}  // namespace
}  // namespace plume
