// The title screen played through tvn play: a script opens it with System 0,
// the main menu leads to the start menu, and a start choice comes back to
// the script right after its System command with the choice in local flag 0;
// the hover and click sounds, the quit item, and the gallery items whose
// screens cannot open yet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "RunTool.h"
#include "Shots.h"
#include "TitlePictures.h"
#include "app/ConfigRecord.h"

namespace {

// Each branch shows a message of its own; the command after System records
// what it found in flag 0.
constexpr const char* kScript = R"(script "init.spt"
Calc L[0] = 7
System 0
Calc L[1] = L[0] + 10
If L[0] == 0
  Message "" "一つ目"
EndIf
If L[0] == 1
  Message "" "二つ目"
EndIf
If L[0] == 2
  Message "" "三つ目"
EndIf
Message "" "おわり"
)";

// Item centres. The main menu: start, extras, quit; the extras menu's
// character composer; the start menu's three panels.
constexpr const char* kStartItem = "100 70";
constexpr const char* kExtrasItem = "60 190";
constexpr const char* kQuitItem = "60 300";
constexpr const char* kComposerItem = "100 190";
const char* const kPanels[] = {"144 270", "400 270", "656 270"};

class TitlePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetDefaults();
    config_.textSpeed = 0;
    folder_->MakeFolder("image");
    ASSERT_EQ(WriteTitleSystemPictures(folder_->Path("image/tvn_sys.pak")), 1);
    ASSERT_EQ(folder_->WriteScripts(kScript), "");
    WriteConfig();
  }
  void WriteConfig() {
    std::vector<u8> bytes(ConfigRecord::kFileSize);
    config_.ToBytes(bytes.data());
    folder_->Write("tvn_cnf.dat", bytes);
  }
  ToolResult Play(int frames, const std::string& input, const std::string& more = "") {
    return RunTvn(folder_->Root(), "play --frames " + std::to_string(frames) + " --input '" + input + "' " + more);
  }
  // The main menu at 45f (the fade-in is over), the start item clicked at
  // 50f, the start menu from about 85f.
  static std::string ToStartMenu() { return std::string("45f move ") + kStartItem + "; 50f click " + kStartItem; }

  // A pixel of a shot in the game folder, 0x00RRGGBB.
  u32 ShotPixel(const std::string& file, i32 x, i32 y) const { return ::ShotPixel(folder_->Path(file), x, y); }

  ConfigRecord config_;
  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};

TEST_F(TitlePlay, AStartChoiceReachesItsOwnFirstMessageWithTheChoiceInFlagZero) {
  const char* const flags[] = {"[1]=10", "[0]=1 [1]=11", "[0]=2 [1]=12"};
  std::string positions[3];
  for (int i = 0; i < 3; ++i) {
    const ToolResult r = Play(180, ToStartMenu() + "; 100f click " + kPanels[i] + "; 170f menu 40010");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
    EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << "choice " << i << "\n" << r.out;
    EXPECT_EQ(OutputLine(r, "script:"), "script: init.spt") << r.out;
    // Flag 1 shows that the command after System ran, after the choice.
    EXPECT_EQ(OutputLine(r, "local flags changed:"), std::string("local flags changed: ") + flags[i]) << r.out;
    positions[i] = OutputLine(r, "position:");
    // The title turned the menu off, and leaving it does not turn it on.
    EXPECT_NE(r.out.find("greyed"), std::string::npos) << r.out;
  }
  EXPECT_NE(positions[0], positions[1]);
  EXPECT_NE(positions[1], positions[2]);
  EXPECT_NE(positions[0], positions[2]);

  // Until the choice fade is over the title stays.
  const ToolResult early = Play(110, ToStartMenu() + "; 100f click " + kPanels[1]);
  EXPECT_EQ(OutputLine(early, "state:"), "state: 13 Title") << early.out;
  EXPECT_EQ(OutputLine(early, "local flags changed:"), "local flags changed: [0]=7") << early.out;
}

TEST_F(TitlePlay, ClicksSkipTheFadesButNotTheChoiceFade) {
  // The fade-in, the dissolve to the start backdrop and the start menu's
  // opening each end at the frame after a click.
  const std::string input =
      "3f click 700 500; 6f move 100 70; 8f click 100 70; 10f click 700 500; 12f click 700 500; "
      "15f click 400 270";
  const ToolResult waiting = Play(40, input);
  EXPECT_EQ(OutputLine(waiting, "state:"), "state: 13 Title") << waiting.out;
  const ToolResult done = Play(60, input);
  EXPECT_EQ(OutputLine(done, "state:"), "state: 2 Text") << done.out;
  EXPECT_EQ(OutputLine(done, "local flags changed:"), "local flags changed: [0]=1 [1]=11") << done.out;
}

TEST_F(TitlePlay, TheMenusShowTheirPicturesAndTheHoveredItemLit) {
  const ToolResult r =
      Play(100, ToStartMenu(), "--shot 2:fading.png --shot 44:menu.png --shot 48:lit.png --shot 95:start.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Fading in: the backdrop over black, neither yet.
  const u32 fading = ShotPixel("fading.png", 700, 500);
  for (int shift = 0; shift < 24; shift += 8) {
    EXPECT_GT(fading >> shift & 0xFF, 0u) << std::hex << fading;
    EXPECT_LT(fading >> shift & 0xFF, kTitleBackdropColour >> shift & 0xFF) << std::hex << fading;
  }
  // The main menu: the backdrop, nothing lit.
  EXPECT_EQ(ShotPixel("menu.png", 100, 70), kTitleBackdropColour);
  EXPECT_EQ(ShotPixel("menu.png", 700, 500), kTitleBackdropColour);
  // The pointer on the start item {24, 48, 232, 104}: that item lit, corner
  // to corner, the load item below it plain.
  EXPECT_EQ(ShotPixel("lit.png", 100, 70), TitleLitColour(0, 0));
  EXPECT_EQ(ShotPixel("lit.png", 24, 48), TitleLitColour(0, 0));
  EXPECT_EQ(ShotPixel("lit.png", 231, 103), TitleLitColour(0, 0));
  EXPECT_EQ(ShotPixel("lit.png", 100, 130), kTitleBackdropColour);
  EXPECT_EQ(ShotPixel("lit.png", 700, 500), kTitleBackdropColour);
  // The start menu's own picture.
  EXPECT_EQ(ShotPixel("start.png", 5, 5), kTitleStartMenuColour);
}

double Loudness(const std::vector<u8>& wav, u32 fromMs, u32 toMs) {
  // 44-byte header, 44,100 Hz 16-bit stereo.
  double sum = 0;
  size_t n = 0;
  for (size_t i = 44 + size_t(fromMs) * 441 / 10 * 4; i + 1 < wav.size() && i < 44 + size_t(toMs) * 441 / 10 * 4;
       i += 2, ++n) {
    const double s = double(i16(wav[i] | wav[i + 1] << 8));
    sum += s * s;
  }
  return n ? std::sqrt(sum / double(n)) : -1;
}

TEST_F(TitlePlay, HoverAndClickSoundsPlayWhenSoundEffectsAreOn) {
  struct Case {
    const char* input;
    i32 seOn;
    u32 frame;  // of the event that may sound; the tones last 50 ms
    bool heard;
  };
  const Case cases[] = {
      {"45f move 100 70", 1, 45, true},                    // onto an item: system sound 1
      {"45f move 600 500", 1, 45, false},                  // onto nothing
      {"45f click 700 500", 1, 45, false},                 // a click on nothing
      {"45f move 100 70", 0, 45, false},                   // sound effects off
      {"40f move 100 70; 50f click 100 70", 1, 50, true},  // the click: system sound 0
  };
  for (const Case& c : cases) {
    config_.seOn = c.seOn;
    WriteConfig();
    const ToolResult r = Play(70, c.input, "--audio out.wav");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const double loud = Loudness(folder_->Read("out.wav"), c.frame * 16, c.frame * 16 + 60);
    if (c.heard) {
      EXPECT_GT(loud, 10.0) << c.input;
    } else {
      EXPECT_LT(loud, 1.0) << c.input << " seOn " << c.seOn;
    }
  }
}

TEST_F(TitlePlay, TheQuitItemEndsTheProgramWithoutAQuestion) {
  config_.confirmExit = 1;
  WriteConfig();
  const ToolResult r = Play(200, std::string("45f click ") + kQuitItem);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_NE(OutputLine(r, "stopped:").find("quit"), std::string::npos) << r.out;
  // Not before its fade to black is over.
  const ToolResult fading = Play(70, std::string("45f click ") + kQuitItem);
  EXPECT_EQ(OutputLine(fading, "state:"), "state: 13 Title") << fading.out;
}

// This game folder has none of the composer's pictures: it opens, its first
// draw fails and closes it, and the script goes on after its title command.
TEST_F(TitlePlay, AGalleryWithoutItsPicturesClosesAndTheScriptGoesOnAfterItsTitleCommand) {
  const ToolResult r = Play(
      160, std::string("45f click ") + kExtrasItem + "; 80f move " + kComposerItem + "; 82f click " + kComposerItem);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("| DRAW:CharaMode error"), std::string::npos) << r.out;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << r.out;
  EXPECT_EQ(OutputLine(r, "local flags changed:"), "local flags changed: [0]=7 [1]=17") << r.out;
}

}  // namespace
