/*
 * Works out absolute paths for the running program and its folders. Relative paths are joined to
 * the current directory and passed through Tidy, which only rewrites text and never looks at the
 * file system. A name without a slash is searched for along a colon-separated list such as $PATH,
 * and the first executable regular file wins. ProgramPath starts from argv[0] in
 * /proc/self/cmdline, while RuntimeFolder follows /proc/self/exe through its links.
 */
#include "platform/ProgramPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace plume {
namespace {

// Drops "." segments and doubled slashes; ".." stays, since a link may stand before it.
std::string Tidy(const std::string& absolute) {
  std::string out = "/";
  size_t pos = 0;
  while (pos < absolute.size()) {
    size_t end = absolute.find('/', pos);
    if (end == std::string::npos) end = absolute.size();
    const std::string part = absolute.substr(pos, end - pos);
    if (!part.empty() && part != ".") {
      if (out.back() != '/') out += '/';
      out += part;
    }
    pos = end + 1;
  }
  // A trailing slash is kept: "/a/./b//" gives "/a/b/", and "/" alone stays "/".
  if (absolute.size() > 1 && absolute.back() == '/' && out.back() != '/') out += '/';
  return out;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  // Any getcwd failure doubles the buffer from 4096 bytes, and once a 2 MiB buffer has failed too
  // the result is "/".
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string AbsolutePath(const std::string& path, const std::string& currentDir) {
  if (!path.empty() && path[0] == '/') return Tidy(path);
  std::string joined;
  joined.reserve(currentDir.size() + 1 + path.size());
  joined.append(currentDir).append(1, '/').append(path);
  return Tidy(joined);
}

std::string AbsolutePath(const std::string& path) { return AbsolutePath(path, CurrentDirectory()); }

std::string ResolveProgramPath(const std::string& argv0, const std::string& searchPath,
                               const std::string& currentDir) {
  if (!argv0.empty() && argv0.find('/') == std::string::npos) {
    size_t start = 0;
    // The "<=" lets a trailing colon yield a last empty entry, so "/bin:" tries /bin and then the
    // current directory.
    while (start <= searchPath.size()) {
      size_t end = searchPath.find(':', start);
      if (end == std::string::npos) end = searchPath.size();
      // An empty entry stands for the current directory.
      std::string dir = end > start ? searchPath.substr(start, end - start) : std::string(1, '.');
      dir.append(1, '/').append(argv0);
      const std::string candidate = AbsolutePath(dir, currentDir);
      if (IsExecutableFile(candidate)) return candidate;
      start = end + 1;
    }
  }
  // Names with a slash, empty names and names not found on the list are resolved against the
  // current directory.
  return AbsolutePath(argv0, currentDir);
}

std::string ResolveProgramPath(const std::string& argv0) {
  const char* path = std::getenv("PATH");
  return ResolveProgramPath(argv0, path ? path : "", CurrentDirectory());
}

std::string ProgramPath() {
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string argv0;
  std::getline(cmdline, argv0, '\0');
  if (argv0.empty()) return {};
  return ResolveProgramPath(argv0);
}

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // A slash only at the start gives "/", so "/prog" gives "/"; a path with no slash gives empty.
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string ProgramFolder() { return FolderOf(ProgramPath()); }

std::string RuntimeFolder() {
  char* real = ::realpath("/proc/self/exe", nullptr);
  if (!real) return {};
  const std::string path(real);
  std::free(real);
  return FolderOf(path);
}

}  // namespace plume
