// The process-wide display-scaling values for aspect-scaled full screen. The
// entry computes them once at start-up from the settings and the screen; the
// presentation, the input mapping and the dialogs only read them.
#pragma once
#include "platform/Types.h"

struct DisplayScalingValues {
  i32 enabled = 0;      // 1: full screen stretches the frame to the screen height
  i32 stretchMode = 4;  // a plat::StretchMode value
  double scale = 1.0;   // screen height / 600
  i32 scaledWidth = 800;  // trunc(800 * scale)
  i32 xOffset = 0;        // left edge of the scaled frame on the screen
  i32 screenHeight = 600;
};

inline DisplayScalingValues DisplayScaling;
