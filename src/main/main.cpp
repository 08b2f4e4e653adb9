// The game executable: the real window, playing the game in the working directory.
#include <cstdio>

int main() {
  std::fprintf(stderr, "tovarine: the game shell is not built yet\n");
  return 1;
}
