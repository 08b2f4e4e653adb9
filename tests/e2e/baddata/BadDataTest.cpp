// The demo game played through `tvn play` with one of its files truncated,
// zeroed or with bits flipped. Every run ends the program's own way (an error
// box, a start-up failure, or the frames running out), never by a crash, a
// sanitizer report or a hang, and the settings and global-flag files are
// whole afterwards: of their sizes, the flags with a valid key and checksum,
// and no temporary file left beside them. The files that only the story
// reads are played through the story, and each damaged run must differ from
// the undamaged one, so that the damage is known to have been met.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/ConfigRecord.h"
#include "app/Game.h"

namespace fs = std::filesystem;

namespace {

std::string DemoDir() { return TVN_DEMO_DIR; }

std::vector<u8> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::vector<u8>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutU32(std::vector<u8>* out, u32 v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<u8>(v >> (8 * i)));
}

u32 GetU32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

// A valid global-flag file with flag i = 3 * i.
std::vector<u8> GlobalFlagFile() {
  std::vector<u8> out;
  PutU32(&out, kGlobalFlagsKey);
  u32 sum = 0;
  for (int i = 0; i < kFlagCount; ++i) sum += static_cast<u32>(3 * i) & 0xFFu;
  PutU32(&out, sum);
  for (int i = 0; i < kFlagCount; ++i) PutU32(&out, static_cast<u32>(3 * i) ^ kGlobalFlagsKey);
  return out;
}

bool GlobalFlagFileValid(const std::vector<u8>& file) {
  if (file.size() != kGlobalFlagsFileSize || GetU32(file.data()) != kGlobalFlagsKey) return false;
  u32 sum = 0;
  for (int i = 0; i < kFlagCount; ++i) sum += (GetU32(file.data() + 8 + 4 * i) ^ kGlobalFlagsKey) & 0xFFu;
  return sum == GetU32(file.data() + 4);
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

enum class Damage { Truncate, Zero, Flip };

struct Variant {
  Damage damage;
  double keep;  // Truncate: the fraction kept; Flip: the seed
};

// Bits flipped: a few in the first 64 bytes (headers, tables) and more spread
// over the file, from a small generator seeded per variant.
void FlipBits(std::vector<u8>* bytes, u32 seed) {
  if (bytes->empty()) return;
  u32 state = seed * 2654435761u + 1;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  const size_t head = std::min<size_t>(64, bytes->size());
  for (int i = 0; i < 4; ++i) (*bytes)[next() % head] ^= static_cast<u8>(1u << (next() % 8));
  for (int i = 0; i < 12; ++i) (*bytes)[next() % bytes->size()] ^= static_cast<u8>(1u << (next() % 8));
}

std::string Describe(const std::string& file, const Variant& v) {
  switch (v.damage) {
    case Damage::Truncate:
      return file + " truncated to " + std::to_string(static_cast<int>(v.keep * 100)) + "%";
    case Damage::Zero:
      return file + " zeroed";
    case Damage::Flip:
      return file + " with bits flipped (seed " + std::to_string(static_cast<int>(v.keep)) + ")";
  }
  return file;
}

struct PlayResult {
  int exitCode = -1;
  int signal = 0;
  std::string out;
  std::string err;
  std::vector<u8> recorded;  // a story run: what was heard, then the frames' files
};

// The output without its "shot" lines (which name the files).
std::string WithoutShots(const std::string& out) {
  std::string kept;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = std::min(out.find('\n', at), out.size());
    if (out.compare(at, 5, "shot ") != 0) kept.append(out, at, end + 1 - at);
    at = end + 1;
  }
  return kept;
}

// What a run is played to.
enum class Reader {
  // Clicks every 40 frames and picks choices with the keys, 600 frames (on
  // the title, the clicks fall on nothing).
  Clicks,
  // The same through the title's start item and first opening, 900 frames:
  // the story's music, effects, voices, sprites, both kinds of choice and
  // the night's rule transition.
  Story,
};

// tvn play by the reader, after `more` events; killed after two minutes (a
// hang). A story run also records what was heard and three frames, into the
// folder beside the game.
PlayResult Play(const fs::path& game, const std::string& more = "", Reader reader = Reader::Clicks) {
  const int frames = reader == Reader::Story ? 900 : 600;
  std::string input = more;
  for (int f = 40; f < frames; f += 40) {
    const char* click = reader == Reader::Clicks || f % 80 ? "400 300" : "250 270";
    if (reader == Reader::Story && f % 80) click = "100 70";
    input += std::to_string(f) + "f click " + click + ";" + std::to_string(f + 20) + "f key Down;" +
             std::to_string(f + 21) + "f key Return;";
  }
  std::string record;
  if (reader == Reader::Story) {
    const fs::path dir = game.parent_path();
    record = " --audio '" + (dir / "out.wav").string() + "'";
    for (int f : {300, 600, 899})
      record += " --shot " + std::to_string(f) + ":'" + (dir / (std::to_string(f) + ".png")).string() + "'";
  }
  const fs::path out = game.parent_path() / "out.txt", err = game.parent_path() / "err.txt";
  const std::string command = "cd '" + game.string() + "' && timeout -k 5 120 '" TVN_EXE "' play --frames " +
                              std::to_string(frames) + " --input '" + input + "'" + record + " >'" + out.string() +
                              "' 2>'" + err.string() + "' </dev/null";
  const int raw = std::system(command.c_str());
  PlayResult r;
  if (WIFEXITED(raw)) {
    r.exitCode = WEXITSTATUS(raw);
    if (r.exitCode > 128) r.signal = r.exitCode - 128;  // the shell reports a signal so
  } else if (WIFSIGNALED(raw)) {
    r.signal = WTERMSIG(raw);
  }
  const std::vector<u8> o = ReadAll(out), e = ReadAll(err);
  r.out.assign(o.begin(), o.end());
  r.err.assign(e.begin(), e.end());
  if (reader == Reader::Story) {
    r.recorded = ReadAll(game.parent_path() / "out.wav");
    for (int f : {300, 600, 899}) {
      const std::vector<u8> shot = ReadAll(game.parent_path() / (std::to_string(f) + ".png"));
      r.recorded.insert(r.recorded.end(), shot.begin(), shot.end());
    }
  }
  return r;
}

class BadData : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(DemoDir() + "/tvn_spt.dat")) << "the demo game was not built";
    base_ = fs::temp_directory_path() / ("tvn-baddata-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base_);
    fs::create_directories(base_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  // A copy of the demo in folder `name`, with settings, buttons and global
  // flags of its own.
  fs::path CopyGame(const std::string& name) const {
    const fs::path game = base_ / name / "game";
    fs::create_directories(game.parent_path());
    fs::copy(DemoDir(), game, fs::copy_options::recursive);
    fs::create_directories(game / "save");
    ConfigRecord config;
    config.SetDefaults();
    std::vector<u8> configBytes(ConfigRecord::kFileSize);
    config.ToBytes(configBytes.data());
    WriteAll(game / "tvn_cnf.dat", configBytes);
    ButtonAssignment buttons;
    buttons.SetDefaults();
    WriteAll(game / "tvn_btn.dat", std::vector<u8>(buttons.function, buttons.function + kQuickBarButtonCount));
    WriteAll(game / "save" / "tvn_glb.dat", GlobalFlagFile());
    return game;
  }

  // Plays a copy of the demo with `file` damaged each way; `essential` files
  // must stop start-up when truncated or zeroed. A file the story reads is
  // played with the story reader, and each damaged run must show that the
  // damage was reached: an error box, or output, sound or frames other than
  // those of the undamaged run.
  void PlayDamaged(const std::string& file, const std::vector<Variant>& variants, bool essential,
                   Reader reader = Reader::Clicks) {
    PlayResult undamaged;
    if (reader == Reader::Story) {
      undamaged = Play(CopyGame("undamaged"), "", reader);
      ASSERT_EQ(undamaged.exitCode, 0) << undamaged.out << undamaged.err;
      ASSERT_EQ(undamaged.out.find("box "), std::string::npos) << undamaged.out;
    }
    for (size_t k = 0; k < variants.size(); ++k) {
      const Variant& v = variants[k];
      const std::string what = Describe(file, v);
      SCOPED_TRACE(what);
      const fs::path game = CopyGame(std::to_string(k));

      std::vector<u8> bytes = ReadAll(game / file);
      ASSERT_FALSE(bytes.empty());
      switch (v.damage) {
        case Damage::Truncate:
          bytes.resize(static_cast<size_t>(bytes.size() * v.keep));
          break;
        case Damage::Zero:
          std::fill(bytes.begin(), bytes.end(), 0);
          break;
        case Damage::Flip:
          FlipBits(&bytes, static_cast<u32>(v.keep));
          break;
      }
      WriteAll(game / file, bytes);
      const std::set<std::string> rootNames = Names(game), saveNames = Names(game / "save");

      const PlayResult r = Play(game, "", reader);
      if (reader == Reader::Story) {
        const bool reached = r.out.find("box ") != std::string::npos ||
                             WithoutShots(r.out) != WithoutShots(undamaged.out) || r.recorded != undamaged.recorded;
        EXPECT_TRUE(reached) << "the run went as the undamaged one\n" << r.out;
      }
      EXPECT_EQ(r.signal, 0) << "killed by signal " << r.signal << "\n" << r.out << r.err;
      EXPECT_NE(r.exitCode, 124) << "hung\n" << r.out;
      EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1 || r.exitCode == 3) << r.exitCode << "\n" << r.out << r.err;
      EXPECT_NE(r.out.find("stopped: "), std::string::npos) << r.out << r.err;
      if (r.exitCode != 0) {
        EXPECT_NE(r.out.find("box "), std::string::npos) << "failed without a box\n" << r.out;
      }
      // Half of an archive may still hold all that start-up reads (the first
      // script, the pictures of the message window and the quick bar); what
      // the cut took is found later, by the screen or script that needs it.
      const bool halfKept = v.damage == Damage::Truncate && v.keep >= 0.5;
      if (essential && v.damage != Damage::Flip && !halfKept) {
        EXPECT_NE(r.out.find("stopped: start-up failed"), std::string::npos) << r.out;
      }

      EXPECT_EQ(fs::file_size(game / "tvn_cnf.dat"), ConfigRecord::kFileSize);
      EXPECT_EQ(fs::file_size(game / "tvn_btn.dat"), static_cast<uintmax_t>(kQuickBarButtonCount));
      EXPECT_TRUE(GlobalFlagFileValid(ReadAll(game / "save" / "tvn_glb.dat")));
      EXPECT_EQ(Names(game), rootNames);
      EXPECT_EQ(Names(game / "save"), saveNames);
      fs::remove_all(game.parent_path());
    }
  }

  fs::path base_;
};

const std::vector<Variant> kEvery = {{Damage::Truncate, 0.0}, {Damage::Truncate, 0.02}, {Damage::Truncate, 0.5},
                                     {Damage::Zero, 0},       {Damage::Flip, 1},        {Damage::Flip, 2},
                                     {Damage::Flip, 3}};
const std::vector<Variant> kSome = {{Damage::Truncate, 0.5}, {Damage::Zero, 0}, {Damage::Flip, 4}, {Damage::Flip, 5}};
// For the backgrounds and rule masks, whose first half and some flips hold
// only what a story run of 900 frames never shows: damage that it meets.
const std::vector<Variant> kShown = {{Damage::Truncate, 0.02}, {Damage::Zero, 0}, {Damage::Flip, 6}, {Damage::Flip, 8}};

// Stories that never wait by themselves once skipping is on (an idle loop
// around a click wait) or at all (a bare label and jump): the frames go on
// and the run ends when they run out, with the reader holding Ctrl.
TEST_F(BadData, ScriptsThatNeverLeaveTheScriptState) {
  const char* stories[] = {
      "script \"init.spt\"\nMessage \"\" \"page\"\nLabel top\nWait 0 0\nGoto "
      "top\n",
      "script \"init.spt\"\nLabel top\nGoto top\n",
  };
  int k = 0;
  for (const char* story : stories) {
    SCOPED_TRACE(story);
    const fs::path game = base_ / std::to_string(k++) / "game";
    fs::create_directories(game.parent_path());
    fs::copy(DemoDir(), game, fs::copy_options::recursive);
    const fs::path text = game.parent_path() / "story.txt";
    std::ofstream(text) << story;
    const std::string compile = "'" TVN_EXE "' script compile '" + text.string() + "' -o '" +
                                (game / "tvn_spt.dat").string() + "' --read-marks '" + (game / "tvn_red.dat").string() +
                                "' >/dev/null";
    ASSERT_EQ(std::system(compile.c_str()), 0);
    const PlayResult r = Play(game, "5f keydown Control;");
    EXPECT_EQ(r.signal, 0) << "killed by signal " << r.signal << "\n" << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("stopped: frames ran out after 600 frames"), std::string::npos) << r.out;
  }
}

TEST_F(BadData, ScriptArchive) { PlayDamaged("tvn_spt.dat", kEvery, true); }
TEST_F(BadData, ReadTextRecord) { PlayDamaged("tvn_red.dat", kEvery, false); }
TEST_F(BadData, SystemPictures) { PlayDamaged("image/tvn_sys.pak", kEvery, true); }
TEST_F(BadData, Backgrounds) { PlayDamaged("image/tvn_bg.pak", kShown, false, Reader::Story); }
TEST_F(BadData, Sprites) { PlayDamaged("image/tvn_ch.pak", kSome, false, Reader::Story); }
TEST_F(BadData, RuleMasks) { PlayDamaged("image/tvn_rule.pak", kShown, false, Reader::Story); }
TEST_F(BadData, ChoicePictures) { PlayDamaged("image/tvn_choice.pak", kSome, false, Reader::Story); }
TEST_F(BadData, ChoiceLayout) { PlayDamaged("layout/stars.icd", kEvery, false, Reader::Story); }
TEST_F(BadData, SystemSounds) { PlayDamaged("sound/tvn_sse.pak", kSome, true); }
TEST_F(BadData, SoundEffects) { PlayDamaged("sound/se.pak", kSome, false, Reader::Story); }
TEST_F(BadData, Voices) { PlayDamaged("voice/demo.pak", kSome, false, Reader::Story); }
TEST_F(BadData, Music) { PlayDamaged("bgm/demo00.ogg", kSome, false, Reader::Story); }

}  // namespace
