// plumescreen-render: renders transition frames from two BMP pictures, draws a contact
// sheet of every style, or times the frame composition. A thin front end: every frame
// comes from the same DrawFrame the picture surface uses.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Version.h"
#include "tools/plumescreen-render/Commands.h"
#include "tools/plumescreen-render/LoadCommand.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  plumescreen-render --old OLD.bmp --new NEW.bmp --style N --progress P [--step S]\n"
    "                     [--seed K] (--out OUT.bmp | --frames DIR)\n"
    "  plumescreen-render --sheet OUT.png [--old OLD.bmp --new NEW.bmp] [--seed K]\n"
    "  plumescreen-render --bench [--style N [--each]] [--width W] [--height H] [--step S]\n"
    "  plumescreen-render --load ...\n"
    "  plumescreen-render --version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && plume::IsVersionOption(argv[1])) {
    std::printf("%s\n", plume::VersionLine("plumescreen-render").c_str());
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--load") == 0) {
    std::vector<char*> rest{argv[0]};
    rest.insert(rest.end(), argv + 2, argv + argc);
    rest.push_back(nullptr);
    return RunLoadCommand(argc - 1, rest.data());
  }
  plume::render::Options options;
  std::string error;
  if (argc < 2 || !options.Parse(argc, argv, 1, error)) {
    if (!error.empty()) std::fprintf(stderr, "plumescreen-render: %s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.Has("--bench")) return plume::render::RunBenchCommand(options);
  if (options.Has("--sheet")) return plume::render::RunSheetCommand(options);
  return plume::render::RunFrameCommand(options);
}
