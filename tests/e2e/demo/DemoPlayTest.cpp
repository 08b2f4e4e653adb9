// The demo game built into build/demo-game, played headless through `tvn play`:
// it runs without an error box, its pictures change as the story goes on, and
// a round ends with the end roll's credits; its music room, reached from the
// title's extras menu, plays a track.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunTool.h"
#include "Shots.h"
#include "TempDir.h"
#include "app/ConfigRecord.h"
#include "platform/Png.h"

namespace fs = std::filesystem;

namespace {

std::string DemoDir() { return TVN_DEMO_DIR; }

// The demo's end roll as drawn, beside the game folder: 0x00RRGGBB, rows
// top-down, 800 wide.
std::vector<u32> RollPicture(i32* height) {
  i32 w = 0;
  bool alpha = false;
  std::vector<u8> rgba;
  std::string error;
  const std::string path = (fs::path(DemoDir()).parent_path() / "demo-art/sys/27.png").string();
  EXPECT_EQ(plat::ReadPngRgba(path, &w, height, &rgba, &alpha, &error), 1) << path << ": " << error;
  EXPECT_EQ(w, 800);
  std::vector<u32> pixels;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    pixels.push_back(u32(rgba[i]) << 16 | u32(rgba[i + 1]) << 8 | rgba[i + 2]);
  return pixels;
}

// The roll's row at the top of the shot when the shot shows 600 rows of the
// roll at full strength, else -1.
i32 RollRowShown(const std::vector<u8>& shot, const std::vector<u32>& roll, i32 height) {
  auto shown = [&](size_t x, size_t y) {
    const u8* p = &shot[(y * 800 + x) * 4];
    return u32(p[0]) << 16 | u32(p[1]) << 8 | p[2];
  };
  if (shot.size() != 800u * 600u * 4 || roll.size() != size_t(height) * 800) return -1;
  for (i32 top = 0; top + 600 <= height; ++top) {
    bool same = true;
    for (size_t y = 0; y < 600 && same; ++y)
      for (size_t x = 0; x < 800 && same; ++x) same = shown(x, y) == roll[(size_t(top) + y) * 800 + x];
    if (same) return top;
  }
  return -1;
}

// A picture the demo was built from.
std::string ArtPicture(const std::string& name) {
  return (fs::path(DemoDir()).parent_path() / "demo-art" / name).string();
}

std::vector<u8> Shot(const std::string& path) {
  i32 w = 0, h = 0;
  bool alpha = false;
  std::vector<u8> rgba;
  std::string error;
  EXPECT_EQ(plat::ReadPngRgba(path, &w, &h, &rgba, &alpha, &error), 1) << path << ": " << error;
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  return rgba;
}

TEST(DemoPlay, PlaysTheStoryAndTheTourWithoutAnErrorBox) {
  ASSERT_TRUE(fs::exists(DemoDir() + "/tvn_spt.dat")) << "the demo game was not built";
  const TempDir folder("tvn-demo");
  const fs::path shots = folder.path();
  // The game writes its settings and read marks into its folder: play a copy,
  // so that the built folder stays as it was built.
  const fs::path game = shots / "game";
  fs::copy(DemoDir(), game, fs::copy_options::recursive);
  // A reader who clicks every 40 frames (about twice a second), and picks the
  // first choice with the keys (the text choices lie above the click). The
  // clicks fall in turn on the title screen's start item and on the first
  // panel of its start menu, so each time the demo comes back to its title
  // the reader starts the first opening again (the panel's click lies beside
  // the main menu's items); in the story any click reads on.
  std::string input;
  for (int f = 40; f < 3000; f += 40)
    input += std::to_string(f) + (f % 80 ? "f click 100 70;" : "f click 250 270;") + std::to_string(f + 20) +
             "f key Down;" + std::to_string(f + 21) + "f key Return;";
  std::string args = "play --frames 3000 --input '" + input + "'";
  const int frames[] = {100, 600, 1200, 1800, 2400, 2990};
  for (int f : frames) args += " --shot " + std::to_string(f) + ":" + (shots / (std::to_string(f) + ".png")).string();
  // The end roll lasts a little over 250 frames with these clicks, the first
  // 121 of them at full strength: a shot every 40 frames of the round's end
  // sees it.
  std::vector<int> rollFrames;
  for (int f = 1500; f < 2600; f += 40) rollFrames.push_back(f + 5);
  for (int f : rollFrames)
    args += " --shot " + std::to_string(f) + ":" + (shots / ("roll" + std::to_string(f) + ".png")).string();
  const ToolResult r = RunTvn(game.string(), args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("script: "), std::string::npos) << r.out;
  // Consecutive shots differ: the tour moves on.
  std::vector<u8> previous;
  for (int f : frames) {
    std::vector<u8> now = Shot((shots / (std::to_string(f) + ".png")).string());
    if (!previous.empty()) {
      EXPECT_TRUE(now != previous) << "frame " << f << " shows what the shot before it showed";
    }
    previous = std::move(now);
  }
  // The round ends with the credits: some shot shows the roll's rows whole.
  i32 height = 0;
  const std::vector<u32> roll = RollPicture(&height);
  i32 seen = -1;
  for (size_t i = 0; i < rollFrames.size() && seen < 0; ++i)
    seen = RollRowShown(Shot((shots / ("roll" + std::to_string(rollFrames[i]) + ".png")).string()), roll, height);
  EXPECT_GE(seen, 0) << "no shot between frames " << rollFrames.front() << " and " << rollFrames.back()
                     << " shows the end roll";
}

}  // namespace

namespace {

TEST(DemoPlay, TheWheelOpensTheBacklogOverTheStoryAndARightClickLeavesIt) {
  ASSERT_TRUE(fs::exists(DemoDir() + "/tvn_spt.dat")) << "the demo game was not built";
  const TempDir folder("tvn-demo-backlog");
  const fs::path game = fs::path(folder.path()) / "game";
  fs::copy(DemoDir(), game, fs::copy_options::recursive);
  // The title's start item and its first opening, a few pages in, then the
  // wheel turned up: the backlog with its bar.
  std::string input = "40f click 100 70; 80f click 144 270;";
  for (int f = 120; f <= 400; f += 40) input += std::to_string(f) + "f click 400 300;";
  const ToolResult open = RunTvn(game.string(), "play --frames 480 --input '" + input + "440f wheel 1'");
  EXPECT_EQ(open.exitCode, 0) << open.err;
  EXPECT_NE(open.out.find("state: 6 Backlog"), std::string::npos) << open.out;
  EXPECT_NE(open.out.find("scroll bar: 0.."), std::string::npos) << open.out;
  EXPECT_EQ(open.out.find("box "), std::string::npos) << open.out;
  const ToolResult back =
      RunTvn(game.string(), "play --frames 480 --input '" + input + "440f wheel 1; 460f rclick 400 300'");
  EXPECT_NE(back.out.find("state: 2 Text"), std::string::npos) << back.out;
  EXPECT_EQ(back.out.find("scroll bar:"), std::string::npos) << back.out;
}

TEST(DemoPlay, TheConfigurationPagesOpenFromTheTitleAndCloseBackToIt) {
  ASSERT_TRUE(fs::exists(DemoDir() + "/tvn_spt.dat")) << "the demo game was not built";
  const TempDir folder("tvn-demo");
  const fs::path shots = folder.path();
  const fs::path game = shots / "game";
  fs::copy(DemoDir(), game, fs::copy_options::recursive);
  // The title's configuration item, the tab to the sound page, a hover
  // there, and the close button.
  const std::string input =
      "60f move 100 244; 62f click 100 244; 90f move 480 24; 92f click 480 24; 100f move 310 80; "
      "120f move 720 576; 122f click 720 576";
  std::string args = "play --frames 140 --input '" + input + "'";
  const int frames[] = {50, 85, 110, 135};
  for (int f : frames)
    args += " --shot " + std::to_string(f) + ":" + (shots / (std::to_string(f) + ".png")).string();
  const ToolResult r = RunTvn(game.string(), args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("state: 13 Title"), std::string::npos) << r.out;
  // Each shot against the demo's own pictures: the title backdrop, then
  // page 0 and page 1 of the configuration (their settings drawn over them),
  // then the title again.
  ::Shot seen[4], backdrop, page0, page1;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(ReadShot((shots / (std::to_string(frames[i]) + ".png")).string(), &seen[i]), 1);
  ASSERT_EQ(ReadShot(ArtPicture("sys/15.png"), &backdrop), 1);
  ASSERT_EQ(ReadShot(ArtPicture("sys/25.png"), &page0), 1);
  ASSERT_EQ(ReadShot(ArtPicture("sys/26.png"), &page1), 1);
  auto share = [](const ::Shot& a, const ::Shot& b) { return SameShare(a, b, 0, 0, 800, 600); };
  EXPECT_EQ(share(seen[0], backdrop), 1.0) << "the title's main menu, nothing lit";
  EXPECT_GT(share(seen[1], page0), 0.9) << "page 0";
  EXPECT_GT(share(seen[1], page0), share(seen[1], page1) + 0.1) << "page 0";
  EXPECT_GT(share(seen[2], page1), 0.75) << "page 1";
  EXPECT_GT(share(seen[2], page1), share(seen[2], page0) + 0.1) << "page 1";
  EXPECT_EQ(share(seen[3], seen[0]), 1.0) << "back on the title as it was";
}

TEST(DemoPlay, TheMusicRoomOpensFromTheTitlesExtrasMenuAndPlaysATrack) {
  ASSERT_TRUE(fs::exists(DemoDir() + "/tvn_spt.dat")) << "the demo game was not built";
  const TempDir folder("tvn-demo");
  const fs::path game = fs::path(folder.path()) / "game";
  fs::copy(DemoDir(), game, fs::copy_options::recursive);
  // Extras, then the music room; once its fade-in is over, the first row.
  const std::string input =
      "45f click 60 190; 70f move 200 244; 72f click 200 244; 150f move 564 60; "
      "152f click 564 60";
  // No system sounds: what is heard is the music.
  ConfigRecord config;
  config.SetDefaults();
  config.seOn = 0;
  std::vector<u8> settings(ConfigRecord::kFileSize);
  config.ToBytes(settings.data());
  std::ofstream((game / "tvn_cnf.dat").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(settings.data()), std::streamsize(settings.size()));
  const std::string wav = (fs::path(folder.path()) / "out.wav").string();
  const ToolResult r = RunTvn(game.string(), "play --frames 260 --input '" + input + "' --audio " + wav);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("state: 14 Bgm"), std::string::npos) << r.out;
  std::vector<u8> bytes;
  std::ifstream in(wav, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  // 44,100 Hz 16-bit stereo after a 44-byte header: silence until the click
  // on the row at 152f, then the track in every stretch of 10 frames.
  auto heard = [&](int fromFrame, int toFrame) {
    const size_t a = 44 + size_t(fromFrame * 16) * 441 / 10 * 4, b = 44 + size_t(toFrame * 16) * 441 / 10 * 4;
    bool any = false;
    for (size_t i = a; i + 1 < bytes.size() && i < b && !any; i += 2) any = i16(bytes[i] | bytes[i + 1] << 8) != 0;
    return any;
  };
  ASSERT_GE(bytes.size(), 44 + size_t(250 * 16) * 441 / 10 * 4);
  EXPECT_FALSE(heard(0, 150)) << "nothing plays before the row is clicked";
  for (int f = 155; f < 250; f += 10) EXPECT_TRUE(heard(f, f + 10)) << "the track plays at frame " << f;
}

}  // namespace
