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

// The saved file with `count` sprite records in place of its two, each a
// copy of the first (a real picture) under a key of its own.
void WithSprites(std::vector<u8>* b, u32 count) {
  const std::vector<u8> record(b->begin() + kSpritesAt, b->begin() + kSpritesAt + 276);
  std::vector<u8> records;
  records.reserve(size_t{count} * 276);
  for (u32 i = 0; i < count; ++i) {
    records.insert(records.end(), record.begin(), record.end());
    PutU32(&records, records.size() - 276 + 260, 1000 + i);
  }
  b->erase(b->begin() + kSpritesAt, b->begin() + kFrameAt);
  b->insert(b->begin() + kSpritesAt, records.begin(), records.end());
  PutU32(b, kBodyAt + 1884, count);
}

// A story of `count` sprites with keys of their own, stopped at a message.
std::string StoryWithSprites(int count) {
  std::string story = "script \"init.spt\"\n";
  for (int i = 0; i < count; ++i)
    story += "LoadSprite \"image\\chara.pak\" 1 key=" + std::to_string(100 + i) + " x=" + std::to_string(i) +
             " y=0 type=0\n";
  return story + "Message \"\" \"たくさん\"\n";
}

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
      // Each record a real picture: loaded, they would all be held at once.
      {"20,000 sprites", [](auto* b) { WithSprites(b, 20000); }},
      {"one sprite more than a save holds", [](auto* b) { WithSprites(b, 257); }},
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
  // As many sprites as a save holds load.
  std::vector<u8> most = good;
  WithSprites(&most, 256);
  folder_->Write("save/tvn_qsave.dat", most);
  ToolResult full = Play(50, input);
  EXPECT_EQ(Field(full, "script:"), "sub.spt") << full.out;
}

// A scene with more sprites than a save may hold is not saved: the file
// could not be loaded back. At the bound it is.
TEST_F(SavePlay, AQuickSaveOfMoreSpritesThanASaveHoldsWritesNothing) {
  struct Case {
    int sprites;
    bool saved;
  };
  for (const Case c : {Case{257, false}, Case{256, true}}) {
    std::filesystem::remove(folder_->Path("save/tvn_qsave.dat"));
    ASSERT_EQ(folder_->WriteGame(StoryWithSprites(c.sprites)), "");
    ToolResult r = Play(20, "10f key F7");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ASSERT_EQ(folder_->Exists("save/tvn_qsave.dat"), c.saved) << c.sprites;
    if (c.saved) EXPECT_EQ(folder_->Read("save/tvn_qsave.dat").size(), kSpritesAt + 276u * c.sprites);
  }
}

}  // namespace
