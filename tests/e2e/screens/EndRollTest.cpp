// The end roll played through tvn play: System 1 opens it over the script;
// the frame halfway through shows the middle rows of the roll; a left click
// counts only after the roll's first 120 frames and fades it to black; when
// the roll is over the script goes on after its System command with
// skipping and auto play ended and the menu's items on again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EndRollPictures.h"
#include "GameFolder.h"
#include "RunTool.h"
#include "app/ConfigRecord.h"
#include "platform/Png.h"

namespace {

// Auto play and read skipping are on when the roll opens; the commands after
// System record the mode flags the roll left and that they ran.
constexpr const char* kScript = R"(script "init.spt"
Calc L[5] = 10
LoadModeFlags L[5]
SaveModeFlags L[4]
System 1
SaveModeFlags L[6]
Calc L[7] = 1
Message "" "おわり"
)";

// The roll: 400 columns, 1260 rows to travel, ten rows a second.
constexpr u32 kRollWidth = 400;
constexpr u32 kRollHeight = 1860;

// The first frame's update runs the script: the roll begins at frame 1 and
// the update of frame 1 + n finds n frames shown, 16 n ms after the start.
constexpr int kOpenFrame = 1;
std::string At(int rollFrames) { return std::to_string(kOpenFrame + rollFrames); }

class EndRollPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigRecord config;
    config.SetDefaults();
    config.textSpeed = 0;
    ASSERT_EQ(folder_->WriteGame(kScript), "");
    ASSERT_EQ(folder_->WriteSystemPictureEntries(EndRollSystemPictureEntries(kRollWidth, kRollHeight)), 1);
    ASSERT_EQ(folder_->WriteConfig(config), 1);
  }
  ToolResult Play(int frames, const std::string& input, const std::string& more = "") {
    return RunTvn(folder_->Root(), "play --frames " + std::to_string(frames) + " --input '" + input + "' " + more);
  }
  // The shot's pixels as 0x00RRGGBB.
  std::vector<u32> Shot(const std::string& name) const {
    i32 w = 0, h = 0;
    bool alpha = false;
    std::vector<u8> rgba;
    std::string error;
    std::vector<u32> pixels;
    EXPECT_EQ(plat::ReadPngRgba(folder_->Path(name), &w, &h, &rgba, &alpha, &error), 1) << name << ": " << error;
    if (w != 800 || h != 600) return pixels;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
      pixels.push_back(u32(rgba[i]) << 16 | u32(rgba[i + 1]) << 8 | rgba[i + 2]);
    return pixels;
  }
  // The number of pixels of the shot that differ from the roll at `offset`.
  int Mismatches(const std::vector<u32>& shot, i32 offset) const {
    int bad = 0;
    for (i32 y = 0; y < 600; ++y)
      for (i32 x = 0; x < 800; ++x)
        if (shot.at(size_t(y) * 800 + x) != EndRollShown(i32(kRollWidth), offset, x, y)) ++bad;
    return bad;
  }

  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};

TEST_F(EndRollPlay, TheRollRunsItsTimeAndTheScriptGoesOnWithSkipAndAutoEndedAndTheMenuOn) {
  // 63,008 ms after the start the top row is 630; the roll is over at
  // 126,000 ms, the update of roll frame 7875.
  const ToolResult r =
      Play(7900, "3f menu 40010; " + At(7874) + "f menu 40010; " + At(7880) + "f menu 40010",
           "--shot " + At(0) + ":first.png --shot " + At(3938) + ":half.png --shot " + At(7874) + ":last.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << r.out;
  EXPECT_EQ(OutputLine(r, "local flags changed:"), "local flags changed: [4]=10 [5]=10 [7]=1") << r.out;
  EXPECT_EQ(Mismatches(Shot("first.png"), 0), 0);
  EXPECT_EQ(Mismatches(Shot("half.png"), 630), 0);
  EXPECT_EQ(Mismatches(Shot("last.png"), 1259), 0);
  // The menu's items are off while the roll runs and on after it: the
  // version box opens only the third time.
  size_t refused = 0;
  for (size_t at = r.out.find("cannot be chosen"); at != std::string::npos; at = r.out.find("cannot be chosen", at + 1))
    ++refused;
  EXPECT_EQ(refused, 2u) << r.out;
  EXPECT_NE(r.out.find("box \"Tovarine\""), std::string::npos) << r.out;
}

TEST_F(EndRollPlay, OnlyALeftClickAfterTheFirst120FramesFadesTheRollToItsEnd) {
  struct Case {
    const char* what;
    std::string input;
    bool fades;  // started by a click before the update of roll frame 122
  };
  const Case cases[] = {
      {"a click after 120 frames", At(121) + "f click 400 300", false},
      {"a click after 121 frames", At(122) + "f click 400 300", true},
      {"a click after 120 and after 121 frames", At(121) + "f click 400 300; " + At(122) + "f click 400 300", true},
      {"right clicks and moves", At(122) + "f rclick 400 300; " + At(123) + "f move 10 10", false},
      // Presses during the fade neither restart nor lengthen it.
      {"clicks during the fade", At(122) + "f click 400 300; " + At(200) + "f click 400 300", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fade's 128 frames are drawn by the updates of roll frames 122..249
    // (the last one black); the 129th update, roll frame 250, ends the roll.
    const ToolResult r =
        Play(kOpenFrame + 250, c.input,
             "--shot " + At(121) + ":before.png --shot " + At(185) + ":mid.png --shot " + At(249) + ":black.png");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The update that ends the roll restores the script's state; its next
    // command runs in the frame after.
    EXPECT_EQ(OutputLine(r, "state:"), c.fades ? "state: 0 Script" : "state: 16 End") << r.out;
    const std::vector<u32> before = Shot("before.png"), mid = Shot("mid.png"), black = Shot("black.png");
    ASSERT_EQ(before.size(), 800u * 600u);
    // 16 ms a frame at ten rows a second: 121 frames in, row 19 is at the top.
    EXPECT_EQ(Mismatches(before, 19), 0);
    const u32 centre = 300 * 800 + 400;
    if (c.fades) {
      // Roll frame 185 is the fade's 64th: alpha 128, half of each channel.
      const u32 full = EndRollPixel(200, 29 + 300);
      EXPECT_EQ(mid[centre], ((full >> 16 & 0xFF) / 2) << 16 | ((full >> 8 & 0xFF) / 2) << 8 | (full & 0xFF) / 2);
      EXPECT_EQ(black[centre], 0u);
    } else {
      EXPECT_EQ(Mismatches(mid, 29), 0);
      EXPECT_EQ(Mismatches(black, 39), 0);
    }
  }
  // Up to the 128th update of the fade the roll stays.
  const ToolResult r = Play(kOpenFrame + 249, At(122) + "f click 400 300");
  EXPECT_EQ(OutputLine(r, "state:"), "state: 16 End") << r.out;
}

}  // namespace
