// A small story for the save tests, played through tvn play: a first message,
// then a background, two sprites and a call into a second script whose
// message is where the quick slot is saved; back in the first script a flag
// is set and the story waits. The helpers pick the file apart by its layout.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PictureFixtures.h"
#include "RunTool.h"
#include "app/ConfigRecord.h"

inline constexpr const char* kSaveStory = R"(script "init.spt"
Message "" "はじめ"
LoadBackground "image\bg.pak" 0 type=1
LoadSprite "image\chara.pak" 0 key=10 x=300 y=320 type=0
LoadSprite "image\chara.pak" 1 key=11 x=520 y=260 type=1 blur=1
SetVoiceArchive "voice\v.pak"
Call "sub.spt"
Message "" "もどった"
Calc L[5] = 7
Wait 0 0
script "sub.spt"
Calc L[1] = 3
SetCaption1 "第一章"
Message "" "呼ばれた先"
Return
)";

// Positions in the story: the message of sub.spt, the one after the call.
inline constexpr int kSubMessagePosition = 2;
inline constexpr int kBackInInitPosition = 6;

// Layout of the file, from its start.
inline constexpr size_t kHeaderSize = 77380;
inline constexpr size_t kBodyAt = kHeaderSize;
inline constexpr size_t kSpritesAt = 79268;
inline constexpr size_t kSavedSize = 80160;  // two sprites, one call frame
inline constexpr size_t kFrameAt = kSpritesAt + 2 * 276;

inline u32 U32At(const std::vector<u8>& b, size_t at) {
  return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}
inline void PutU32(std::vector<u8>* b, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<u8>(v >> (8 * i));
}
inline void PutText(std::vector<u8>* b, size_t at, size_t field, const std::string& text) {
  std::memset(b->data() + at, 0, field);
  std::memcpy(b->data() + at, text.data(), text.size());
}
inline std::string TextAt(const std::vector<u8>& b, size_t at) {
  return std::string(reinterpret_cast<const char*>(&b[at]));
}

class SavePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.SetDefaults();
    config_.textSpeed = 0;
    // No question before the quick slot is saved or loaded: the dialogs
    // answer nothing here.
    config_.confirmQuickSave = 0;
    config_.confirmQuickLoad = 0;
    ASSERT_EQ(folder_->WriteGame(kSaveStory), "");
    WriteArchives();
    folder_->MakeFolder("save");
    WriteConfig();
  }
  void WriteConfig() { ASSERT_EQ(folder_->WriteConfig(config_), 1); }
  void WriteArchives() {
    folder_->MakeFolder("image");
    ASSERT_EQ(WritePictureArchive(folder_->Path("image/bg.pak"), 2, {CodedLzssEntry(320, 240, false)}), 1);
    ASSERT_EQ(WritePictureArchive(folder_->Path("image/chara.pak"), 2,
                                  {CodedLzssEntry(64, 48, true), CodedLzssEntry(40, 40, false)}),
              1);
  }
  ToolResult Play(int frames, const std::string& input, const std::string& more = "") {
    return RunTvn(folder_->Root(), "play --frames " + std::to_string(frames) + " --input '" + input + "' " + more);
  }
  // The rest of the output line that starts with `prefix`, or "?".
  static std::string Field(const ToolResult& r, const std::string& prefix) {
    const std::string out = "\n" + r.out, key = "\n" + prefix + " ";
    const size_t at = out.find(key);
    if (at == std::string::npos) return "?";
    const size_t start = at + key.size();
    return out.substr(start, out.find('\n', start) - start);
  }
  // Plays to the message inside the call and saves the quick slot there;
  // the frame on screen at the save goes to `shot`.
  std::vector<u8> SaveInsideCall(const std::string& shot = "saved.png") {
    ToolResult r = Play(30, "5f key Return; 20f key F7", "--shot 15:" + shot);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Field(r, "position:"), std::to_string(kSubMessagePosition)) << r.out;
    return folder_->Read("save/tvn_qsave.dat");
  }

  ConfigRecord config_;
  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};
