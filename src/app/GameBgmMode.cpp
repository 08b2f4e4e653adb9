// The music room in the game: its entry from the title's extras menu and its
// exit, what the game does with its update result each frame, its draws and
// its input.
//
// The title closes before the room opens, so the room's frame lies right
// over the script's; once the room has faded out it closes and the title
// opens again on its extras menu.
#include "app/GameBgmMode.h"

#include "app/Game.h"
#include "app/GameView.h"
#include "platform/Window.h"

// A room that cannot open shows its draw error and closes again.
int Game::OpenBgmMode() { return EnterScreen(GameState::Bgm); }

int GameBgmMode::Open(i32) { return bgmMode.Enter(game.Window(), &game.graphics, &game.sound); }

void GameBgmMode::Release() { bgmMode.Leave(); }

int GameBgmMode::Update() {
  LeaveGallery(bgmMode.Update());
  return 1;
}

int GameBgmMode::Draw() { return bgmMode.Draw(); }

int GameBgmMode::Redraw() {
  bgmMode.fullRedraw = 1;
  return bgmMode.Draw();
}

void GameBgmMode::OnInput(u32 message, uintptr_t, intptr_t lParam) {
  if (message < plat::WM_MOUSEMOVE || message > plat::WM_RBUTTONDOWN) return;
  switch (BgmModeState(bgmMode.state)) {
    case BgmModeState::FadeIn:
    case BgmModeState::FadeOut:
      // A left press ends the fade at the next update.
      if (message == plat::WM_LBUTTONDOWN) bgmMode.fadeStart = bgmMode.fadeEnd = 0;
      return;
    case BgmModeState::Running:
      bgmMode.OnMouse(lParam, message - plat::WM_MOUSEMOVE);
      return;
  }
}
