// The CG gallery in the game: its entry from the title's extras menu, its
// exit, and its steps of the state table. The gallery reads the live global
// flags; leaving it by its fade to black opens the title on its extras menu.
#include "app/GameCgMode.h"

#include "app/Game.h"
#include "app/GameView.h"

int Game::OpenCgMode() { return EnterScreen(GameState::CgMode); }

int GameCgMode::Open(i32) {
  CgModeArgs args;
  args.window = game.Window();
  args.graphics = &game.graphics;
  args.flags = game.globalFlags;
  return cgMode.Enter(&args);
}

void GameCgMode::Release() { cgMode.Leave(); }

int GameCgMode::Update() {
  LeaveGallery(cgMode.Update());
  return 1;
}

int GameCgMode::Draw() { return cgMode.Draw(); }

// A paint shows the whole frame again on the next draw.
int GameCgMode::Redraw() {
  cgMode.view.fullRedraw = 1;
  return 1;
}

void GameCgMode::OnInput(u32 message, uintptr_t, intptr_t lParam) { cgMode.OnMouse(message, lParam); }
