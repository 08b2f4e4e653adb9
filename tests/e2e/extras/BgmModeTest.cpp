// The music room played through tvn play, reached from the title's extras
// menu: a track chosen at the slider's level is heard at that level, ends by
// itself (the play button loses its playing mark), and the volumes are the
// configuration's again once the room has closed back to the title; a room
// that cannot open, or a group whose page cannot be loaded, shows its error
// and gives back what it found; a slider held into the fade-out does not
// drag on the next visit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BgmRoomPictures.h"
#include "GameFolder.h"
#include "RunTool.h"
#include "Shots.h"
#include "SoundFixtures.h"
#include "app/ConfigRecord.h"

namespace {

constexpr u32 kRate = 44100;
constexpr i32 kTrackLevel = 10000;  // the track's constant sample value
constexpr u32 kTrackMs = 4000;      // longer than a half of the music buffer

constexpr const char* kScript = R"(script "init.spt"
System 0
Message "" "おわり"
)";

// From the title's main menu into the extras menu and onto the music room
// item at `frame`; the room runs from about 40 frames later.
std::string ToRoom(int frame) {
  return std::to_string(frame) + "f move 200 244; " + std::to_string(frame + 2) + "f click 200 244";
}
constexpr const char* kToExtras = "45f click 60 190; ";

class BgmRoomPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_->MakeFolder("image");
    ASSERT_EQ(folder_->WriteScripts(kScript), "");
    // Master 0.5 and music 0.4 from the configuration; no system sounds in
    // the recording.
    ConfigRecord config;
    config.SetDefaults();
    config.textSpeed = 0;
    config.masterLevel = 15;
    config.bgmLevel = 12;
    config.seOn = 0;
    ASSERT_EQ(folder_->WriteConfig(config), 1);
    PcmClip track;
    track.channels = 2;
    track.rate = kRate;
    track.samples.assign(size_t(2) * kRate * kTrackMs / 1000, i16(kTrackLevel));
    folder_->Write("sound/select00_00.ogg", OggOf(track));
  }
  void WritePictures(const std::vector<u32>& missing = {}) {
    ASSERT_EQ(WriteBgmRoomSystemPictures(folder_->Path("image/tvn_sys.pak"), missing), 1);
  }
  ToolResult Play(int frames, const std::string& input, const std::string& more = "") {
    return RunTvn(folder_->Root(),
                  "play --frames " + std::to_string(frames) + " --input '" + input + "' --audio out.wav " + more);
  }
  // The left side of the recording.
  std::vector<i16> Left() const {
    const std::vector<u8> wav = folder_->Read("out.wav");
    std::vector<i16> left;
    for (size_t i = 44; i + 3 < wav.size(); i += 4) left.push_back(i16(wav[i] | wav[i + 1] << 8));
    return left;
  }
  // A pixel of a shot in the game folder, 0x00RRGGBB.
  u32 ShotPixel(const std::string& file, i32 x, i32 y) const { return ::ShotPixel(folder_->Path(file), x, y); }

  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};

TEST_F(BgmRoomPlay, ATrackPlaysAtTheRoomsLevelEndsByItselfAndTheVolumesComeBack) {
  WritePictures();
  // The first row played at level 25; then the slider held at level 15
  // (0.6), dragged past the window's left edge (level 0) and back, released;
  // the room closes with a right click once the track is over.
  const std::string input = std::string(kToExtras) + ToRoom(70) +
                            "; 150f move 564 60; 152f click 564 60; 200f move 536 572; 202f down 536 572; "
                            "230f move -40 572; 260f move 536 572; 262f up 536 572; 450f rclick 400 300";
  const ToolResult r = Play(540, input, "--shot 300:playing.png --shot 440:ended.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 13 Title") << "back on the title's extras menu\n" << r.out;
  EXPECT_EQ(OutputLine(r, "volumes:"), "volumes: master 0.500 music 0.400 effects 0.000 voice 1.000") << r.out;

  // Heard at the room's levels with the master at full.
  const std::vector<i16> left = Left();
  const size_t start = std::find_if(left.begin(), left.end(), [](i16 s) { return s != 0; }) - left.begin();
  ASSERT_LT(start, left.size()) << "nothing was heard";
  const double startMs = double(start) * 1000 / kRate;
  EXPECT_NEAR(startMs, 152 * 16, 40) << "the music starts with the click on the row";
  // The mean of the samples between two times of the virtual clock.
  auto meanAt = [&](double fromMs, double toMs) {
    double sum = 0;
    const size_t a = size_t(fromMs * kRate / 1000), b = size_t(toMs * kRate / 1000);
    for (size_t i = a; i < b && i < left.size(); ++i) sum += left[i];
    return sum / double(b - a);
  };
  const struct {
    int fromFrame, toFrame;
    double level;
    const char* what;
  } spans[] = {
      {154, 198, 1.0, "level 25"},
      {205, 228, 0.6, "the slider pressed at level 15"},
      {233, 258, 0.0, "dragged left of the window: level 0"},
      {263, 300, 0.6, "back at level 15"},
      {330, 395, 0.6, "past the first half of the buffer"},
  };
  for (const auto& s : spans)
    EXPECT_NEAR(meanAt(s.fromFrame * 16.0, s.toFrame * 16.0), kTrackLevel * s.level, 200) << s.what;
  // Once over, nothing more: the room does not start it again.
  const size_t after = start + size_t(kTrackMs + 50) * kRate / 1000;
  ASSERT_LT(after, left.size());
  EXPECT_TRUE(std::all_of(left.begin() + after, left.end(), [](i16 s) { return s == 0; }));

  // The play button: in its playing form while the track plays, plain once
  // it has ended by itself; the first row stays marked.
  EXPECT_EQ(ShotPixel("playing.png", 296, 572), kBgmPlayingColour);
  EXPECT_EQ(ShotPixel("ended.png", 296, 572), BgmPageColour(0));
  EXPECT_EQ(ShotPixel("ended.png", 700, 60), BgmMarkedRowColour(0));
  EXPECT_NE(ShotPixel("ended.png", 530, 572), BgmPageColour(0)) << "the bar up to level 15";
  EXPECT_EQ(ShotPixel("ended.png", 540, 572), BgmPageColour(0)) << "and no further";
}

TEST_F(BgmRoomPlay, ARoomThatCannotOpenShowsItsErrorAndGivesBackTheVolumes) {
  WritePictures({18});  // the parts sheet, loaded before the volumes change
  const ToolResult r = Play(200, std::string(kToExtras) + ToRoom(70));
  EXPECT_NE(r.out.find("DRAW:Bgm error"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("MainFlag[14]"), std::string::npos) << r.out;
  // Closed back to the script after its title command.
  EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << r.out;
  EXPECT_EQ(OutputLine(r, "volumes:"), "volumes: master 0.500 music 0.400 effects 0.000 voice 1.000") << r.out;
}

TEST_F(BgmRoomPlay, AGroupWhosePageCannotBeLoadedShowsTheErrorNotTheOldPage) {
  WritePictures({20});  // group 1's page
  // Group 0's page shown, then the button of group 1 clicked.
  const std::string input = std::string(kToExtras) + ToRoom(70) + "; 150f move 200 150; 152f click 200 150";
  const ToolResult r = Play(240, input, "--shot 140:group0.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(ShotPixel("group0.png", 700, 300), BgmPageColour(0)) << "the room ran on group 0's page";
  EXPECT_NE(r.out.find("DRAW:Bgm error"), std::string::npos) << r.out;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << "the room closed\n" << r.out;
  EXPECT_EQ(OutputLine(r, "volumes:"), "volumes: master 0.500 music 0.400 effects 0.000 voice 1.000") << r.out;
}

TEST_F(BgmRoomPlay, ASliderHeldIntoTheFadeOutDoesNotDragOnTheNextVisit) {
  WritePictures();
  // The slider pressed, then a right click closes the room before the
  // release; on the next visit a click on the first row plays it.
  const std::string input = std::string(kToExtras) + ToRoom(70) +
                            "; 150f move 536 572; 152f down 536 572; 156f rclick 500 300; 160f up 500 300; " +
                            ToRoom(240) + "; 330f move 564 60; 332f click 564 60";
  const ToolResult r = Play(400, input);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 14 Bgm") << r.out;
  const std::vector<i16> left = Left();
  const size_t from = size_t(340 * 16) * kRate / 1000;
  ASSERT_LT(from, left.size());
  EXPECT_TRUE(std::any_of(left.begin() + from, left.end(), [](i16 s) { return s != 0; })) << "the row played";
}

// The second row's track file is missing: its click stops the music that
// played, the first row stays marked, and the play button loses its playing
// form.
TEST_F(BgmRoomPlay, ARowWhoseTrackFileIsMissingStopsTheMusicAndKeepsTheMark) {
  WritePictures();
  ASSERT_FALSE(folder_->Exists("sound/select00_01.ogg"));
  const std::string input = std::string(kToExtras) + ToRoom(70) +
                            "; 150f move 564 60; 152f click 564 60; 200f move 564 100; 202f click 564 100; "
                            "220f move 400 10";
  const ToolResult r = Play(260, input, "--shot 190:playing.png --shot 250:after.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_EQ(OutputLine(r, "state:"), "state: 14 Bgm") << r.out;
  const std::vector<i16> left = Left();
  auto heard = [&](int fromFrame, int toFrame) {
    const size_t a = size_t(fromFrame * 16) * kRate / 1000, b = size_t(toFrame * 16) * kRate / 1000;
    return b <= left.size() && std::any_of(left.begin() + a, left.begin() + b, [](i16 s) { return s != 0; });
  };
  ASSERT_GE(left.size(), size_t(258 * 16) * kRate / 1000);
  EXPECT_TRUE(heard(160, 198)) << "the first row plays";
  EXPECT_FALSE(heard(206, 258)) << "the click on the second row stopped it";
  EXPECT_EQ(ShotPixel("playing.png", 296, 572), kBgmPlayingColour);
  EXPECT_EQ(ShotPixel("after.png", 296, 572), BgmPageColour(0));
  EXPECT_EQ(ShotPixel("after.png", 700, 60), BgmMarkedRowColour(0));
  EXPECT_EQ(ShotPixel("after.png", 700, 100), BgmPageColour(0)) << "the second row is not marked";
}

}  // namespace
