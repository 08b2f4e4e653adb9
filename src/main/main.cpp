// The game executable: the real window, playing the game in the working directory.
#include "app/GameMain.h"

int main() {
  EntryOptions options;
  EntryReport report;
  return GameMain(options, &report);
}
