// The end roll in the game: its entry over the script and its exit, the
// update that closes it when the roll is over, its draw and the click that
// starts its fade.
//
// The script's `System` command opens the roll; the position has already
// moved past that command, so closing the roll resumes after it. Skipping and
// auto play end with the roll, and the menu's items come back on.
#include "app/Game.h"
#include "platform/Window.h"

int Game::OpenEndRoll() {
  return EnterScreen(GameState::End, ScreenMenu::Off, [](Game& game) {
    EndRollParams params;
    params.window = game.window;
    params.graphics = &game.graphics;
    return game.endRoll.Begin(&params);
  });
}

int Game::CloseEndRoll() {
  return LeaveScreen(ScreenMenu::On, true, [](Game& game) {
    game.endRoll.Release();
    game.modeFlags = 0;
  });
}

int Game::UpdateEndRoll() {
  if (endRoll.Update()) CloseEndRoll();
  return 1;
}

int Game::DrawEndRoll() { return endRoll.Draw(); }

void Game::OnInputEnd(u32 message, uintptr_t, intptr_t) {
  if (message == plat::WM_LBUTTONDOWN) endRoll.StartFade();
}
