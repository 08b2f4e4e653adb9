// The end roll: the closing credits, one tall picture (entry 27 of the
// system pictures) scrolled up through the 800 x 600 frame at a constant
// speed, from its top row to its bottom row in 126 seconds, centred on
// black. A left click taken once more than 120 frames have passed fades the
// roll to black over 128 frames; the roll keeps moving while it fades.
//
// The screen never acts on the game itself: Update says when the roll is
// over (the scroll has run its time or the fade has ended) and the game
// closes it. The game's input handler starts the fade with StartFade.
//
// Time is the raw 32-bit millisecond clock. The elapsed time is the unsigned
// difference from the start, so the roll runs its full time also when the
// clock wraps during it.
#pragma once

#include "graphics/Graphics.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}

constexpr u32 kEndRollWorkKey = 0xFFFF0037u;  // the 800 x 600 composition
constexpr u32 kEndRollKey = 0xFFFF0038u;      // the roll itself
constexpr u32 kEndRollEntry = 27;             // of the system pictures

constexpr u32 kEndRollMs = 126000;        // top to bottom
constexpr i32 kEndRollClickFrames = 120;  // a click counts from the frame after these
constexpr i32 kEndRollFadeFrames = 128;

struct EndRollParams {
  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
};

class EndRoll {
 public:
  EndRoll() = default;
  ~EndRoll() { Release(); }
  EndRoll(const EndRoll&) = delete;
  EndRoll& operator=(const EndRoll&) = delete;

  // Removes the pictures of an earlier run, makes the composition, loads the
  // roll and starts it now at its top row. 0 when a parameter is missing or
  // a picture cannot be made or loaded.
  int Begin(const EndRollParams* params);
  // Removes the two pictures (when a graphics object is held) and clears the
  // handles and references.
  void Release();
  // Once a frame, before Draw: 1 when the roll is over, else 0.
  int Update();
  // The roll's rows from the offset, at the fade's alpha, centred on black
  // and presented whole. 0 before Begin or when a copy or the presentation
  // fails.
  int Draw();
  // A left press: starts the fade once more than 120 frames have passed and
  // no fade runs. 1 when the fade started.
  int StartFade();

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;  // not owned; null while released
  ImageEntry* work = nullptr;
  ImageEntry* roll = nullptr;
  i32 frames = 0;  // updates since Begin
  i32 fading = 0;  // 1 while the fade runs
  i32 fadeCountdown = 0;
  u32 start = 0;     // the clock at Begin
  i32 distance = 0;  // the roll's height - 600: the rows it travels
  i32 offset = 0;    // the roll's row at the top of the frame
};
