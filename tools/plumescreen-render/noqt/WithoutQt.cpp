// The modes that need Qt (the contact sheet is a PNG drawn with QPainter; --load goes
// through the picture surface widget), in a build without it: they say so.
#include <cstdio>

#include "tools/plumescreen-render/Commands.h"
#include "tools/plumescreen-render/LoadCommand.h"

namespace {

int Unavailable(const char* mode) {
  std::fprintf(stderr, "plumescreen-render: %s needs the Qt build\n", mode);
  return 2;
}

}  // namespace

namespace plume::render {

int RunSheetCommand(const Options&) { return Unavailable("--sheet"); }

}  // namespace plume::render

int RunLoadCommand(int, char**) { return Unavailable("--load"); }
