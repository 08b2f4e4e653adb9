// tvn script: not built yet.
#include <cstdio>

#include "TvnCommands.h"

int TvnScript(int, char**) {
  std::fprintf(stderr, "tvn script: not built yet\n");
  return 2;
}
