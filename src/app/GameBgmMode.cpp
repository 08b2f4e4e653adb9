// The music room in the game: its entry from the title's extras menu and its
// exit, what the game does with its update result each frame, its draws and
// its input.
//
// The title closes before the room opens, so the room's frame lies right
// over the script's; once the room has faded out it closes and the title
// opens again on its extras menu.
#include "app/Game.h"
#include "platform/Window.h"

int Game::OpenBgmMode() {
  // A room that cannot open shows its draw error and closes again.
  return EnterScreen(GameState::Bgm, ScreenMenu::Unchanged,
                     [](Game& game) { return game.bgmMode.Enter(game.window, &game.graphics, &game.sound); });
}

int Game::CloseBgmMode() {
  return LeaveScreen(ScreenMenu::UnlessTitle, true, [](Game& game) { game.bgmMode.Leave(); });
}

int Game::UpdateBgmMode() {
  switch (bgmMode.Update()) {
    case 1:
      CloseBgmMode();
      OpenTitle(1);
      break;
    case 2:
      CloseBgmMode();
      break;
    default:
      break;
  }
  return 1;
}

int Game::DrawBgmMode() { return bgmMode.Draw(); }

int Game::RedrawBgmMode() {
  bgmMode.fullRedraw = 1;
  return bgmMode.Draw();
}

void Game::OnInputBgmMode(u32 message, uintptr_t, intptr_t lParam) {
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
