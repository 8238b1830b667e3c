#include "tools/plumescreen-render/LoadCommand.h"

#include <cstdio>

int RunLoadCommand(int, char**) {
  std::fputs("not available\n", stderr);
  return 2;
}
