// The configuration screen played through tvn play: the ways in (F4, menu
// command 40026, the quick bar's button, the title's item) and back to where
// it came from, the music slider heard at once, the settings file written
// when it closes, and a page whose picture is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConfigPictures.h"
#include "GameFolder.h"
#include "RunTool.h"
#include "SoundFixtures.h"
#include "SystemPictures.h"
#include "app/ConfigRecord.h"
#include "platform/Codepage.h"
#include "platform/Font.h"

namespace {

constexpr u32 kRate = 44100;
class ConfigPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetDefaults();
    config_.textSpeed = 0;
    WritePictures();
    folder_->Write("bgm.ogg", OggOf(ToneClip(2, kRate, kRate * 5, 330.0)));
    ASSERT_EQ(folder_->WriteScripts("script \"init.spt\"\nPlayBgm \"bgm.ogg\"\nMessage \"\" \"設定の前\"\n"
                                    "Message \"\" \"設定の後\"\n"),
              "");
    WriteConfig();
  }
  void WritePictures(const std::vector<u32>& missing = {}) {
    folder_->MakeFolder("image");
    ASSERT_EQ(WriteConfigSystemPictures(folder_->Path("image/tvn_sys.pak"), missing), 1);
  }
  void WriteConfig() { ASSERT_EQ(folder_->WriteConfig(config_), 1); }
  ToolResult Play(int frames, const std::string& input, const std::string& more = "") {
    return RunTvn(folder_->Root(), "play --frames " + std::to_string(frames) + " --input '" + input + "' " + more);
  }
  ConfigRecord Written() const {
    ConfigRecord c;
    const std::vector<u8> bytes = folder_->Read("tvn_cnf.dat");
    c.FromBytes(bytes.data(), bytes.size());
    return c;
  }
  // The root mean square of the stereo mix between two times.
  double Loudness(u32 fromMs, u32 toMs) const {
    const std::vector<u8> wav = folder_->Read("out.wav");
    double sum = 0;
    size_t n = 0;
    for (size_t i = 44 + size_t(fromMs) * kRate / 1000 * 4;
         i + 1 < wav.size() && i < 44 + size_t(toMs) * kRate / 1000 * 4; i += 2, ++n) {
      const double s = double(i16(wav[i] | wav[i + 1] << 8));
      sum += s * s;
    }
    return n ? std::sqrt(sum / double(n)) : -1;
  }

  ConfigRecord config_;
  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};

TEST_F(ConfigPlay, EachWayInOpensTheScreenAndARightClickGoesBackToTheMessage) {
  const char* const ways[] = {"20f key F4", "20f menu 40026", "20f click 590 584"};
  for (const char* way : ways) {
    // While the screen is open the menu's items are off.
    const ToolResult open = Play(30, std::string(way) + "; 25f menu 40026");
    ASSERT_EQ(open.exitCode, 0) << open.out << open.err;
    EXPECT_EQ(OutputLine(open, "state:"), "state: 11 Config") << way << "\n" << open.out;
    EXPECT_NE(open.out.find("greyed"), std::string::npos) << open.out;
    EXPECT_EQ(open.out.find("box "), std::string::npos) << open.out;
    const ToolResult back = Play(40, std::string(way) + "; 30f rclick 400 300");
    EXPECT_EQ(OutputLine(back, "state:"), "state: 2 Text") << way << "\n" << back.out;
    EXPECT_EQ(OutputLine(back, "position:"), OutputLine(open, "position:")) << "the same message";
    EXPECT_EQ(back.out.find("box "), std::string::npos) << back.out;
    // Back at the message the menu's items are on again.
    const ToolResult again = Play(40, std::string(way) + "; 30f rclick 400 300; 35f menu 40026");
    EXPECT_EQ(OutputLine(again, "state:"), "state: 11 Config") << way << "\n" << again.out;
  }
  // Not during a wait for the script: F4 opens nothing before the message.
  ASSERT_EQ(folder_->WriteScripts("script \"init.spt\"\nWait 1 2000\nMessage \"\" \"あと\"\n"), "");
  const ToolResult waiting = Play(30, "20f key F4");
  EXPECT_EQ(OutputLine(waiting, "state:"), "state: 4 Wait") << waiting.out;
}

TEST_F(ConfigPlay, TheMusicSliderChangesTheLevelHeardAtOnceAndClosingWritesTheFile) {
  // Music at level 12 (0.4); the slider's right end sets 30 (1.0) at frame
  // 40, well before the screen closes at frame 90.
  const ToolResult r = Play(110,
                            "20f key F4; 30f move 480 24; 31f click 480 24; 38f move 328 200; 40f click 328 200; "
                            "41f up 328 200; 50f move 600 528; 52f click 600 528; 90f rclick 400 300",
                            "--audio out.wav");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  const double before = Loudness(100, 300), after = Loudness(900, 1400);  // past the clicks' sounds
  ASSERT_GT(before, 300);
  EXPECT_NEAR(after / before, 30.0 / 12.0, 0.1) << before << " " << after;
  // The file has the new level and the character voice set on the way.
  EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << r.out;
  const ConfigRecord written = Written();
  EXPECT_EQ(written.bgmLevel, 30);
  EXPECT_EQ(written.charVoiceLevel[6], (600 - 560) / 8);

  // Without a close the file keeps what it had.
  WriteConfig();
  const ToolResult open =
      Play(60, "20f key F4; 30f move 480 24; 31f click 480 24; 38f move 328 200; 40f click 328 200");
  ASSERT_EQ(open.exitCode, 0) << open.out << open.err;
  EXPECT_EQ(Written().bgmLevel, 12);
}

TEST_F(ConfigPlay, PageZeroSettingsAndTheOpacityReachTheFileWhenTheCloseButtonIsPressed) {
  const ToolResult r = Play(80,
                            "20f key F4; 25f move 580 112; 26f click 580 112; 30f move 480 528; 31f down 480 528; "
                            "32f move 700 300; 33f move 2000 300; 34f up 700 300; 40f move 700 576; 41f click 700 576");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << r.out;
  const ConfigRecord written = Written();
  EXPECT_EQ(written.textSpeed, 2);
  EXPECT_EQ(written.windowOpacity, (700 - 472) / 8) << "the move outside the window changed nothing";
}

TEST_F(ConfigPlay, FromTheTitleTheScreenGoesBackToTheTitleWithTheMenuOff) {
  ASSERT_EQ(folder_->WriteScripts("script \"init.spt\"\nSystem 0\nMessage \"\" \"おわり\"\n"), "");
  std::vector<std::vector<u8>> entries = ConfigSystemPictureEntries();
  // The title's pictures, small: its items are found by place.
  for (u32 i : {9u, 15u, 16u, 17u}) entries[i] = FlatLzssEntry(800, 600, 0x00203040u, 255);
  ASSERT_EQ(folder_->WriteSystemPictureEntries(entries), 1);
  const ToolResult open = Play(70, "45f move 100 244; 46f click 100 244");
  EXPECT_EQ(OutputLine(open, "state:"), "state: 11 Config") << open.out;
  const ToolResult back =
      Play(80, "45f move 100 244; 46f click 100 244; 60f move 700 576; 61f click 700 576; 70f menu 40026");
  EXPECT_EQ(OutputLine(back, "state:"), "state: 13 Title") << back.out;
  EXPECT_EQ(back.out.find("box "), std::string::npos) << back.out;
  EXPECT_NE(back.out.find("greyed"), std::string::npos) << "the menu stays off over the title\n" << back.out;
}

TEST_F(ConfigPlay, ASoundPageWithoutItsPictureClosesTheScreenWithTheDrawError) {
  WritePictures({26});
  const ToolResult r = Play(60, "20f key F4; 30f move 480 24; 31f click 480 24");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("DRAW:Config error"), std::string::npos) << r.out;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << r.out;
}

}  // namespace

namespace {

// The font button opens the game's font dialog: a face chosen there is the
// message font written when the screen closes; Cancel keeps the old one.
TEST_F(ConfigPlay, TheFaceChosenInTheFontDialogIsWrittenWhenTheScreenCloses) {
  const std::string input = "20f key F4; 25f move 716 440; 26f click 716 440; 40f move 700 576; 41f click 700 576";
  const ToolResult chosen = Play(80, input, "--answer 'font:IPAゴシック'");
  ASSERT_EQ(chosen.exitCode, 0) << chosen.out << chosen.err;
  EXPECT_NE(chosen.out.find("dialog \"Font\" -> font \"IPAゴシック\""), std::string::npos) << chosen.out;
  EXPECT_EQ(std::string(Written().fontFace), plat::Utf8ToCp932("IPAゴシック"));
  const std::string before = config_.fontFace;
  WriteConfig();
  const ToolResult cancelled = Play(80, input, "--answer cancel");
  ASSERT_EQ(cancelled.exitCode, 0) << cancelled.out << cancelled.err;
  EXPECT_EQ(std::string(Written().fontFace), before);
}

// A stored face that no installed face is called by (the default Windows
// face among them) opens the dialog on the face the messages are drawn with,
// so OK writes that face and not an empty one.
TEST_F(ConfigPlay, OkOverAFaceThatIsNotInstalledKeepsTheFaceTheMessagesUse) {
  const std::string input = "20f key F4; 25f move 716 440; 26f click 716 440; 40f move 700 576; 41f click 700 576";
  auto fileOf = [](const char* face) {
    plat::Font* font = plat::FontCreate(face, 24);
    const std::string path = plat::FontFilePath(font);
    plat::FontRelease(font);
    return path;
  };
  for (const std::string& stored : {std::string(DefaultFontFace()), plat::Utf8ToCp932("NoSuchFace")}) {
    std::memset(config_.fontFace, 0, sizeof config_.fontFace);
    std::memcpy(config_.fontFace, stored.data(), stored.size());
    WriteConfig();
    const ToolResult r = Play(80, input, "--answer yes");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::string written = Written().fontFace;
    ASSERT_FALSE(written.empty()) << plat::Cp932ToUtf8(stored) << "\n" << r.out;
    EXPECT_NE(r.out.find("  | chosen: " + plat::Cp932ToUtf8(written)), std::string::npos) << r.out;
    EXPECT_EQ(fileOf(written.c_str()), fileOf(stored.c_str())) << "the face drawn before and after";
  }
}

}  // namespace

namespace {

// A press on a control of the sound page: the pointer moves there first, the
// button is let go at once.
std::string Press(int frame, int x, int y) {
  const std::string at = std::to_string(x) + " " + std::to_string(y);
  return "; " + std::to_string(frame - 2) + "f move " + at + "; " + std::to_string(frame) + "f down " + at + "; " +
         std::to_string(frame + 1) + "f up " + at;
}
// Channel row j (0 master, 1 music, 2 effects, 3 voice): its on and off
// switches and a point of its slider at level L.
std::string SwitchOn(int frame, int j) { return Press(frame, 312, 80 + 88 * j); }
std::string SwitchOff(int frame, int j) { return Press(frame, 364, 80 + 88 * j); }
std::string Slider(int frame, int j, int level) { return Press(frame, 88 + 8 * level + 4, 112 + 88 * j); }
// F4, then the tab to the sound page.
constexpr const char* kSoundPage = "20f key F4; 30f move 480 24; 31f click 480 24";

// What the game core makes of each answer of the sound page: the volumes it
// sets (as they stand at the end of the run, the screen still open).
TEST_F(ConfigPlay, TheSoundPagesAnswersSetTheirVolumeOrSwitch) {
  struct Case {
    const char* what;
    std::string presses;
    const char* volumes;
  };
  const Case cases[] = {
      {"nothing pressed", "", "master 1.000 music 0.400 effects 1.000 voice 1.000"},
      {"master level 15", Slider(40, 0, 15), "master 0.500 music 0.400 effects 1.000 voice 1.000"},
      {"master level 0", Press(40, 88, 112), "master 0.000 music 0.400 effects 1.000 voice 1.000"},
      {"master off", SwitchOff(40, 0), "master 0.000 music 0.400 effects 1.000 voice 1.000"},
      {"master off, then on", SwitchOff(40, 0) + SwitchOn(50, 0), "master 1.000 music 0.400 effects 1.000 voice 1.000"},
      {"master off, then its slider", SwitchOff(40, 0) + Slider(50, 0, 6),
       "master 0.200 music 0.400 effects 1.000 voice 1.000"},
      {"music level 15", Slider(40, 1, 15), "master 1.000 music 0.500 effects 1.000 voice 1.000"},
      {"music off", SwitchOff(40, 1), "master 1.000 music 0.000 effects 1.000 voice 1.000"},
      {"music off, then on", SwitchOff(40, 1) + SwitchOn(50, 1), "master 1.000 music 0.400 effects 1.000 voice 1.000"},
      {"effects level 15", Slider(40, 2, 15), "master 1.000 music 0.400 effects 0.500 voice 1.000"},
      {"effects off", SwitchOff(40, 2), "master 1.000 music 0.400 effects 0.000 voice 1.000"},
      {"effects off, then on", SwitchOff(40, 2) + SwitchOn(50, 2),
       "master 1.000 music 0.400 effects 1.000 voice 1.000"},
      {"voice level 15", Slider(40, 3, 15), "master 1.000 music 0.400 effects 1.000 voice 0.500"},
      {"voice off", SwitchOff(40, 3), "master 1.000 music 0.400 effects 1.000 voice 0.000"},
      {"voice off, then on", SwitchOff(40, 3) + SwitchOn(50, 3), "master 1.000 music 0.400 effects 1.000 voice 1.000"},
      {"a character's level", Press(40, 600, 144), "master 1.000 music 0.400 effects 1.000 voice 1.000"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Play(70, kSoundPage + c.presses);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(OutputLine(r, "state:"), "state: 11 Config") << c.what << "\n" << r.out;
    EXPECT_EQ(OutputLine(r, "volumes:"), std::string("volumes: ") + c.volumes) << c.what << "\n" << r.out;
  }
}

// Restoring the defaults sets every volume from the default levels (the
// switches are not consulted); answered no, nothing changes.
TEST_F(ConfigPlay, RestoringTheDefaultsSetsTheDefaultVolumesOnlyWhenConfirmed) {
  config_.masterLevel = 15;
  config_.bgmLevel = 6;
  config_.seLevel = 3;
  config_.voiceLevel = 9;
  WriteConfig();
  struct Case {
    const char* answer;
    const char* dialog;
    const char* volumes;
  };
  const Case cases[] = {
      {"yes", "dialog \"RestoreDefaults\" -> yes", "master 1.000 music 0.400 effects 1.000 voice 1.000"},
      {"no", "dialog \"RestoreDefaults\" -> no", "master 0.500 music 0.200 effects 0.100 voice 0.300"},
  };
  for (const Case& c : cases) {
    const ToolResult r = Play(70, kSoundPage + Press(40, 400, 576), std::string("--answer ") + c.answer);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(c.dialog), std::string::npos) << r.out;
    EXPECT_EQ(OutputLine(r, "volumes:"), std::string("volumes: ") + c.volumes) << c.answer << "\n" << r.out;
  }
}

// The master switch off silences the music at once; the effects switch off
// silences the setting sound of every later press.
TEST_F(ConfigPlay, TheMasterOrEffectsSwitchOffIsHeardAsSilence) {
  const std::string voiceSlider = Press(70, 88 + 8 * 20 + 4, 376);  // plays the setting sound
  struct Case {
    const char* what;
    std::string presses;
    bool musicHeard;  // 1200..1600 ms
    bool clickHeard;  // the 50 ms after the press at 70f (the music is off by then)
  };
  const Case cases[] = {
      {"the music alone off", SwitchOff(40, 1) + voiceSlider, false, true},
      {"master off", SwitchOff(40, 0) + voiceSlider, false, false},
      {"effects and music off", SwitchOff(40, 2) + SwitchOff(55, 1) + voiceSlider, false, false},
      {"effects off", SwitchOff(40, 2), true, false},
  };
  for (const Case& c : cases) {
    const ToolResult r = Play(110, kSoundPage + c.presses, "--audio out.wav");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const double music = Loudness(1200, 1600), click = Loudness(70 * 16, 70 * 16 + 50);
    if (c.musicHeard) {
      EXPECT_GT(music, 300) << c.what;
    } else {
      EXPECT_LT(music, 1.0) << c.what;
    }
    if (c.clickHeard) {
      EXPECT_GT(click, 10) << c.what;
    } else if (!c.musicHeard) {
      EXPECT_LT(click, 1.0) << c.what;
    }
  }
}

}  // namespace
