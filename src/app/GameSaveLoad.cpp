// The save and load screen in the game: its entry and exit, the pulse it
// advances each frame, its draws, and what the game does with the actions
// of its mouse handler: save into a slot, load a slot, quick load, back.
#include "app/Game.h"
#include "app/SaveFile.h"

namespace {

int OpenSaveLoadScreen(Game& game, i32 mode) { return game.saveLoadScreen.Init(&game.graphics, game.window, mode); }

}  // namespace

int Game::OpenSaveLoad(i32 mode) {
  // The entry step takes a plain function: one for each mode.
  if (mode == 1)
    return EnterScreen(GameState::Save, ScreenMenu::Off, [](Game& game) { return OpenSaveLoadScreen(game, 1); });
  return EnterScreen(GameState::Save, ScreenMenu::Off, [](Game& game) { return OpenSaveLoadScreen(game, 0); });
}

int Game::CloseSaveLoad() {
  return LeaveScreen(ScreenMenu::UnlessTitle, true, [](Game& game) { game.saveLoadScreen.Release(); });
}

int Game::UpdateSaveLoad() {
  if (++saveLoadScreen.pulse > 44) saveLoadScreen.pulse = 0;
  return 1;
}

int Game::DrawSaveLoad() { return saveLoadScreen.Draw(); }

int Game::RedrawSaveLoad() {
  saveLoadScreen.fullRedraw = 1;
  return 1;
}

void Game::OnInputSaveLoad(u32 message, uintptr_t, intptr_t lParam) {
  SaveLoadAction action;
  saveLoadScreen.OnMouse(message, lParam, &action);
  const std::string path = SaveSlotPath(action.slot);
  const char* file = path.c_str();
  switch (action.type) {
    case kSaveLoadSave:
      if (SaveGame(file, 1) != 1) return;
      PlaySystemSound(2);
      WriteLastSlot(action.slot - 1);
      if (config.closeAfterSave == 1) {
        CloseSaveLoad();
      } else {
        // The new thumbnail, caption, time and mark.
        saveLoadScreen.DrawPage(saveLoadScreen.page);
      }
      return;
    case kSaveLoadLoad:
      // The load's result is not used: a refused load leaves the game as it
      // was, back in the state the screen was opened from.
      CloseSaveLoad();
      LoadGame(file);
      return;
    case kSaveLoadPageChanged:
      PlaySystemSound(0);
      return;
    case kSaveLoadQuickLoad:
      QuickSaveLoad(1);
      return;
    case kSaveLoadBack:
      CloseSaveLoad();
      return;
    default:
      return;
  }
}
