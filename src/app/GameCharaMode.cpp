// The character composer in the game: its entry and exit over the script,
// what the game does with its results each frame, its draws and the system
// sounds of its mouse results.
//
// The title closes itself before the composer opens, so the composer's frame
// lies right over the script's; leaving it goes back to the title's extras
// menu.
#include "app/Game.h"

int Game::OpenCharaMode() {
  return EnterScreen(GameState::CharaMode, ScreenMenu::Unchanged, [](Game& game) {
    CharaModeArgs args;
    args.window = game.window;
    args.graphics = &game.graphics;
    return game.charaMode.Enter(&args);
  });
}

int Game::CloseCharaMode() {
  return LeaveScreen(ScreenMenu::UnlessTitle, true, [](Game& game) { game.charaMode.Leave(); });
}

int Game::UpdateCharaMode() {
  switch (charaMode.Update()) {
    case 1:
      CloseCharaMode();
      OpenTitle(1);
      break;
    case 2:
      CloseCharaMode();
      break;
    default:
      break;
  }
  return 1;
}

int Game::DrawCharaMode() { return charaMode.Draw(); }

int Game::RedrawCharaMode() {
  charaMode.fullRedraw = 1;
  return charaMode.Draw();
}

void Game::OnInputCharaMode(u32 message, uintptr_t, intptr_t lParam) {
  switch (charaMode.OnMouse(message, lParam)) {
    case 1:
      PlaySystemSound(1);
      break;
    case 2:
      PlaySystemSound(3);
      break;
    default:
      break;
  }
}
