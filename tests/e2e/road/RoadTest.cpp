// The main road played through tvn play: messages typed and advanced by
// mouse, keys and wheel, auto play by deadline and by the voice's end,
// skipping of read text, the skip lock, waits, the full screen's menu bar and
// bounded flag indices.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RunTool.h"
#include "ScriptFixture.h"
#include "SoundFixtures.h"
#include "SystemPictures.h"
#include "app/ConfigRecord.h"

namespace {

class Road : public ::testing::Test {
 protected:
  void SetUp() override { config_.SetDefaults(); }

  // The game folder: system pictures, the scripts and the configuration
  // as it stands in config_.
  void WriteGame(const std::string& scripts) {
    folder_->MakeFolder("image");
    ASSERT_EQ(WriteSystemPictures(folder_->Path("image/tvn_sys.pak")), 1);
    ASSERT_EQ(folder_->WriteScripts(scripts), "");
    WriteConfig();
  }
  void WriteConfig() {
    std::vector<u8> bytes(ConfigRecord::kFileSize);
    config_.ToBytes(bytes.data());
    folder_->Write("tvn_cnf.dat", bytes);
  }
  // A voice archive "voice\v.pak" whose entry 0 lasts `ms` milliseconds.
  void WriteVoice(u32 ms) {
    folder_->MakeFolder("voice");
    ASSERT_EQ(WriteSoundArchive(folder_->Path("voice/v.pak"), {ToneOgg(1, 22050, 22050 * ms / 1000)}), 1);
  }
  ToolResult Play(int frames, const std::string& input = "", const std::string& more = "") {
    std::string args = "play --frames " + std::to_string(frames);
    if (!input.empty()) args += " --input '" + input + "'";
    return RunTvn(folder_->Root(), args + " " + more);
  }
  // The rest of the output line that starts with `prefix`, or "?".
  static std::string Field(const ToolResult& r, const std::string& prefix) {
    const std::string key = "\n" + prefix + " ";
    const std::string out = "\n" + r.out;
    const size_t at = out.find(key);
    if (at == std::string::npos) return "?";
    const size_t start = at + key.size();
    return out.substr(start, out.find('\n', start) - start);
  }
  static std::string Flags(const ToolResult& r) { return Field(r, "local flags changed:"); }
  static std::string State(const ToolResult& r) { return Field(r, "state:"); }

  ConfigRecord config_;
  std::unique_ptr<TempGameFolder> folder_ = std::make_unique<TempGameFolder>();
};

// Each message is followed by a flag, so the flags tell how far the story got.
const char* kThreeMessages = R"(script "init.spt"
Message "" "一つ目のページ。"
Calc L[0] = 1
Message "ミナ" "「二つ目」"
Calc L[1] = 1
Message "" "三つ目"
Calc L[2] = 1
Wait 0 0
)";

TEST_F(Road, MessagesAdvanceByClickEnterCtrlAndWheel) {
  config_.textSpeed = 0;  // pages show complete at once
  WriteGame(kThreeMessages);
  struct Case {
    const char* input;
    const char* flags;
    const char* state;
  };
  const Case cases[] = {
      {"", "none", "2 Text"},
      {"100 click 400 300", "[0]=1", "2 Text"},
      {"100 key Return", "[0]=1", "2 Text"},
      {"100 key Control", "[0]=1", "2 Text"},
      {"100 wheel -1", "[0]=1", "2 Text"},
      {"100 click 400 300; 200 key Return; 300 wheel -1", "[0]=1 [1]=1 [2]=1", "5 ClickWait"},
      // These do not advance: the wheel turned up, Space, a release, the
      // right button (its popup menu is not there to open).
      {"100 wheel 1; 200 key space; 300 up 400 300; 400 rclick 400 300; 500 key Prior", "none", "2 Text"},
  };
  for (const Case& c : cases) {
    ToolResult r = Play(40, c.input);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Flags(r), c.flags) << c.input << "\n" << r.out;
    EXPECT_EQ(State(r), c.state) << c.input;
  }
}

TEST_F(Road, AClickWhileTypingCompletesThePageAndTheNextAdvances) {
  config_.textSpeed = 10;  // 100 ms a glyph: the page takes about a second
  WriteGame(kThreeMessages);
  // The complete page after one click is the page that typing finishes.
  ToolResult typed = Play(150, "", "--shot 150:typed.png");
  ToolResult clicked = Play(20, "100 click 400 300", "--shot 20:clicked.png");
  ToolResult partial = Play(20, "", "--shot 20:partial.png");
  ASSERT_EQ(clicked.exitCode, 0) << clicked.out << clicked.err;
  EXPECT_EQ(Flags(clicked), "none");
  EXPECT_EQ(State(clicked), "2 Text");
  const std::vector<u8> whole = folder_->Read("typed.png");
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(folder_->Read("clicked.png"), whole);
  EXPECT_NE(folder_->Read("partial.png"), whole) << "without the click the page is still being typed";
  ToolResult twice = Play(20, "100 click 400 300; 200 click 400 300");
  EXPECT_EQ(Flags(twice), "[0]=1");
  // Enter, Ctrl and Space complete the page too; Space does not advance after.
  for (const char* key : {"Return", "Control", "space"}) {
    ToolResult r = Play(20, std::string("100 key ") + key, std::string("--shot 20:") + key + ".png");
    EXPECT_EQ(Flags(r), "none") << key;
    EXPECT_EQ(folder_->Read(std::string(key) + ".png"), whole) << key;
  }
}

TEST_F(Road, AutoPlayAdvancesAtTheDeadlineOfTheTextLength) {
  // 80 bytes of text: the deadline is (80 / 4 / k + 2) s after the message,
  // which runs in frame 1 (16 ms); frame n runs at 16 n ms, so auto play
  // advances in the first frame at or past the deadline and the flag after
  // the message is set in the frame after that.
  WriteGame("script \"init.spt\"\nMessage \"\" \"" + std::string(80, 'a') + "\"\nCalc L[0] = 1\nWait 0 0\n");
  struct Case {
    u8 autoSpeed;
    int advanceFrame;
  };
  const Case cases[] = {
      {0, 189},  // k = 18: 3 s, 3016 ms
      {1, 251},  // k = 8: 4 s, 4016 ms
      {2, 439},  // k = 4: 7 s, 7016 ms
      {3, 2},    // waits for nothing: the first frame of the message state
      {9, 251},  // taken as 1
  };
  for (const Case& c : cases) {
    config_.textSpeed = 0;
    config_.autoSpeed = c.autoSpeed;
    WriteConfig();
    ToolResult before = Play(c.advanceFrame, "0 key F1");
    ToolResult after = Play(c.advanceFrame + 1, "0 key F1");
    EXPECT_EQ(Flags(before), "none") << "auto speed " << int(c.autoSpeed) << "\n" << before.out;
    EXPECT_EQ(Flags(after), "[0]=1") << "auto speed " << int(c.autoSpeed) << "\n" << after.out;
  }
  // Without auto play nothing advances.
  ToolResult idle = Play(500);
  EXPECT_EQ(Flags(idle), "none");
}

}  // namespace
