// tvn: the toolbox. Each subcommand lives in its own file.
#include <cstdio>
#include <cstring>

#include "TvnCommands.h"

namespace {

// Dispatches the toolbox's command line: the first argument selects a subcommand, whose return
// value becomes the exit code. A missing or unknown command prints the usage text and returns 2.
void Usage() {
  std::fprintf(stderr,
               "usage: tvn <command> ...\n"
               "  tvn pak create|list|extract ...     picture, sound, script and read-text archives\n"
               "  tvn script compile|decompile ...    script text <-> script archive\n"
               "  tvn play [--dir D] [--frames N] ... run a game folder headless\n"
               "  tvn icd compile|dump ...            picture-choice layout files\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  const char* cmd = argv[1];
  if (std::strcmp(cmd, "pak") == 0) return TvnPak(argc - 2, argv + 2);
  if (std::strcmp(cmd, "script") == 0) return TvnScript(argc - 2, argv + 2);
  if (std::strcmp(cmd, "play") == 0) return TvnPlay(argc - 2, argv + 2);
  if (std::strcmp(cmd, "icd") == 0) return TvnIcd(argc - 2, argv + 2);
  // Help that was asked for counts as success, hence 0.
  if (std::strcmp(cmd, "--help") == 0 || std::strcmp(cmd, "-h") == 0) {
    Usage();
    return 0;
  }
  std::fprintf(stderr, "tvn: unknown command '%s'\n", cmd);
  Usage();
  return 2;
}
