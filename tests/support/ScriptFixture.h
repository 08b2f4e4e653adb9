// The game folder's former name, for the tests that still use it.
#pragma once
#include "GameFolder.h"
#include "SystemPictures.h"

using TempGameFolder = GameFolder;
