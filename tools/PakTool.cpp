// tvn pak: not built yet.
#include <cstdio>

#include "TvnCommands.h"

int TvnPak(int, char**) {
  std::fprintf(stderr, "tvn pak: not built yet\n");
  return 2;
}
