// The popup menu's sheet for test game folders (entry 8 of the system
// pictures): 448 x 640, the panel {0, 0, 448, 232} and the button forms, each
// region one opaque colour that tells it apart.
#pragma once
#include <vector>

#include "platform/Types.h"

inline constexpr u32 kPopupPanelColour = 0x00203040u;

// Sheet column 0 plain, 1 lit, 2 greyed; row 0..10 the buttons, 11 the scene
// selection.
inline u32 PopupCellColour(i32 column, i32 row) {
  return 0x00400000u * u32(column + 1) | 0x00001000u * u32(row + 1) | 0x80u;
}

std::vector<u8> PopupSheetEntry();
