// The character composer in the game: its entry and exit over the script,
// what the game does with its results each frame, its draws and the system
// sounds of its mouse results.
//
// The title closes itself before the composer opens, so the composer's frame
// lies right over the script's; leaving it goes back to the title's extras
// menu.
#include "app/GameCharaMode.h"

#include "app/Game.h"
#include "app/GameView.h"

int Game::OpenCharaMode() { return EnterScreen(GameState::CharaMode); }

int GameCharaMode::Open(i32) {
  CharaModeArgs args;
  args.window = game.Window();
  args.graphics = &game.graphics;
  return charaMode.Enter(&args);
}

void GameCharaMode::Release() { charaMode.Leave(); }

int GameCharaMode::Update() {
  LeaveGallery(charaMode.Update());
  return 1;
}

int GameCharaMode::Draw() { return charaMode.Draw(); }

int GameCharaMode::Redraw() {
  charaMode.fullRedraw = 1;
  return charaMode.Draw();
}

void GameCharaMode::OnInput(u32 message, uintptr_t, intptr_t lParam) {
  switch (charaMode.OnMouse(message, lParam)) {
    case 1:
      game.PlaySystemSound(1);
      break;
    case 2:
      game.PlaySystemSound(3);
      break;
    default:
      break;
  }
}
