// The save and load screen in the game: its entry and exit, the pulse it
// advances each frame, its draws, and what the game does with the actions
// of its mouse handler: save into a slot, load a slot, quick load, back.
#include "app/GameSaveLoad.h"

#include "app/ConfigRecord.h"
#include "app/Game.h"
#include "app/GameView.h"
#include "app/SaveFile.h"

int Game::OpenSaveLoad(i32 mode) { return EnterScreen(GameState::Save, mode == 1 ? 1 : 0); }

int GameSaveLoad::Open(i32 entry) { return saveLoadScreen.Init(&game.graphics, game.Window(), entry); }

void GameSaveLoad::Release() { saveLoadScreen.Release(); }

int GameSaveLoad::Update() {
  saveLoadScreen.StepPulse();
  return 1;
}

int GameSaveLoad::Draw() { return saveLoadScreen.Draw(); }

int GameSaveLoad::Redraw() {
  saveLoadScreen.fullRedraw = 1;
  return 1;
}

void GameSaveLoad::OnInput(u32 message, uintptr_t, intptr_t lParam) {
  SaveLoadAction action;
  saveLoadScreen.OnMouse(message, lParam, &action);
  const std::string path = SaveSlotPath(action.slot);
  const char* file = path.c_str();
  switch (action.type) {
    case kSaveLoadSave:
      if (game.SaveGame(file, 1) != 1) return;
      game.PlaySystemSound(2);
      WriteLastSlot(action.slot - 1);
      if (game.config.closeAfterSave == 1) {
        Close();
      } else {
        // The new thumbnail, caption, time and mark.
        saveLoadScreen.DrawPage(saveLoadScreen.page);
      }
      return;
    case kSaveLoadLoad:
      // The load's result is not used: a refused load leaves the game as it
      // was, back in the state the screen was opened from.
      Close();
      game.LoadGame(file);
      return;
    case kSaveLoadPageChanged:
      game.PlaySystemSound(0);
      return;
    case kSaveLoadQuickLoad:
      game.QuickSaveLoad(1);
      return;
    case kSaveLoadBack:
      Close();
      return;
    default:
      return;
  }
}
