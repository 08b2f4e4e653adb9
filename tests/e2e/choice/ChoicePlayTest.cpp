// Choices played through tvn play: text choices picked by mouse and by keys
// branch the script by their flag, a picture choice from a compiled layout,
// and the shown frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFolder.h"
#include "RunTool.h"
#include "SystemPictures.h"
#include "platform/Png.h"

namespace {

// A story that branches on a two-way text choice and rejoins, then offers a
// picture choice; each branch waits for a click at its own position (the
// position after a click wait is the one past the Wait).
const char* kStory =
    "script \"init.spt\"\n"
    "Select L[4] \"左の道\" \"右の道\"\n"   // 0
    "If L[4] == 0\n"                        // 1
    "  Calc L[5] = 100\n"                   // 2
    "  Wait 0 0\n"                          // 3
    "Else\n"                                // 4
    "  Calc L[5] = 200\n"                   // 5
    "  Wait 0 0\n"                          // 6
    "EndIf\n"                               // 7
    "SelectImage L[6] \"cards.icd\"\n"      // 8
    "Wait 0 0\n";                           // 9

class ChoicePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(folder.WriteGame(kStory), "");
    const std::string desc =
        "sheet none\n"
        "button hit=100,100,299,299\n"
        "button hit=400,100,599,299\n";
    folder.Write("cards.txt", std::vector<u8>(desc.begin(), desc.end()));
    ToolResult r = RunTvn(folder.Root(), "icd compile cards.txt -o cards.icd");
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  ToolResult Play(const std::string& events, int frames = 40, const std::string& more = "") {
    return RunTvn(folder.Root(), "play --frames " + std::to_string(frames) + " --input '" + events + "' " + more);
  }
  GameFolder folder;
};

TEST_F(ChoicePlay, EachTextChoiceReachesItsOwnBranch) {
  struct Case {
    const char* events;
    const char* position;
    const char* flags;
  };
  // Choice i lies at (120, 96 + 64 i), 560 x 48.
  const Case cases[] = {
      {"5f click 400 120", "position: 4", "local flags changed: [5]=100"},
      {"5f click 400 184", "position: 7", "local flags changed: [4]=1 [5]=200"},
      {"5f key Down; 6f key Down; 7f key Return", "position: 7", "local flags changed: [4]=1 [5]=200"},
      {"5f key Up; 6f key Return", "position: 4", "local flags changed: [5]=100"},
      {"5f key Up; 6f key Up; 7f key Return", "position: 7", "local flags changed: [4]=1 [5]=200"},
  };
  for (const Case& c : cases) {
    ToolResult r = Play(c.events);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(OutputLine(r, "state:"), "state: 5 ClickWait") << c.events << "\n" << r.out;
    EXPECT_EQ(OutputLine(r, "position:"), c.position) << c.events;
    EXPECT_EQ(OutputLine(r, "local flags changed:"), c.flags) << c.events;
  }
  // Beside the choices and with Enter before any hover nothing is picked.
  ToolResult r = Play("5f click 400 150; 6f key Return");
  EXPECT_EQ(OutputLine(r, "state:"), "state: 3 Select") << r.out;
  EXPECT_EQ(OutputLine(r, "position:"), "position: 0");
}

TEST_F(ChoicePlay, ThePictureChoiceAfterTheBranchesRejoin) {
  ToolResult r = Play("5f click 400 184; 10f click 300 200; 15f click 500 150", 40);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(OutputLine(r, "position:"), "position: 10") << r.out;
  EXPECT_EQ(OutputLine(r, "local flags changed:"), "local flags changed: [4]=1 [5]=200 [6]=1") << r.out;
}

TEST_F(ChoicePlay, TheShownFrameHasTheChoicesAndTheHover) {
  ToolResult r = Play("5f move 400 184", 10, "--shot 9:choice.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  i32 w = 0, h = 0;
  std::vector<u8> rgba;
  bool alpha = false;
  std::string error;
  ASSERT_EQ(plat::ReadPngRgba(folder.Path("choice.png"), &w, &h, &rgba, &alpha, &error), 1) << error;
  ASSERT_EQ(w, 800);
  auto rgb = [&](i32 x, i32 y) {
    const u8* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
  };
  // The frame picture, opaque, blended at full weight (each channel * 255 >> 8).
  auto blended = [](u32 c) {
    u32 out = 0;
    for (int s = 0; s < 24; s += 8) out |= ((((c >> s) & 0xFFu) * 255u) >> 8) << s;
    return out;
  };
  EXPECT_EQ(rgb(125, 100), blended(kChoiceFrameColour));
  EXPECT_EQ(rgb(125, 165), blended(kChoiceFrameColour));
  EXPECT_EQ(rgb(60, 60), 0u) << "black beside the choices (no page under them)";
  // Somewhere in the hovered choice the text is yellow, in the other white.
  int yellow = 0, white = 0;
  for (i32 y = 160; y < 208; ++y)
    for (i32 x = 120; x < 680; ++x) yellow += rgb(x, y) == 0xFFFF00u;
  for (i32 y = 96; y < 144; ++y)
    for (i32 x = 120; x < 680; ++x) white += rgb(x, y) == 0xFFFFFFu;
  EXPECT_GT(yellow, 0);
  EXPECT_GT(white, 0);
}

}  // namespace
