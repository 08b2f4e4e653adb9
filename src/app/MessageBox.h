// Plain message boxes of the game (start-up failures, the error box, the version box).
#pragma once

namespace plat {
struct Window;
}

// Shows a modal box with an OK button; text and caption are code page 932.
void ShowMessageBox(plat::Window* owner, const char* text, const char* caption);
