// The program's icon, drawn by code: a rounded tile with a page of text and a
// speech mark.
#pragma once
#include <vector>

#include "platform/Types.h"

constexpr i32 kAppIconId = 108;
constexpr i32 kAppIconSize = 64;

// size x size pixels 0xAARRGGBB (not premultiplied), rows top-down; empty for
// a size outside 16..256.
std::vector<u32> DrawAppIcon(i32 size);
