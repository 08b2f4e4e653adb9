// Save games, quick save and load, and the return from a scene replay. None
// is built yet: nothing is saved or loaded.
#include "app/Game.h"

int Game::SaveGame(const char*, i32) { return 0; }
int Game::LoadGame(const char*) { return 0; }
int Game::CaptureThumbnail(u8*) { return 0; }
int Game::QuickSaveLoad(i32) { return 1; }
// Until the save games arrive, the return from a replay is the scene
// gallery's own.
int Game::ReturnToSceneSelect() { return EndSceneReplay(); }
