// The CG gallery in the game: its entry from the title's extras menu, its
// exit, and its row of the state table. The gallery reads the live global
// flags; leaving it by its fade to black opens the title on its extras menu.
#include "app/Game.h"

int Game::OpenCgMode() {
  return EnterScreen(GameState::CgMode, ScreenMenu::Unchanged, [](Game& game) {
    CgModeArgs args;
    args.window = game.window;
    args.graphics = &game.graphics;
    args.flags = game.globalFlags;
    return game.cgMode.Enter(&args);
  });
}

int Game::CloseCgMode() {
  return LeaveScreen(ScreenMenu::UnlessTitle, true, [](Game& game) { game.cgMode.Leave(); });
}

int Game::UpdateCgMode() {
  switch (cgMode.Update()) {
    case 1:
      CloseCgMode();
      OpenTitle(1);
      break;
    case 2:
      CloseCgMode();
      break;
    default:
      break;
  }
  return 1;
}

int Game::DrawCgMode() { return cgMode.Draw(); }

// A paint shows the whole frame again on the next draw.
int Game::RedrawCgMode() {
  cgMode.view.fullRedraw = 1;
  return 1;
}

void Game::OnInputCgMode(u32 message, uintptr_t, intptr_t lParam) { cgMode.OnMouse(message, lParam); }
