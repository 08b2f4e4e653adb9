// The title screen in the game: its entry and exit over the script, what the
// game does with its results each frame and with its mouse results, and its
// draws.
//
// The script's `System` command opens the title; the position has already
// moved past that command, so closing the title resumes after it with the
// start choice in local flag 0. A gallery that is left opens the title again
// on its extras menu.
#include "app/GameTitle.h"

#include "app/Game.h"
#include "app/GameView.h"

int Game::OpenTitle(i32 startInExtras) { return EnterScreen(GameState::Title, startInExtras == 1 ? 1 : 0); }

int GameTitle::Open(i32 entry) {
  TitleParams params;
  params.window = game.Window();
  params.graphics = &game.graphics;
  params.startInExtras = entry;
  return titleScreen.Init(&params);
}

void GameTitle::Release() { titleScreen.Release(); }

int GameTitle::Update() {
  const int result = titleScreen.Update();
  switch (result) {
    case 1:
    case 2:
    case 3:
      game.SetStartChoice(result - 1);
      Close();
      break;
    case 4:
      game.QuitFromTitle();
      break;
    // The title closes before a gallery opens, so the gallery's frame lies
    // right over the script's; a gallery that cannot open leaves the script
    // going on after its title command.
    case 5:
      Close();
      game.Open(GameState::CgMode);
      break;
    case 6:
      Close();
      game.Open(GameState::SceneMode);
      break;
    case 7:
      Close();
      game.Open(GameState::Bgm);
      break;
    case 8:
      Close();
      game.Open(GameState::CharaMode);
      break;
    default:
      break;
  }
  return 1;
}

int GameTitle::Draw() {
  // After the quit item the window is gone: nothing is left to draw on.
  if (game.QuitRequested()) return 1;
  return titleScreen.Draw();
}

int GameTitle::Redraw() {
  titleScreen.fullRedraw = 1;
  return titleScreen.Draw();
}

void GameTitle::OnInput(u32 message, uintptr_t, intptr_t lParam) {
  switch (titleScreen.OnMouse(message, lParam)) {
    case 1:
      game.PlaySystemSound(1);
      break;
    case 2:
      game.PlaySystemSound(0);
      break;
    case 3:
      game.Open(GameState::Config);
      break;
    case 4:
      game.Open(GameState::Save, 1);
      break;
    default:
      break;
  }
}
