// Save games, quick save and load, and the return from a scene replay. None
// is built yet: nothing is saved or loaded.
#include "app/Game.h"

int Game::SaveGame(const char*, i32) { return 0; }
int Game::LoadGame(const char*) { return 0; }
int Game::CaptureThumbnail(u8*) { return 0; }
int Game::QuickSaveLoad(i32) { return 1; }
int Game::ReturnToSceneSelect() { return 1; }
