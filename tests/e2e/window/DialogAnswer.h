// Answering the game's own dialogs in the real window: they cover the drawing
// area with a darkened copy of what it showed, Yes at (280, 316) and No at
// (416, 316) of the 800x600 frame, 104x32 each.
#pragma once
#include <string>

#include "ChannelWeights.h"
#include "XSession.h"

// What a dialog makes of a pixel it covers (half-dark, per channel).
inline u32 Darkened(u32 colour) { return Weighted(colour, 127); }

// The pixel at frame position (x, y) below a menu bar of `bar` rows; 0xFFFFFFFF when it cannot be read.
u32 FramePixel(const XSession& session, unsigned long window, int bar, int x, int y);
// Waits until the pixel at (x, y) is `colour`; 1 when it came in time.
int WaitForPixel(const XSession& session, unsigned long window, int bar, int x, int y, u32 colour, int timeoutMs);
// Clicks the dialog's Yes or No button.
void ClickDialogButton(const XSession& session, unsigned long window, int bar, bool yes);
