#pragma once
// The program's own path, as it was started. Symbolic links are kept on purpose: one
// installed runtime serves many savers, each a link named after its saver beside its
// settings file, so the link's own name and folder are what count. On Windows a saver is a
// renamed copy, and the path is the module's own; paths use "/" there too.
#include <string>

namespace plume {

// `argv0` made absolute: a name without "/" is looked up in `searchPath` (PATH's form,
// ":"-separated; an empty entry means the current directory) for an executable regular
// file; otherwise, or when nothing is found, it counts from `currentDir`.
std::string ResolveProgramPath(const std::string& argv0, const std::string& searchPath,
                               const std::string& currentDir);
// The same with the process's PATH and current directory.
std::string ResolveProgramPath(const std::string& argv0);
// `path` made absolute against the current directory, without resolving links;
// "." segments and repeated "/" are dropped.
std::string AbsolutePath(const std::string& path);
std::string AbsolutePath(const std::string& path, const std::string& currentDir);
// The process's current directory ("/" when it cannot be told).
std::string CurrentDirectory();

// This process's program path as it was started (the first argument, resolved as above);
// empty when it cannot be told.
std::string ProgramPath();
// The folder of ProgramPath(), without a final "/"; empty when unknown.
std::string ProgramFolder();
// The folder of the running executable with every link resolved, without a final "/";
// empty when unknown.
std::string RuntimeFolder();

}  // namespace plume
