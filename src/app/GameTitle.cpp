// The title screen in the game: its entry and exit over the script, what the
// game does with its results each frame and with its mouse results, and its
// draws.
//
// The script's `System` command opens the title; the position has already
// moved past that command, so closing the title resumes after it with the
// start choice in local flag 0. A gallery that is left opens the title again
// on its extras menu.
#include "app/Game.h"
#include "platform/Window.h"

namespace {

int OpenTitleScreen(Game& game, i32 startInExtras) {
  TitleParams params;
  params.window = game.window;
  params.graphics = &game.graphics;
  params.startInExtras = startInExtras;
  return game.titleScreen.Init(&params);
}

}  // namespace

int Game::OpenTitle(i32 startInExtras) {
  // The entry step takes a plain function: one for each way in.
  if (startInExtras == 1)
    return EnterScreen(GameState::Title, ScreenMenu::Off, [](Game& game) { return OpenTitleScreen(game, 1); });
  return EnterScreen(GameState::Title, ScreenMenu::Off, [](Game& game) { return OpenTitleScreen(game, 0); });
}

int Game::CloseTitle() {
  return LeaveScreen(ScreenMenu::Unchanged, true, [](Game& game) { game.titleScreen.Release(); });
}

int Game::UpdateTitle() {
  const int result = titleScreen.Update();
  switch (result) {
    case 1:
    case 2:
    case 3:
      localFlags[0] = result - 1;
      CloseTitle();
      break;
    case 4:
      // The quit item asks nothing, whatever the configuration says. The
      // frame loop ends at the quit message that the destruction posts.
      quitRequested = true;
      plat::WindowDestroy(window);
      break;
    // The title closes before a gallery opens, so the gallery's frame lies
    // right over the script's; a gallery that cannot open leaves the script
    // going on after its title command.
    case 5:
      CloseTitle();
      OpenCgMode();
      break;
    case 6:
      CloseTitle();
      OpenSceneMode();
      break;
    case 7:
      CloseTitle();
      OpenBgmMode();
      break;
    case 8:
      CloseTitle();
      OpenCharaMode();
      break;
    default:
      break;
  }
  return 1;
}

int Game::DrawTitle() {
  // After the quit item the window is gone: nothing is left to draw on.
  if (quitRequested) return 1;
  return titleScreen.Draw();
}

int Game::RedrawTitle() {
  titleScreen.fullRedraw = 1;
  return titleScreen.Draw();
}

void Game::OnInputTitle(u32 message, uintptr_t, intptr_t lParam) {
  switch (titleScreen.OnMouse(message, lParam)) {
    case 1:
      PlaySystemSound(1);
      break;
    case 2:
      PlaySystemSound(0);
      break;
    case 3:
      OpenConfig();
      break;
    case 4:
      OpenSaveLoad(1);
      break;
    default:
      break;
  }
}
