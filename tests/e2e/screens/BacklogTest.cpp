// The backlog played through tvn play over a story: where it opens, how the
// keys, the wheel and the scroll bar page it, what closes it, what it shows
// and the voice it replays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../road/RoadFixture.h"
#include "SystemPictures.h"
#include "platform/Png.h"

namespace {

constexpr const char* kNoBar = "?";

class BacklogScreen : public Road {
 protected:
  // A story of `count` messages "第0" .. ; message `voiced` (if any) has
  // voice 0 of "voice\v.pak" for character slot 4. The last one waits.
  void WriteStory(int count, int voiced = -1) {
    std::string script = "script \"init.spt\"\nSetVoiceArchive \"voice\\v.pak\"\n";
    for (int i = 0; i < count; ++i) {
      script += "Message \"\" \"第" + std::to_string(i) + "\"";
      if (i == voiced) script += " voice=0 slot=4";
      script += "\n";
    }
    script += "Wait 0 0\n";
    config_.textSpeed = 0;
    WriteGame(script);
  }
  // Clicks through to the last of `count` messages by frame 2 * count, then
  // opens the backlog with the wheel at frame 40; `then` follows from 50 ms
  // after that, one event every 50 ms.
  static std::string OpenAfter(int count, const std::vector<std::string>& then) {
    std::string input;
    for (int i = 1; i < count; ++i) input += std::to_string(2 * i) + "f click 400 300;";
    input += "40f wheel 1;";
    u32 at = 40 * 16 + 50;
    for (const std::string& e : then) {
      input += std::to_string(at) + " " + e + ";";
      at += 50;
    }
    return input;
  }
  static std::string Bar(const ToolResult& r) {
    const std::string bar = Field(r, "scroll bar:");
    return bar == "?" ? kNoBar : bar;
  }
  static std::string BarAt(int position, int count) {
    return "0.." + std::to_string(count - 1) + " page 5 position " + std::to_string(position) + " at 784,0 16x600" +
           (count <= 5 ? " greyed" : "");
  }
  std::vector<u8> Shot(const std::string& name) {
    i32 w = 0, h = 0;
    bool alpha = false;
    std::vector<u8> rgba;
    std::string error;
    EXPECT_EQ(plat::ReadPngRgba(folder_->Path(name), &w, &h, &rgba, &alpha, &error), 1) << error;
    return rgba;
  }
  // A colour through the masked blend at full weight (255 -> 254 per channel).
  static u32 Masked(u32 colour) {
    u32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= ((colour >> shift & 0xFFu) * 255 >> 8) << shift;
    return out;
  }
  static u32 Pixel(const std::vector<u8>& rgba, i32 x, i32 y) {
    const size_t at = (static_cast<size_t>(y) * 800 + x) * 4;
    if (at + 2 >= rgba.size()) return 0xFFFFFFFFu;
    return u32(rgba[at]) << 16 | u32(rgba[at + 1]) << 8 | rgba[at + 2];
  }
  // Pixels of row k's band that are lighter than the darkened black scene
  // and its blue tint: the text.
  static int TextPixels(const std::vector<u8>& rgba, int row) {
    int n = 0;
    for (i32 y = 32 + 100 * row; y < 132 + 100 * row; ++y)
      for (i32 x = 100; x < 700; ++x)
        if ((Pixel(rgba, x, y) & 0xFF0000u) > 0x400000u) ++n;
    return n;
  }
};

TEST_F(BacklogScreen, TwelveEntriesPageAsTheKeysWheelAndBarSay) {
  WriteStory(12);
  struct Case {
    std::vector<std::string> then;
    const char* state;
    int position;  // -1: closed, no bar
  };
  const Case cases[] = {
      {{}, "6 Backlog", 7},
      {{"key Prior"}, "6 Backlog", 2},
      {{"key Prior", "key Prior"}, "6 Backlog", 0},
      {{"key Prior", "key Prior", "key Next"}, "6 Backlog", 5},
      {{"key Prior", "key Prior", "key Next", "key Next"}, "6 Backlog", 7},
      {{"key Prior", "key Prior", "key Next", "key Next", "key Next"}, "2 Text", -1},
      {{"key Up", "key Up"}, "6 Backlog", 5},
      {{"key Up", "key Down"}, "6 Backlog", 7},
      {{"key Down"}, "2 Text", -1},
      {{"wheel 1", "wheel 1", "wheel 1"}, "6 Backlog", 4},
      // The wheel turned down on the last page never closes the screen.
      {{"wheel 1", "wheel -1", "wheel -1", "wheel -1"}, "6 Backlog", 7},
      {{"rclick 400 300"}, "2 Text", -1},
      {{"key BackSpace"}, "2 Text", -1},
      {{"click 700 560"}, "2 Text", -1},    // the return button
      {{"click 700 500"}, "6 Backlog", 7},  // row 4 over the button's columns
      {{"scroll pageup"}, "6 Backlog", 2},
      {{"scroll top"}, "6 Backlog", 0},
      {{"scroll top", "scroll linedown", "scroll linedown"}, "6 Backlog", 2},
      {{"scroll lineup"}, "6 Backlog", 6},
      {{"scroll thumb 3"}, "6 Backlog", 3},
      {{"scroll track 3"}, "6 Backlog", 7},  // only the release moves
      {{"scroll top", "scroll bottom"}, "6 Backlog", 7},
      // The bar never closes the screen either.
      {{"scroll pagedown", "scroll linedown"}, "6 Backlog", 7},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& e : c.then) label += e + "; ";
    const ToolResult r = Play(90, OpenAfter(12, c.then));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(State(r), c.state) << label << "\n" << r.out;
    EXPECT_EQ(Bar(r), c.position < 0 ? kNoBar : BarAt(c.position, 12)) << label;
    EXPECT_EQ(Flags(r), "none") << label;
  }
}

TEST_F(BacklogScreen, ThreeEntriesOpenOnTheFirstWithAGreyedBar) {
  WriteStory(3);
  const ToolResult open = Play(90, OpenAfter(3, {"key Up", "scroll pageup"}), "--shot 90:open.png");
  ASSERT_EQ(open.exitCode, 0) << open.out << open.err;
  EXPECT_EQ(State(open), "6 Backlog");
  EXPECT_EQ(Bar(open), BarAt(0, 3));
  EXPECT_NE(open.out.find("no scroll bar takes it"), std::string::npos) << open.out;
  const std::vector<u8> shot = Shot("open.png");
  for (int row = 0; row < 3; ++row) EXPECT_GT(TextPixels(shot, row), 20) << "row " << row;
  for (int row = 3; row < 5; ++row) EXPECT_EQ(TextPixels(shot, row), 0) << "row " << row;
  EXPECT_EQ(Pixel(shot, 700, 570), Masked(kReturnNormalColour));
  // Down closes at once; the page is shown again as it was.
  const ToolResult closed = Play(90, OpenAfter(3, {"key Down"}), "--shot 90:closed.png");
  const ToolResult never = Play(90, OpenAfter(3, {}).substr(0, OpenAfter(3, {}).find("40f")), "--shot 90:never.png");
  EXPECT_EQ(State(closed), "2 Text");
  EXPECT_EQ(Bar(closed), kNoBar);
  EXPECT_EQ(folder_->Read("closed.png"), folder_->Read("never.png"));
}

TEST_F(BacklogScreen, AnEmptyHistoryOpensNothing) {
  config_.textSpeed = 0;
  WriteGame("script \"init.spt\"\nMessage \"\" \"\"\nWait 0 0\n");
  const ToolResult r = Play(40, "20f wheel 1; 25f key Prior");
  EXPECT_EQ(State(r), "2 Text") << r.out;
  EXPECT_EQ(Bar(r), kNoBar);
}

TEST_F(BacklogScreen, OnlyAnEntryWithAVoiceLightsAndAClickReplaysIt) {
  WriteVoice(200);
  WriteStory(3, 1);
  struct Case {
    const char* then;
    bool lit;  // row 1 or row 0 tinted blue
  };
  const Case cases[] = {{"move 400 180", true}, {"move 400 80", false}, {"move 700 570", false}};
  for (const Case& c : cases) {
    const ToolResult r = Play(90, OpenAfter(3, {c.then}), "--shot 90:hover.png");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<u8> shot = Shot("hover.png");
    EXPECT_EQ(Pixel(shot, 10, 180) != 0, c.lit) << c.then;
    EXPECT_EQ(Pixel(shot, 10, 80), 0u) << c.then << ": a row without a voice never lights";
  }
  // The lit return button.
  Play(90, OpenAfter(3, {"move 700 570"}), "--shot 90:button.png");
  EXPECT_EQ(Pixel(Shot("button.png"), 700, 570), Masked(kReturnLitColour));

  // The click on the voiced row plays the voice again; on the other rows,
  // and after a scroll (which clears the hover), nothing is heard.
  struct Heard {
    std::vector<std::string> then;
    bool voice;
  };
  const Heard heard[] = {{{"click 400 180"}, true},
                         {{"click 400 80"}, false},
                         {{"move 400 180", "key Up", "key Return"}, false},
                         {{"move 400 180", "key Return"}, true}};
  for (const Heard& h : heard) {
    const std::vector<i16> mix = Hear(120, OpenAfter(3, h.then));
    const u32 replayAt = 40 * 16 + 50;
    // The mix starts with the sound system, a little after the clock.
    EXPECT_LT(Loudness(mix, replayAt - 300, replayAt - 100), 1.0) << "the first playing is over";
    EXPECT_EQ(Loudness(mix, replayAt - 100, replayAt + 400) > 100.0, h.voice) << h.then.back();
  }
}

}  // namespace
