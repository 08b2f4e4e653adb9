// "setting.ini" beside the executable and the display-scaling values derived
// from it and the screen.
#pragma once
#include <string>

#include "graphics/DisplayScaling.h"

// Section "ASPECT", keys "ENABLE" and "MODE" of the file at iniPath, stored as
// read into enabled and stretchMode (0 when missing).
void ReadAspectSettings(const std::string& iniPath, DisplayScalingValues* values);

// The path of "setting.ini" beside the running executable.
std::string AspectSettingsPath();

// With scaling enabled and a display that can stretch, fills the screen
// height, scale, scaled width and offset and turns the MODE value into a
// stretch mode; without stretching, switches scaling off.
void ComputeDisplayScaling(DisplayScalingValues* values, bool canStretch, int screenWidth, int screenHeight);
