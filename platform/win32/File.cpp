/*
 * Opens files for reading, reads them in order or at given offsets, and replaces a file's whole
 * contents, all through wide-character paths. ReadableFile keeps its handle as an integer in which
 * -1 means none; Open must succeed before Read or ReadAt is used, and the destructor closes
 * whatever Open stored. ReplaceFileContents writes the data to a fresh temporary file beside the
 * target and then moves or replaces it over the target. When no temporary can be made, it
 * truncates and rewrites the target itself, and it keeps the system error so the caller's message
 * can report it.
 */
#include "platform/File.h"

#include <cerrno>

#include "platform/ReadableFile.h"
#include "platform/win32/Wide.h"

namespace plume {
namespace detail {

ReadableFile::~ReadableFile() {
  // Open stores a handle only after CreateFileW succeeds, so -1 means nothing is left to close.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

FileReadStatus ReadableFile::Open(const std::string& path) {
  // The share flags let other processes read, write, rename or delete the file while it stays open
  // here.
  const HANDLE h = CreateFileW(win32::Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Read before GetFileAttributesW runs, since that call may replace the last error.
    const DWORD error = GetLastError();
    const DWORD kind = GetFileAttributesW(win32::Wide(path).c_str());
    if (kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileReadStatus::kNotRegular;
    // The reason in the C library's terms, as on every other system.
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
            : error == ERROR_ACCESS_DENIED                                ? EACCES
                                                                          : EIO;
    return FileReadStatus::kCannotOpen;
  }
  // Stored before the type check, so a kNotRegular return below still leaves the handle for the
  // destructor to close.
  handle_ = reinterpret_cast<intptr_t>(h);
  LARGE_INTEGER size{};
  // Pipes and character devices do not report FILE_TYPE_DISK, so they count as not regular even
  // though they opened.
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size)) return FileReadStatus::kNotRegular;
  size_ = size.QuadPart > 0 ? static_cast<uint64_t>(size.QuadPart) : 0;
  return FileReadStatus::kRead;
}

int64_t ReadableFile::Read(void* buffer, size_t n) {
  DWORD got = 0;
  // ReadFile takes a DWORD count, so each call asks for at most 0x40000000 bytes; a result shorter
  // than n is not the end, and only 0 is.
  const DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
  if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &got, nullptr)) return -1;
  return got;
}

FileReadStatus ReadableFile::OpenForParts(const std::string& path) {
  // Here the open asks the kind anyway: a folder cannot be opened as a file.
  return Open(path);
}

int64_t ReadableFile::ReadAt(uint64_t offset, void* buffer, size_t n, FileReadStatus& failure) {
  // An OVERLAPPED on a handle opened without overlapped I/O only carries the position: offset
  // 0x100000010 gives Offset 0x10 and OffsetHigh 1.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
  if (ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &got, &at)) return got;
  // Reading at or past the end reports 0 and leaves `failure` untouched.
  if (GetLastError() == ERROR_HANDLE_EOF) return 0;
  failure = FileReadStatus::kReadError;
  return -1;
}

}  // namespace detail

namespace {

bool WriteAll(HANDLE h, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const size_t left = data.size() - done;
    const DWORD want = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD wrote = 0;
    // Zero bytes written counts as failure, so the loop cannot spin without making progress.
    if (!WriteFile(h, data.data() + done, want, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}

bool WriteNewFile(const std::wstring& path, const std::string& data) {
  // CREATE_NEW fails with ERROR_FILE_EXISTS when the name is taken, which lets ReplaceContents try
  // another name.
  win32::Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  // Flushed before the rename, so the data is on disk before it takes the target's name.
  return WriteAll(file.h, data) && FlushFileBuffers(file.h);
}

bool RewriteInPlace(const std::wstring& path, const std::string& data) {
  // TRUNCATE_EXISTING needs the target to exist and empties it before anything is written.
  win32::Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid() || GetFileType(file.h) != FILE_TYPE_DISK) return false;
  return WriteAll(file.h, data) && FlushFileBuffers(file.h);
}

}  // namespace

namespace {

bool ReplaceContents(const std::string& path, const std::string& data) {
  if (path.empty()) return false;
  const std::wstring target = win32::Wide(path);
  // A folder of that name is never replaced by a file.
  if (const DWORD kind = GetFileAttributesW(target.c_str());
      kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  // A fresh temporary file beside the target, then one replacing step: ReplaceFileW keeps
  // the old file's attributes and security; a file not there yet is simply moved in.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // With target "a.txt", process 1234, tick 5000 and attempt 2 the name is "a.txt.~1234-5002";
    // adding the attempt gives a new name on every retry within one tick.
    const std::wstring temporary = target + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                   std::to_wstring(GetTickCount() + attempt);
    if (!WriteNewFile(temporary, data)) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      // Removes a temporary that was created but whose write or flush failed.
      DeleteFileW(temporary.c_str());
      // The folder may refuse new files while the file itself is writable.
      return RewriteInPlace(target, data);
    }
    // Whether the target exists picks the step: a plain move when it is absent, ReplaceFileW when
    // it is present.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    bool ok;
    if (attributes == INVALID_FILE_ATTRIBUTES)
      ok = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    else
      ok = ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                        nullptr) != 0;
    if (!ok) {
      const DWORD error = GetLastError();  // the reason, not the clean-up's
      DeleteFileW(temporary.c_str());
      SetLastError(error);
    }
    return ok;
  }
  // Reached only when all 100 names were already taken.
  return false;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& data, std::string* why) {
  if (ReplaceContents(path, data)) return true;
  // Read straight after ReplaceContents, which puts back the failing step's error after its
  // clean-up.
  if (why) *why = path.empty() ? "no file named" : "system error " + std::to_string(GetLastError());
  return false;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  // The mode string is widened too, since _wfopen takes both as wide strings.
  return _wfopen(win32::Wide(path).c_str(), win32::Wide(mode).c_str());
}

bool RemoveFile(const std::string& path) { return DeleteFileW(win32::Wide(path).c_str()) != 0; }

}  // namespace plume
