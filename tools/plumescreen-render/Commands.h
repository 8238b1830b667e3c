#pragma once
// The modes of plumescreen-render. Each returns the process exit status:
// 0 done, 2 bad arguments or unreadable input.
#include "tools/plumescreen-render/Options.h"

namespace plume::render {

int RunFrameCommand(const Options& options);  // one frame (--out) or a whole run (--frames)
int RunSheetCommand(const Options& options);  // --sheet OUT.png
int RunBenchCommand(const Options& options);  // --bench

}  // namespace plume::render
