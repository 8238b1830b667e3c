// Loading the read-me: rich text, plain text, and names that are not regular files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/dialog/ReadmeFile.h"

namespace plume {
namespace {

namespace fs = std::filesystem;

// Each test writes its read-me into its own temporary folder, named by process id and test name.
class DialogReadmeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("plume-readme-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the bytes unchanged under the read-me's standard name and returns the path for the
  // loaders.
  std::string Write(const std::string& bytes) {
    const fs::path path = dir_ / kReadmeFileName;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  fs::path dir_;
};

TEST_F(DialogReadmeFile, RichTextBecomesHtml) {
  const TReadme readme = LoadReadme(Write("{\\rtf1 {\\b Hi}}"));
  EXPECT_EQ(readme.Kind, TReadme::TKind::Html);
  // The bold group becomes a bold-styled span around Hi.
  EXPECT_NE(readme.Text.find("font-weight:bold;\">Hi"), std::string::npos) << readme.Text;
}

// ReadReadme keeps the raw bytes and only classifies them. The result is Rich when the file opens
// with the signature, Plain when anything comes before it, and Missing when there is no file.
TEST_F(DialogReadmeFile, BytesForARichTextViewAreUnconverted) {
  const std::string rtf = "{\\rtf1 {\\b Hi}}";
  struct Row {
    std::string bytes;
    TReadmeBytes::TKind kind;
  };
  for (const Row& row : {Row{rtf, TReadmeBytes::TKind::Rich}, Row{"plain " + rtf, TReadmeBytes::TKind::Plain}}) {
    const TReadmeBytes readme = ReadReadme(Write(row.bytes));
    EXPECT_EQ(readme.Kind, row.kind) << row.bytes;
    EXPECT_EQ(readme.Bytes, row.bytes);
  }
  EXPECT_EQ(ReadReadme((dir_ / "absent.txt").string()).Kind, TReadmeBytes::TKind::Missing);
}

TEST_F(DialogReadmeFile, OtherTextIsPlainAndKeptAsIs) {
  // CRLF line ends, markup and a signature away from the start all pass through untouched.
  const std::string text = "Line <b>one</b>\r\n {\\rtf1 not at the start\n";
  const TReadme readme = LoadReadme(Write(text));
  EXPECT_EQ(readme.Kind, TReadme::TKind::Plain);
  EXPECT_EQ(readme.Text, text);
}

TEST_F(DialogReadmeFile, LargeFileIsCut) {
  // The second argument caps the text, so 5000 bytes are cut to 1000.
  const TReadme readme = LoadReadme(Write(std::string(5000, 'x')), 1000);
  EXPECT_EQ(readme.Text.size(), 1000u);
}

// An absent name, a folder and a pipe must each give Missing rather than an error.
TEST_F(DialogReadmeFile, NamesThatAreNotRegularFilesGiveNothing) {
  const fs::path path = dir_ / kReadmeFileName;
  EXPECT_EQ(LoadReadme(path.string()).Kind, TReadme::TKind::Missing);  // absent
  fs::create_directory(path);
  EXPECT_EQ(LoadReadme(path.string()).Kind, TReadme::TKind::Missing);  // a folder
  fs::remove(path);
  // 0600 gives the owner read and write. If the pipe can't be made, the assertion stops the test.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_EQ(LoadReadme(path.string()).Kind, TReadme::TKind::Missing);  // a pipe: opening it would block
}

TEST_F(DialogReadmeFile, EmptyFileIsPlainAndEmpty) {
  // An empty file gives a read-me with no text, not Missing.
  const TReadme readme = LoadReadme(Write(""));
  EXPECT_EQ(readme.Kind, TReadme::TKind::Plain);
  EXPECT_TRUE(readme.Text.empty());
}

}  // namespace
}  // namespace plume
