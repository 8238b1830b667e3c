// The platform services the saver relies on, through their headers alone: one table of cases
// that every system's implementation must pass the same way. Names carry spaces and
// characters beyond ASCII on purpose: the program sees UTF-8 everywhere, whatever the system
// takes at its own interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramPath.h"
#include "platform/StateFile.h"
#include "platform/TextEncoding.h"

namespace plume {
namespace {

// "Ärger ☂ 写真": Latin, a symbol beyond Latin-1 and CJK, with spaces.
const std::string kWideName = "\xC3\x84rger \xE2\x98\x82 \xE5\x86\x99\xE7\x9C\x9F";

// A private folder under the temp dir, named with UTF-8 beyond ASCII and a space.
class Folder {
 public:
  // The number from std::random_device keeps folders of separate runs apart; errors are ignored
  // here, and the test checks that the folder exists before running a case.
  Folder() {
    std::random_device seed;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    const std::string name = "plume platform " + std::to_string(seed()) + " " + kWideName;
    std::string folder = base.generic_string();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();  // Windows ends it in a separator
    path_ = folder + "/" + name;
    std::error_code ec;
    // The name goes through the system's wide interface, as the services themselves do.
    std::filesystem::create_directories(std::filesystem::path(Utf8ToUtf16(path_)), ec);
  }
  // Removes the folder and everything in it, ignoring errors, through the same wide path.
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(Utf8ToUtf16(path_)), ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  // Joins with a forward slash on every system, as the constructor does.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Reads up to 1 MiB and records a failure, without stopping the case, when the file cannot be read
// whole; the bytes read are returned either way.
std::string ReadAll(const std::string& path) {
  std::string bytes;
  EXPECT_EQ(ReadRegularFile(path, 1 << 20, OverLimit::kRefuse, bytes), FileReadStatus::kRead) << path;
  return bytes;
}

// True when ListFiles of the folder names exactly this entry.
bool Listed(const Folder& dir, const std::string& name) {
  const std::vector<std::string> names = ListFiles(dir.Path());
  return std::find(names.begin(), names.end(), name) != names.end();
}

// One table row: the name becomes the test's name and run gets a fresh folder.
struct ServiceCase {
  const char* name;
  std::function<void(const Folder&)> run;
};

const ServiceCase kCases[] = {
    {"ReplaceCreatesThenReplacesAWholeFile",
     [](const Folder& dir) {
       const std::string path = dir / "settings.002";
       ASSERT_TRUE(ReplaceFileContents(path, "first\n"));
       // The second write is longer than the first, and the read shows only the second.
       ASSERT_TRUE(ReplaceFileContents(path, "second, longer\n"));
       EXPECT_EQ(ReadAll(path), "second, longer\n");
       // The listing holds only the target, so whatever the replacement writes on the way is gone.
       EXPECT_EQ(ListFiles(dir.Path()), std::vector<std::string>{"settings.002"}) << "a temporary file was left";
     }},
    {"FailedReplaceKeepsWhatWasThereAndLeavesNoTemporaryFile",
     [](const Folder& dir) {
       // A folder where the file should be: the new file is written, but cannot take its place.
       const std::string path = dir / "settings.002";
       ASSERT_TRUE(ReplaceFileContents(dir / "keep.txt", "old"));
       std::filesystem::create_directories(std::filesystem::path(Utf8ToUtf16(path)));
       ASSERT_TRUE(ReplaceFileContents(path + "/inside.txt", "old inside"));
       // ListFiles names files only: the folder settings.002 is absent from the listing, which
       // would otherwise also show a leftover temporary file.
       EXPECT_FALSE(ReplaceFileContents(path, "new"));
       EXPECT_TRUE(DirectoryExists(path));
       EXPECT_EQ(ReadAll(path + "/inside.txt"), "old inside");
       EXPECT_EQ(ListFiles(dir.Path()), std::vector<std::string>{"keep.txt"}) << "a temporary file was left";
       // Nor can a file be made in a folder that does not exist.
       EXPECT_FALSE(ReplaceFileContents(dir / "missing/settings.002", "new"));
       // The failed write makes no folder on the way.
       EXPECT_FALSE(DirectoryExists(dir / "missing"));
     }},
    {"BoundedReadsRefuseOrCutLargeFilesAndReadOnlyRegularOnes",
     [](const Folder& dir) {
       const std::string path = dir / "ten.bin";
       ASSERT_TRUE(ReplaceFileContents(path, "0123456789"));
       std::string bytes;
       bool truncated = false;
       // With the 10-byte file over a 4-byte limit, kRefuse reads nothing and empties bytes, while
       // kTruncate keeps the first 4 and sets truncated.
       EXPECT_EQ(ReadRegularFile(path, 4, OverLimit::kRefuse, bytes), FileReadStatus::kTooLarge);
       EXPECT_EQ(bytes, "");
       EXPECT_EQ(ReadRegularFile(path, 4, OverLimit::kTruncate, bytes, &truncated), FileReadStatus::kRead);
       EXPECT_EQ(bytes, "0123");
       EXPECT_TRUE(truncated);
       // A limit equal to the size reads it all, so only a larger file counts as over the limit.
       EXPECT_EQ(ReadRegularFile(path, 10, OverLimit::kRefuse, bytes, &truncated), FileReadStatus::kRead);
       EXPECT_EQ(bytes, "0123456789");
       EXPECT_FALSE(truncated);
       std::vector<uint8_t> raw;
       EXPECT_EQ(ReadRegularFile(path, 100, OverLimit::kRefuse, raw), FileReadStatus::kRead);
       EXPECT_EQ(raw.size(), 10u);
       EXPECT_EQ(ReadRegularFile(dir / "none", 100, OverLimit::kRefuse, bytes), FileReadStatus::kCannotOpen);
       // A folder is never read as a file; which status it gives is left to each system.
       EXPECT_NE(ReadRegularFile(dir.Path(), 100, OverLimit::kRefuse, bytes), FileReadStatus::kRead);
     }},
    {"PartReadsGiveTheBytesFromAnOffsetCutAtTheEnd",
     [](const Folder& dir) {
       const std::string path = dir / "ten.bin";
       ASSERT_TRUE(ReplaceFileContents(path, "0123456789"));
       std::vector<uint8_t> buffer(4);
       // got starts at 99 so each call is seen to set it.
       size_t got = 99;
       auto text = [&] { return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got)); };
       EXPECT_EQ(ReadFilePart(path, 0, buffer, got), FileReadStatus::kRead);
       EXPECT_EQ(text(), "0123");
       buffer.resize(100);
       // From offset 6 only 4 of the 10 bytes remain, so a 100-byte buffer gets 4.
       EXPECT_EQ(ReadFilePart(path, 6, buffer, got), FileReadStatus::kRead);
       EXPECT_EQ(text(), "6789");
       // An offset past the end is a successful read of nothing.
       EXPECT_EQ(ReadFilePart(path, 20, buffer, got), FileReadStatus::kRead);
       EXPECT_EQ(got, 0u);
       EXPECT_EQ(ReadFilePart(dir / "none", 0, buffer, got), FileReadStatus::kCannotOpen);
       EXPECT_EQ(ReadFilePart(dir.Path(), 0, buffer, got), FileReadStatus::kNotRegular);
       EXPECT_EQ(got, 0u);
     }},
    {"SecondInstanceLockIsRefusedWhileTheFirstIsHeld",
     [](const Folder& dir) {
       const std::string name = dir / kInstanceLockName;
       InstanceLock first;
       ASSERT_TRUE(first.TryAcquire(name));
       // Acquiring again through the holder succeeds without a second hold: one Release below
       // frees the name.
       EXPECT_TRUE(first.TryAcquire(name)) << "the holder asking again keeps it";
       InstanceLock second;
       EXPECT_FALSE(second.TryAcquire(name));
       EXPECT_FALSE(second.Held());
       first.Release();
       // After Release the name is free for another lock object.
       EXPECT_TRUE(second.TryAcquire(name));
     }},
    {"StateFilesLiveInTheUsersStateFolderAndTakeTurnsUnderTheirLock",
     [](const Folder& dir) {
       // The user's state folder is named by the environment: point it into the test's folder.
#ifdef _WIN32
       const std::u16string wide = Utf8ToUtf16(dir.Path());
       // SetEnvironmentVariableW takes wchar_t, 16 bits on Windows, so the UTF-16 text passes
       // through a cast.
       SetEnvironmentVariableW(L"LOCALAPPDATA", reinterpret_cast<const wchar_t*>(wide.c_str()));
       const std::string folder = dir.Path() + "\\plumesaver";
#else
       setenv("XDG_STATE_HOME", dir.Path().c_str(), 1);
       const std::string folder = dir.Path() + "/plumesaver";
#endif
       // The state folder is the pointed-to folder with plumesaver appended.
       EXPECT_EQ(SaverStateFolder(), folder);
       // Nothing is written yet, so the read gives an empty optional.
       EXPECT_FALSE(ReadStateFile("round.txt", 64));
       int turns = 0;
       // The folder is made on the first write; the first turn finds nothing.
       EXPECT_TRUE(UpdateStateFile("round.txt", 64, [&](const std::optional<std::string>& kept) {
         ++turns;
         EXPECT_FALSE(kept);
         return std::optional<std::string>("first");
       }));
       EXPECT_EQ(ReadStateFile("round.txt", 64), std::optional<std::string>("first"));
       // A turn that writes nothing leaves the file as it was.
       EXPECT_TRUE(UpdateStateFile("round.txt", 64, [&](const std::optional<std::string>& kept) {
         ++turns;
         EXPECT_EQ(kept, std::optional<std::string>("first"));
         // Returning an empty optional tells UpdateStateFile to write nothing.
         return std::optional<std::string>();
       }));
       EXPECT_EQ(ReadStateFile("round.txt", 3), std::optional<std::string>("fir")) << "cut at the limit";
       // Another holder of the lock is waited for.
       std::atomic<bool> released{false};
       std::thread holder;
       {
         // The lock at round.txt.lock is taken here and moved into a thread that keeps it 200 ms,
         // so it outlives this block.
         auto lock = std::make_unique<StateFileLock>(folder + "/round.txt.lock");
         ASSERT_TRUE(lock->Held());
         holder = std::thread([&released, held = std::move(lock)]() mutable {
           std::this_thread::sleep_for(std::chrono::milliseconds(200));
           // released is set before the lock is dropped, so a turn that waited for the lock always
           // sees it true.
           released = true;
           held.reset();
         });
       }
       EXPECT_TRUE(UpdateStateFile("round.txt", 64, [&](const std::optional<std::string>&) {
         ++turns;
         EXPECT_TRUE(released) << "the turn came while another held the lock";
         return std::optional<std::string>("second");
       }));
       holder.join();
       // One turn for each of the three updates, none repeated.
       EXPECT_EQ(turns, 3);
       EXPECT_EQ(ReadStateFile("round.txt", 64), std::optional<std::string>("second"));
#ifdef _WIN32
       // The environment is restored so later cases see the user's own state folder.
       SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
#else
       unsetenv("XDG_STATE_HOME");
#endif
     }},
    {"ProgramPathsWithSpacesAndWideCharactersStayWhole",
     [](const Folder& dir) {
       const std::string program = dir / (kWideName + " saver.scr");
       ASSERT_TRUE(ReplaceFileContents(program, "program"));
       // A relative name, with or without ./, resolves against the given base to the same full
       // path.
       EXPECT_EQ(AbsolutePath(kWideName + " saver.scr", dir.Path()), program);
       EXPECT_EQ(AbsolutePath("./" + kWideName + " saver.scr", dir.Path()), program);
       // The one-argument form is given a path that is already absolute.
       EXPECT_TRUE(FileExists(AbsolutePath(program)));
       // This test program's own path and folder.
       EXPECT_TRUE(FileExists(ProgramPath())) << ProgramPath();
       EXPECT_TRUE(DirectoryExists(ProgramFolder())) << ProgramFolder();
       EXPECT_TRUE(DirectoryExists(RuntimeFolder())) << RuntimeFolder();
     }},
    {"SettingsAndPictureNamesWithWideCharactersRoundTrip",
     [](const Folder& dir) {
       // Each name is written, found, listed, read back through two routes and removed.
       for (const std::string& name :
            std::vector<std::string>{kWideName + ".002", kWideName + ".jpg", "caf\xC3\xA9 \xF0\x9F\x93\xB7.bmp"}) {
         const std::string path = dir / name;
         ASSERT_TRUE(ReplaceFileContents(path, "bytes of " + name)) << name;
         EXPECT_TRUE(FileExists(path)) << name;
         EXPECT_TRUE(Listed(dir, name)) << name;
         EXPECT_EQ(ReadAll(path), "bytes of " + name);
         std::FILE* file = OpenFile(path, "rb");
         ASSERT_NE(file, nullptr) << name;
         char buffer[64] = {};
         // The content is the 9 bytes of "bytes of " followed by the name, which fits the 64-byte
         // buffer.
         EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, file), name.size() + 9);
         std::fclose(file);
         EXPECT_TRUE(RemoveFile(path)) << name;
         EXPECT_FALSE(FileExists(path)) << name;
       }
       EXPECT_TRUE(DirectoryExists(dir.Path()));
       EXPECT_FALSE(FileExists(dir.Path())) << "a folder is not a file";
     }},
    {"TextConvertsBetweenUtf8Utf16AndCodePages",
     [](const Folder&) {
       const std::string text = kWideName + " \xF0\x9F\x93\xB7";
       EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
       EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x93\xB7").size(), 2u) << "one surrogate pair";
       EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a\xFF" "b")), "a\xEF\xBF\xBD" "b") << "a stray byte becomes U+FFFD";
       std::string out;
       // Each decoder is checked for usability before use; out is cleared before the second
       // decoder writes to it.
       CodePageDecoder western(1252);
       ASSERT_TRUE(western.Usable());
       western.Decode("\x80 caf\xE9", out);
       EXPECT_EQ(out, "\xE2\x82\xAC caf\xC3\xA9");
       out.clear();
       CodePageDecoder cyrillic(1251);
       ASSERT_TRUE(cyrillic.Usable());
       cyrillic.Decode("\xCF\xF0\xE8", out);
       EXPECT_EQ(out, "\xD0\x9F\xD1\x80\xD0\xB8");
     }},
};

// Each table row becomes its own test; names come from the rows, so they must be unique and valid
// test names.
class PlatformService : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(PlatformService, BehavesAlikeOnEverySystem) {
  // Each case gets a fresh folder, removed when the case ends.
  const Folder dir;
  ASSERT_TRUE(DirectoryExists(dir.Path())) << dir.Path();
  GetParam().run(dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlatformService, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ServiceCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace plume
