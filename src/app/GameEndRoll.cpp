// The end roll in the game: its entry over the script and its exit, the
// update that closes it when the roll is over, its draw and the click that
// starts its fade.
//
// The script's `System` command opens the roll; the position has already
// moved past that command, so closing the roll resumes after it. Skipping and
// auto play end with the roll, and the menu's items come back on.
#include "app/GameEndRoll.h"

#include "app/Game.h"
#include "app/GameView.h"
#include "platform/Window.h"

int Game::OpenEndRoll() { return EnterScreen(GameState::End); }

int GameEndRoll::Open(i32) {
  EndRollParams params;
  params.window = game.Window();
  params.graphics = &game.graphics;
  return endRoll.Begin(&params);
}

void GameEndRoll::Release() { endRoll.Release(); }

void GameEndRoll::OnLeave() {
  endRoll.Release();
  game.EndSkipAndAutoPlay();
}

int GameEndRoll::Update() {
  if (endRoll.Update()) Close();
  return 1;
}

int GameEndRoll::Draw() { return endRoll.Draw(); }

void GameEndRoll::OnInput(u32 message, uintptr_t, intptr_t) {
  if (message == plat::WM_LBUTTONDOWN) endRoll.StartFade();
}
