// Profile-file reading and writing: the rules hand-edited and foreign settings files rely on.
#include "core/settings/ProfileFile.h"


#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "tests/core/settings/SpecialFiles.h"
#include "tests/core/settings/TempFolder.h"

namespace plume {
namespace {

using test::TempFolder;

// One row of the table-driven read test. name becomes the instance's test-name suffix, so it uses
// only letters, digits and underscores.
struct ReadCase {
  const char* name;
  const char* file;
  const char* section;
  const char* key;
  const char* expected;  // nullptr: not found
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

// Each row builds ProfileText from the text itself, with no file involved, and looks up one key.
TEST_P(ProfileRead, FindsTheValue) {
  const ReadCase& c = GetParam();
  const ProfileText text(c.file);
  const auto value = text.Find(c.section, c.key);
  if (!c.expected) {
    // The streamed *value runs only when the expectation fails, that is, when a value was found.
    // The message then shows the unexpected text.
    EXPECT_FALSE(value.has_value()) << *value;
  } else {
    // ASSERT stops the test before an empty optional could be dereferenced.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, c.expected);
  }
}

// Quotes are removed only as one matching outer pair. Only the first section with a given name is
// searched, so B in the second [SET] is missed. An unclosed header still names its section. Lines
// starting with ';' are comments, while a leading '#' is part of the key.
const ReadCase kReadCases[] = {
    {"plain", "[Set]\nKey=v\n", "Set", "Key", "v"},
    {"section_case_ignored", "[set]\nKey=v\n", "SET", "Key", "v"},
    {"key_case_ignored", "[Set]\nkEy=v\n", "Set", "KEY", "v"},
    {"blanks_trimmed", "  [ Set ]  \n\t Key \t=  some value \t\n", "Set", "Key", "some value"},
    {"double_quotes_removed", "[Set]\nKey=\"  quoted  \"\n", "Set", "Key", "  quoted  "},
    {"single_quotes_removed", "[Set]\nKey='x'\n", "Set", "Key", "x"},
    {"one_quote_pair_only", "[Set]\nKey=\"\"x\"\"\n", "Set", "Key", "\"x\""},
    {"unmatched_quote_kept", "[Set]\nKey=\"x'\n", "Set", "Key", "\"x'"},
    {"value_with_equals", "[Set]\nKey=a=b\n", "Set", "Key", "a=b"},
    {"empty_value", "[Set]\nKey=\n", "Set", "Key", ""},
    {"first_duplicate_wins", "[Set]\nKey=1\nKEY=2\n", "Set", "Key", "1"},
    {"first_duplicate_section_wins", "[Set]\nA=1\n[Other]\n[SET]\nA=2\nB=3\n", "Set", "B", nullptr},
    {"crlf", "[Set]\r\nKey=v\r\n", "Set", "Key", "v"},
    {"no_final_line_end", "[Set]\nKey=v", "Set", "Key", "v"},
    {"semicolon_comment", "[Set]\n;Key=v\n", "Set", "Key", nullptr},
    {"semicolon_comment_after_blanks", "[Set]\n  ; Key=v\n", "Set", "Key", nullptr},
    {"hash_starts_a_list_entry", "[Pictures]\n#1 beach.jpg=1\n", "Pictures", "#1 beach.jpg", "1"},
    {"hash_starts_a_caption_key", "[captions]\n  #1 Beach.JPG=Low tide\n", "captions", "#1 beach.jpg", "Low tide"},
    {"line_without_equals", "[Set]\nKey\n", "Set", "Key", nullptr},
    {"key_outside_sections", "Key=v\n[Set]\n", "Set", "Key", nullptr},
    {"other_section", "[A]\nKey=v\n[B]\n", "B", "Key", nullptr},
    {"missing_section", "", "Set", "Key", nullptr},
    {"header_without_bracket", "[Set\nKey=v\n", "Set", "Key", "v"},
    {"byte_order_mark", "\xEF\xBB\xBF[Set]\nKey=v\n", "Set", "Key", "v"},
    {"utf8_bytes_kept", "[captions]\nStrand.jpg=Sommer am Meer \xC3\xA4\n", "captions", "strand.JPG",
     "Sommer am Meer \xC3\xA4"},
};

// The name generator gives each instance its row name, such as
// Rules/ProfileRead.FindsTheValue/crlf.
INSTANTIATE_TEST_SUITE_P(Rules, ProfileRead, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

TEST(ProfileRead, NulInsideAFileDoesNotEndIt) {
  // The explicit length keeps the embedded NUL: 6 bytes, then 5, then 6, gives 17. Building from a
  // const char* would stop at the NUL.
  const std::string bytes("[Set]\nA\0=1\nKey=w\n", 17);
  // The key after the NUL line is still found, so parsing goes on past it.
  EXPECT_EQ(ProfileText(bytes).Find("Set", "Key"), "w");
}

TEST(ProfileRead, ValuesAreCutTo2047BytesAtACharacterBoundary) {
  // 5000 single-byte characters are cut to exactly 2047.
  const std::string ascii(5000, 'a');
  EXPECT_EQ(ProfileText("[S]\nK=" + ascii + "\n").Find("S", "K")->size(), 2047u);
  // "ä" is two bytes; 2046 bytes of them then one more would split the last one.
  std::string wide;
  // 1100 two-byte pairs make 2200 bytes. A cut at 2047 would split the 1024th pair, so the value
  // stops at 2046, which ends on a pair's second byte.
  for (int i = 0; i < 1100; ++i) wide += "\xC3\xA4";
  const std::string cut = *ProfileText("[S]\nK=" + wide + "\n").Find("S", "K");
  EXPECT_EQ(cut.size(), 2046u);
  EXPECT_EQ(cut.back(), '\xA4');
}

TEST(ProfileIntegers, ParseAsTheFileRulesSay) {
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  // Decimal numbers take an optional sign and must fit int32. "0x", "0X" and "$" start hexadecimal
  // of up to 32 bits, read as signed, so "$ffffffff" is -1. Leading zeros may exceed eight digits.
  // Any stray character refuses the whole text.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"-7", -7},
      {"+7", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"0xFF", 255},
      {"0Xff", 255},
      {"$FF", 255},
      {"$ffffffff", -1},
      {"0x00000000FF", 255},
      {"0x100000000", std::nullopt},
      {"0x", std::nullopt},  // two characters: not hexadecimal, and not a number either
      {"$", std::nullopt},
      {"0xG1", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // ParseProfileInteger returns nullopt rather than a partial number, so "12abc" is not 12.
    EXPECT_EQ(ParseProfileInteger(c.text), c.expected);
  }
}

TEST(ProfileIntegers, BooleansAndDefaults) {
  TempFolder dir;
  // Each key exercises one reading rule, and every read below passes its own default.
  const ProfileFile file(dir.Write("s.ini", "[S]\nZero=0\nOne=1\nTwo=2\nHex=$0\nWord=yes\nEmpty=\nQuoted=\"5\"\n"));
  EXPECT_FALSE(file.ReadBool("S", "Zero", true));
  EXPECT_TRUE(file.ReadBool("S", "One", false));
  EXPECT_TRUE(file.ReadBool("S", "Two", false));
  // "$0" is hexadecimal zero, so the default true is overridden with false.
  EXPECT_FALSE(file.ReadBool("S", "Hex", true));
  // "yes" is no number, so ReadBool returns whichever default it was given, as the next line shows
  // with false.
  EXPECT_TRUE(file.ReadBool("S", "Word", true));
  EXPECT_FALSE(file.ReadBool("S", "Word", false));
  // An empty value also falls back to the default.
  EXPECT_TRUE(file.ReadBool("S", "Empty", true));
  // Quotes are removed before the integer is parsed.
  EXPECT_EQ(file.ReadInteger("S", "Quoted", 0), 5);
  EXPECT_EQ(file.ReadInteger("S", "Missing", 77), 77);
  EXPECT_EQ(file.ReadString("S", "Missing", "dflt"), "dflt");
}

TEST(ProfileKeyNames, FileOrderDuplicatesIncludedCommentsSkipped) {
  // The ';' comment, the line without '=' and the empty name "=x" are skipped. b, A and B keep
  // their file order even though B and b differ only in case. The lookup "l" finds section L.
  const ProfileText text("[L]\nb=1\n;c=1\nA=0\nnoequals\nB=1\n=x\n[M]\nz=1\n");
  EXPECT_EQ(text.KeyNames("l"), (std::vector<std::string>{"b", "A", "B"}));
  EXPECT_TRUE(text.KeyNames("missing").empty());
}

TEST(ProfileKeyNames, StopAtTheFirstNameThatDoesNotFitTheBuffer) {
  // Names of 99 bytes take 100 each; with the closing byte, 163 fit in 16,384 (16,301 used)
  // and the 164th would need bytes 16,301..16,401.
  std::string file = "[L]\n";
  // Names run "1000" to "1199", each padded with 'x' to 99 bytes.
  for (int i = 0; i < 200; ++i) {
    std::string name = std::to_string(1000 + i);
    name.resize(99, 'x');
    file += name + "=1\n";
  }
  const auto names = ProfileText(file).KeyNames("L");
  // The 163rd name is number 1000 + 162, so it starts with "1162".
  ASSERT_EQ(names.size(), 163u);
  EXPECT_EQ(names.back().substr(0, 4), "1162");
  // A single name too long for the buffer is not seen at all, nor anything after it.
  const auto none = ProfileText("[L]\n" + std::string(20000, 'n') + "=1\nshort=1\n").KeyNames("L");
  // The 20000-byte name alone overflows the buffer, so short is never reached.
  EXPECT_TRUE(none.empty());
}

TEST(ProfileWrite, ReplacesInPlaceAppendsKeysAndSections) {
  ProfileText text(
      "; made by hand\r\n"
      "[Set]\r\n"
      "ImageSize = 1 \r\n"
      "; keep me\r\n"
      "Other=x\r\n"
      "\r\n"
      "[Empty]\r\n"
      "\r\n"
      "[Tail]\r\n"
      "T=1\r\n");
  // A case-insensitive match replaces the value in place. The key keeps its file spelling, and the
  // blanks around '=' are dropped.
  text.Set("set", "IMAGESIZE", "2");
  // A new key in an existing section goes after that section's last key line, ahead of the blank
  // line.
  text.Set("Set", "NewKey", "n");
  // An empty section takes its first key right after the header.
  text.Set("Empty", "E", "e");
  // A new section is appended after a blank line and copies the file's CRLF line ends. The line
  // break in the value becomes a space.
  text.Set("Fresh", "F", "line\nbreak");
  EXPECT_EQ(text.Serialize(),
            "; made by hand\r\n"
            "[Set]\r\n"
            "ImageSize=2\r\n"
            "; keep me\r\n"
            "Other=x\r\n"
            "NewKey=n\r\n"
            "\r\n"
            "[Empty]\r\n"
            "E=e\r\n"
            "\r\n"
            "[Tail]\r\n"
            "T=1\r\n"
            "\r\n"
            "[Fresh]\r\n"
            "F=line break\r\n");
  // Reads see the value as stored, with the space.
  EXPECT_EQ(text.Find("Fresh", "F"), "line break");
}

TEST(ProfileWrite, UntouchedTextRoundTripsByteForByte) {
  // The cases cover a byte order mark before a junk line, a missing final line end, mixed line
  // ends, stray and trailing CRs, embedded NULs, and empty text.
  const std::string cases[] = {
      "\xEF\xBB\xBF junk line\n[A]\n  k =  v  \n#c\n[B]\nx=\"q\"\n",
      "[A]\nk=v",                     // no final line end
      "[A]\r\nk=v\nl=w\r\n",           // mixed line ends
      "[A]\nk=v\r\r\n[B\r\r\n",         // a stray CR before the line end
      "[A]\nk=v\r",                   // a CR that ends the file
      std::string("[\0]\n\0=\0\n", 8),
      "",
  };
  for (const std::string& bytes : cases) {
    // PrintToString escapes the unprintable bytes for the trace.
    SCOPED_TRACE(testing::PrintToString(bytes));
    // With no Set, Serialize returns the input byte for byte.
    EXPECT_EQ(ProfileText(bytes).Serialize(), bytes);
  }
  // The stray CR is dropped when reading, so the value is "v", not "v\r".
  EXPECT_EQ(ProfileText("[A]\nk=v\r\r\n").Find("A", "k"), "v") << "a stray CR is a blank";
}

TEST(ProfileWrite, AddsLinesAfterALastLineWithoutLineEnd) {
  ProfileText text("[A]\r\nk=v");
  // The bare "k=v" first gets the file's CRLF, so the new key starts on a line of its own.
  text.Set("A", "n", "1");
  text.Set("B", "m", "2");
  EXPECT_EQ(text.Serialize(), "[A]\r\nk=v\r\nn=1\r\n\r\n[B]\r\nm=2\r\n");
  // Names with line breaks cannot add lines either.
  text.Set("C\n[D]", "x\r\ny", "z");
  // The section name's line break became a space, so "[D]" never turns into a header. The CRLF in
  // the key became two spaces.
  EXPECT_FALSE(text.SectionExists("D"));
  EXPECT_EQ(text.Find("C [D]", "x  y"), "z");
}

// Writes stay in memory until UpdateFile, which writes the whole file in one step.
TEST(ProfileFileOnDisk, WritesCollectUntilUpdateFileThenLandWhole) {
  TempFolder dir;
  const std::string path = dir / "s.ini";
  ProfileFile file(path);
  file.WriteInteger("Set", "A", -1);
  file.WriteBool("Set", "B", true);
  EXPECT_EQ(file.ReadInteger("Set", "A", 0), -1);  // pending writes are seen by reads
  // No file exists until UpdateFile runs.
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(file.UpdateFile());
  // A file made from nothing uses LF line ends, and booleans are written as 1.
  EXPECT_EQ(dir.Read("s.ini"), "[Set]\nA=-1\nB=1\n");
  // Nothing but the file is left in the folder: the temporary file was renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(ProfileFileOnDisk, KeepsModeAndSymbolicLink) {
  TempFolder dir;
  const std::string real = dir.Write("real/s.ini", "[S]\nK=1\n");
  namespace fs = std::filesystem;
  // Mode 0640 is set so that its survival through the rewrite can be checked.
  fs::permissions(real, fs::perms(0640));
  const std::string link = dir / "s.ini";
  std::error_code linked;
  fs::create_symlink(real, link, linked);
  // Windows makes symbolic links only with a privilege a test cannot count on.
  if (linked) GTEST_SKIP() << "no symbolic link could be made here: " << linked.message();
  // The file is opened through the link, not through the real path.
  ProfileFile file(link);
  file.WriteString("S", "K", "2");
  // After the write, the link is still a link, the target has the new text, and its mode is still
  // 0640.
  ASSERT_TRUE(file.UpdateFile());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(dir.Read("real/s.ini"), "[S]\nK=2\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0640));
}

TEST(ProfileFileOnDisk, ReadOnlyFolderWithWritableFileIsRewrittenInPlace) {
  // A user whom file permissions do not bind could write anyway, so the test is skipped for such a
  // user.
  if (!test::PermissionsBind()) GTEST_SKIP() << "permissions do not bind this user";
  TempFolder dir;
  const std::string folder = dir.MakeFolder("ro");
  dir.Write("ro/s.ini", "[S]\nK=1\n");
  // With the folder at 0555, no file can be created or renamed inside it, but the existing file
  // stays writable.
  std::filesystem::permissions(folder, std::filesystem::perms(0555));
  ProfileFile file(folder + "s.ini");
  file.WriteString("S", "K", "2");
  // The file is rewritten in place because a temporary file and rename are impossible here.
  EXPECT_TRUE(file.UpdateFile());
  EXPECT_EQ(dir.Read("ro/s.ini"), "[S]\nK=2\n");

  ProfileFile absent(folder + "new.ini");  // neither a new file nor a rename is possible
  absent.WriteString("S", "K", "2");
  EXPECT_FALSE(absent.UpdateFile());
  // The failure comes with a reason in WriteProblem.
  EXPECT_FALSE(absent.WriteProblem().empty());
}

TEST(ProfileFileOnDisk, HostilePathsReadAsEmpty) {
  TempFolder dir;
  const std::string fifo = dir / "pipe.ini";
  if (test::kHasFifos) {
    ASSERT_TRUE(test::MakeFifo(fifo));
    EXPECT_EQ(ProfileFile(fifo).ReadString("S", "K", "d"), "d");  // no writer: must not hang
  }
  // A folder reads as empty, so the default 3 comes back.
  EXPECT_EQ(ProfileFile(dir.MakeFolder("folder.ini")).ReadInteger("S", "K", 3), 3);
  EXPECT_EQ(ProfileFile(dir / "missing.ini").ReadInteger("S", "K", 4), 4);
  // A ProfileFile built without a path also reads every key as its default.
  EXPECT_EQ(ProfileFile().ReadInteger("S", "K", 5), 5);
  // Each says why it read as empty.
  if (test::kHasFifos) {
    EXPECT_EQ(ProfileFile(fifo).ReadProblem(), "not a regular file");
  }
  EXPECT_EQ(ProfileFile(dir / "folder.ini").ReadProblem(), "not a regular file");
  // A missing file's reason is the system text for ENOENT.
  EXPECT_EQ(ProfileFile(dir / "missing.ini").ReadProblem(), std::strerror(ENOENT));
  // A readable regular file has an empty reason.
  EXPECT_EQ(ProfileFile(dir.Write("fine.ini", "[S]\n")).ReadProblem(), "");
}

TEST(ProfileFileOnDisk, OversizedFileIsReadInPartAndNeverWritten) {
  TempFolder dir;
  std::string big = "[S]\nK=1\n";
  // The file is padded with ';' comment bytes to 10 bytes past the limit.
  big.resize(ProfileFile::MaxFileBytes + 10, ';');
  const std::string path = dir.Write("big.ini", big);
  ProfileFile file(path);
  // The start of the file is still read, so K=1 is found.
  EXPECT_EQ(file.ReadInteger("S", "K", 0), 1);
  file.WriteString("S", "K", "2");
  // The write is refused, and the file on disk keeps its size.
  EXPECT_FALSE(file.UpdateFile());
  EXPECT_EQ(std::filesystem::file_size(path), big.size());
  EXPECT_NE(file.ReadProblem().find("too large"), std::string::npos) << file.ReadProblem();
  // The write reason is the same "too large" text as the read reason.
  EXPECT_EQ(file.WriteProblem(), file.ReadProblem());
}

}  // namespace
}  // namespace plume
