// Input dispatch and the game operations that the window procedure and the
// input handlers share. Each operation's full behaviour arrives with the
// screens it drives; until then it does what the present subsystems allow.
#include "app/Game.h"
#include "platform/Window.h"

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
  if (state == GameState::Backlog || mode == config.screenMode) return 1;
  ShowMenuBar(mode == 1 ? 0 : 1);
  if (!graphics.SetDisplayMode(mode)) return 0;
  config.screenMode = mode;
  SaveConfig();
  return 1;
}

i32 Game::CurrentDisplayMode() const {
  return graphics.displayMode;
}

void Game::ShowMenuBar(i32 show) { plat::WindowSetMenu(window, show == 1 ? menu : nullptr); }

void Game::EnableMenu(i32 on) {
  if (on == menuEnabled) return;
  if (!SceneReplayActive() && menu) {
    for (i32 position = 0; position < 8; ++position)
      plat::MenuSetItemState(menu, position, on ? plat::kMenuEnabled : plat::kMenuGrayed);
  }
  menuEnabled = on;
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
