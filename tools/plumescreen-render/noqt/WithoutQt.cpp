// plumescreen-render in a build without Qt: the contact sheet (a PNG drawn with QPainter)
// says it is not there, and captions are left out (no text painter to start).
#include <cstdio>

#include "tools/plumescreen-render/Commands.h"
#include "tools/plumescreen-render/LoadCommand.h"

namespace plume::render {

int RunSheetCommand(const Options&) {
  std::fprintf(stderr, "plumescreen-render: --sheet needs the Qt build\n");
  return 2;
}

}  // namespace plume::render

#ifdef _WIN32
#include "shells/win32/loader/Win32LoaderShell.h"
// The system's imaging component reads the further formats, and GDI draws the captions.
void StartTextShell(char*) { plume::InstallWin32LoaderShell(); }
#else
void StartTextShell(char*) {}
#endif
