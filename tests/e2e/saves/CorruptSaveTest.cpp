// Damaged quick slots: each is refused before anything changes. The game is
// at the message inside the call with its sprites when F8 is pressed; it
// stays there, the picture stays the same, and a later Return still goes
// back to the caller.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SaveFixture.h"

namespace {

void Fill(std::vector<u8>* b, size_t at, size_t n, u8 value) { std::memset(b->data() + at, value, n); }

TEST_F(SavePlay, DamagedSavesAreRefusedWithTheGameUnchanged) {
  const std::vector<u8> good = SaveInsideCall();
  ASSERT_EQ(good.size(), kSavedSize);
  const std::string input = "5f key Return; 20f key F8; 40f key Return";
  std::filesystem::remove(folder_->Path("save/tvn_qsave.dat"));
  ToolResult baseline = Play(50, input, "--shot 35:baseline.png");
  ASSERT_EQ(Field(baseline, "position:"), std::to_string(kBackInInitPosition)) << baseline.out;

  using Change = std::function<void(std::vector<u8>*)>;
  struct Case {
    const char* name;
    Change change;
  };
  const size_t body = kBodyAt;
  const Case cases[] = {
      {"first magic", [](auto* b) { (*b)[0] = 'S'; }},
      {"second magic", [](auto* b) { (*b)[4] ^= 1; }},
      {"empty file", [](auto* b) { b->clear(); }},
      {"short header", [](auto* b) { b->resize(77000); }},
      {"header alone", [](auto* b) { b->resize(kHeaderSize); }},
      {"short body", [=](auto* b) { b->resize(body + 1000); }},
      {"a cut sprite record", [](auto* b) { b->resize(kSpritesAt + 300); }},
      {"a cut call frame", [](auto* b) { b->pop_back(); }},
      {"one byte too many", [](auto* b) { b->push_back(0); }},
      {"caption without NUL", [](auto* b) { Fill(b, 8, 256, 'A'); }},
      {"script name without NUL in its 64 bytes", [=](auto* b) { Fill(b, body, 64, 'a'); }},
      {"music name without NUL", [=](auto* b) { Fill(b, body + 1112, 256, 'a'); }},
      {"background path without NUL", [=](auto* b) { Fill(b, body + 1624, 256, 'a'); }},
      {"sprite path without NUL", [](auto* b) { Fill(b, kSpritesAt + 276, 256, 'a'); }},
      {"caller's name without NUL", [](auto* b) { Fill(b, kFrameAt, 64, 'a'); }},
      {"caller's voice archive without NUL", [](auto* b) { Fill(b, kFrameAt + 84, 256, 'a'); }},
      {"one sprite more than the file holds", [=](auto* b) { PutU32(b, body + 1884, 3); }},
      {"sprite count at its largest", [=](auto* b) { PutU32(b, body + 1884, 0xFFFFFFFFu); }},
      {"call-frame count at its largest", [=](auto* b) { PutU32(b, body + 84, 0xFFFFFFFFu); }},
      {"missing script", [=](auto* b) { PutText(b, body, 64, "gone.spt"); }},
      {"missing caller", [](auto* b) { PutText(b, kFrameAt, 64, "gone.spt"); }},
      {"position past the script", [=](auto* b) { PutU32(b, body + 76, 4); }},
      {"negative position", [=](auto* b) { PutU32(b, body + 76, 0xFFFFFFFFu); }},
      {"caller's position past its script", [](auto* b) { PutU32(b, kFrameAt + 76, 99); }},
      {"sprite path with ..", [](auto* b) { PutText(b, kSpritesAt, 256, "image\\..\\image\\chara.pak"); }},
      {"background path with ..", [=](auto* b) { PutText(b, body + 1624, 256, "image\\..\\image\\bg.pak"); }},
      {"music path with ..", [=](auto* b) { PutText(b, body + 1112, 256, "..\\theme.ogg"); }},
      {"voice archive path with ..", [=](auto* b) { PutText(b, body + 1368, 256, "voice\\..\\..\\v.pak"); }},
      {"absolute sprite path", [](auto* b) { PutText(b, kSpritesAt, 256, "/etc/passwd"); }},
      {"missing sprite archive", [](auto* b) { PutText(b, kSpritesAt + 276, 256, "image\\none.pak"); }},
      {"sprite entry the archive lacks", [](auto* b) { PutU32(b, kSpritesAt + 256, 2); }},
      {"negative sprite entry", [](auto* b) { PutU32(b, kSpritesAt + 256, 0xFFFFFFFEu); }},
      {"background entry the archive lacks", [=](auto* b) { PutU32(b, body + 1880, 1); }},
      {"background entry below -1", [=](auto* b) { PutU32(b, body + 1880, 0xFFFFFFFEu); }},
      {"the script archive as a picture", [](auto* b) { PutText(b, kSpritesAt, 256, "tvn_spt.dat"); }},
  };
  for (const Case& c : cases) {
    std::vector<u8> bad = good;
    c.change(&bad);
    folder_->Write("save/tvn_qsave.dat", bad);
    ToolResult r = Play(50, input, "--shot 35:refused.png");
    EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.out << r.err;
    EXPECT_EQ(folder_->Read("refused.png"), folder_->Read("baseline.png")) << c.name;
    EXPECT_EQ(Field(r, "script:"), "init.spt") << c.name << "\n" << r.out;
    EXPECT_EQ(Field(r, "position:"), std::to_string(kBackInInitPosition)) << c.name << "\n" << r.out;
    EXPECT_EQ(folder_->Read("save/tvn_qsave.dat"), bad) << c.name << ": the file is left alone";
  }

  // The unchanged file loads, so what is refused above is the damage alone.
  folder_->Write("save/tvn_qsave.dat", good);
  ToolResult loaded = Play(50, input);
  EXPECT_EQ(Field(loaded, "script:"), "sub.spt") << loaded.out;
}

}  // namespace
