// tvn play: not built yet.
#include <cstdio>

#include "TvnCommands.h"

int TvnPlay(int, char**) {
  std::fprintf(stderr, "tvn play: not built yet\n");
  return 2;
}
