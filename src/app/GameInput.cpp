// Input dispatch and the game operations that the window procedure and the
// input handlers share. Each operation's full behaviour arrives with the
// screens it drives; until then it does what the present subsystems allow.
#include "app/Game.h"

void Game::OnInput(plat::Window* from, u32 message, uintptr_t wParam, intptr_t lParam) {
  (void)from;
  (void)message;
  (void)wParam;
  (void)lParam;
  if (!running) return;
}

int Game::OpenConfigFromGame() {
  if (state != GameState::Text && state != GameState::Select) return 1;
  // screens: return OpenConfig();
  return 1;
}

int Game::SetScreenMode(i32 mode) {
  (void)mode;
  // graphics: switch the display mode, store config.screenMode, SaveConfig, menu bar
  return 1;
}

void Game::ShowMenuBar(i32 show) {
  (void)show;
  // window: attach menu when show == 1, else detach
}

void Game::EnableMenu(i32 on) {
  menuEnabled = on;
  // window: grey or enable the top-level items of the menu bar
}

void Game::StartSkip() {
  if (skipLocked) return;
  modeFlags = config.skipMode == 1 ? ModeFlags::SkipAll : ModeFlags::SkipRead;
}

void Game::OnRightClick() {}

int Game::PlaySystemSound(int index) {
  (void)index;
  // sound: if (config.seOn == 1) sound.PlaySystemSound(index);
  return 1;
}
