/*
 * Reads the display-scaling settings and fits the 800 x 600 frame to the screen's height.
 * ReadAspectSettings must run first, because ComputeDisplayScaling replaces the MODE number in
 * stretchMode with a stretch mode, and a second call would misread it.
 */
#include "app/AspectSettings.h"

#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "platform/Ini.h"

void ReadAspectSettings(const std::string& iniPath, DisplayScalingValues* values) {
  values->enabled = plat::IniGetInt(iniPath, "ASPECT", "ENABLE", 0);
  values->stretchMode = plat::IniGetInt(iniPath, "ASPECT", "MODE", 0);
}

std::string AspectSettingsPath() { return plat::JoinHostPath(plat::ExecutableDir(), "setting.ini"); }

void ComputeDisplayScaling(DisplayScalingValues* values, bool canStretch, int screenWidth, int screenHeight) {
  if (values->enabled != 1) return;
  if (!canStretch) {
    values->enabled = 0;
    return;
  }
  values->screenHeight = screenHeight;
  values->scale = screenHeight / 600.0;
  double scaledWidth = values->scale * 800.0;
  values->scaledWidth = static_cast<i32>(scaledWidth);
  // A 1920 x 1080 screen gives scale 1.8, width 1440 and offset 240. The offset turns negative
  // when the scaled frame is wider than the screen.
  values->xOffset = (screenWidth - values->scaledWidth) / 2;
  switch (values->stretchMode) {
    case 1:
      values->stretchMode = static_cast<i32>(plat::StretchMode::ColorOnColor);
      break;
    case 2:
      values->stretchMode = static_cast<i32>(plat::StretchMode::Halftone);
      break;
    default:
      values->stretchMode = static_cast<i32>(plat::StretchMode::BlackOnWhite);
      break;
  }
}
