// The demo game built into build/demo-game, played headless through `tvn play`:
// it runs without an error box, and its pictures change as the story goes on;
// its music room, reached from the title's extras menu, plays a track.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunTool.h"
#include "TempDir.h"
#include "platform/Png.h"

namespace fs = std::filesystem;

namespace {

std::string DemoDir() { return TVN_DEMO_DIR; }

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
  // the reader starts the first opening again; in the story any click reads
  // on.
  std::string input;
  for (int f = 40; f < 3000; f += 40)
    input += std::to_string(f) + (f % 80 ? "f click 100 70;" : "f click 144 270;") + std::to_string(f + 20) +
             "f key Down;" + std::to_string(f + 21) + "f key Return;";
  std::string args = "play --frames 3000 --input '" + input + "'";
  const int frames[] = {100, 600, 1200, 1800, 2400, 2990};
  for (int f : frames) args += " --shot " + std::to_string(f) + ":" + (shots / (std::to_string(f) + ".png")).string();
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
  const std::string wav = (fs::path(folder.path()) / "out.wav").string();
  const ToolResult r = RunTvn(game.string(), "play --frames 260 --input '" + input + "' --audio " + wav);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("state: 14 Bgm"), std::string::npos) << r.out;
  std::vector<u8> bytes;
  std::ifstream in(wav, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  // 44,100 Hz 16-bit stereo after a 44-byte header: something is heard after the click.
  const size_t from = 44 + size_t(155 * 16) * 441 / 10 * 4;
  ASSERT_LT(from, bytes.size());
  bool heard = false;
  for (size_t i = from; i + 1 < bytes.size() && !heard; i += 2) heard = i16(bytes[i] | bytes[i + 1] << 8) != 0;
  EXPECT_TRUE(heard) << "the track plays";
}

}  // namespace
