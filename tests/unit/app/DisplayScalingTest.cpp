// "setting.ini" and the display-scaling values derived from it.
#include <gtest/gtest.h>

#include "AppTestFolder.h"
#include "app/AspectSettings.h"

namespace {

// The picture is 800 x 600 and is scaled by the screen's height. For 1920 x 1080 the scale is 1080
// / 600 = 1.8, the width 800 * 1.8 = 1440 and the left margin (1920 - 1440) / 2 = 240. Mode 2
// becomes 4, mode 1 becomes 3, and the others tried, 0 and 7, become 1.
TEST(DisplayScaling, ScreensOfBothShapes) {
  struct Case {
    int width, height, mode;
    double scale;
    i32 scaledWidth, xOffset, stretchMode;
  };
  const Case cases[] = {
      {1920, 1080, 2, 1.8, 1440, 240, 4},
      // 1365.33 truncates to 1365; (1280 - 1365) / 2 truncates toward zero.
      {1280, 1024, 1, 1024 / 600.0, 1365, -42, 3},
      {800, 600, 7, 1.0, 800, 0, 1},
      {1024, 768, 0, 1.28, 1024, 0, 1},
  };
  for (const Case& c : cases) {
    DisplayScalingValues v;
    v.enabled = 1;
    // The field is both input and output: it holds the configured mode before the call and the
    // converted one after it.
    v.stretchMode = c.mode;
    ComputeDisplayScaling(&v, true, c.width, c.height);
    EXPECT_EQ(v.enabled, 1);
    EXPECT_EQ(v.screenHeight, c.height);
    EXPECT_DOUBLE_EQ(v.scale, c.scale);
    EXPECT_EQ(v.scaledWidth, c.scaledWidth) << c.width << "x" << c.height;
    EXPECT_EQ(v.xOffset, c.xOffset) << c.width << "x" << c.height;
    EXPECT_EQ(v.stretchMode, c.stretchMode) << "MODE " << c.mode;
  }
}

TEST(DisplayScaling, ADisplayThatCannotStretchSwitchesScalingOff) {
  DisplayScalingValues v;
  v.enabled = 1;
  v.stretchMode = 2;
  ComputeDisplayScaling(&v, false, 1920, 1080);
  EXPECT_EQ(v.enabled, 0);
  // Still the configured 2; a successful computation would have made it 4.
  EXPECT_EQ(v.stretchMode, 2);
}

class AspectIni : public AppTestFolder {};

TEST_F(AspectIni, KeysAreReadAsTheyStandAndDefaultToZero) {
  struct Case {
    const char* text;
    int enabled, mode;
  };
  // Covers a section and keys in lower case, spaces around the equals sign, CRLF line ends, a
  // missing key, and keys that stand in another section.
  const Case cases[] = {
      {"[ASPECT]\nENABLE=1\nMODE=2\n", 1, 2},
      {"[aspect]\r\nenable = 1\r\n", 1, 0},
      {"[OTHER]\nENABLE=1\nMODE=2\n", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    WriteBytes("setting.ini", std::vector<u8>(text.begin(), text.end()));
    DisplayScalingValues v;
    ReadAspectSettings(Path("setting.ini"), &v);
    EXPECT_EQ(v.enabled, c.enabled) << c.text;
    EXPECT_EQ(v.stretchMode, c.mode) << c.text;
  }
  // A missing file gives the same zeros as an empty one.
  DisplayScalingValues v;
  ReadAspectSettings(Path("missing.ini"), &v);
  EXPECT_EQ(v.enabled, 0);
  EXPECT_EQ(v.stretchMode, 0);
}

}  // namespace
