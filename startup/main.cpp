// Program entry: single instance, command line, start-up loading, then the window of the
// run mode. The services are wired here; their order lives in Entry.cpp.
#include <string>
#include <vector>

#include "startup/Entry.h"
#include "startup/Foreground.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  plume::EntryServices services;
  services.foregroundWindow = plume::GetForegroundWindow;
  services.setForegroundWindow = plume::SetForegroundWindow;
  return plume::RunEntry(args, argc > 0 ? argv[0] : "plumesaver", services);
}
