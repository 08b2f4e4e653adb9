// Save games, quick save and load, and the return from a scene replay.
#include "app/Game.h"

int Game::QuickSaveLoad(i32) { return 1; }
int Game::ReturnToSceneSelect() { return 1; }
