// The main road played through tvn play: messages typed and advanced by
// mouse, keys and wheel, auto play by deadline and by the voice's end,
// skipping of read text, the skip lock, waits, the full screen's menu bar and
// bounded flag indices.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RoadFixture.h"

namespace {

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
      // These do not advance: the wheel turned up (it opens the backlog,
      // which the right button closes), Space there, a release, Page Up
      // (the backlog again).
      {"100 wheel 1; 200 key space; 300 up 400 300; 400 rclick 400 300; 500 key Prior", "none", "6 Backlog"},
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

TEST_F(Road, AMessageWithoutTextBeforeAnyPageCanBeAdvanced) {
  WriteGame("script \"init.spt\"\nMessage \"\" \"\"\nCalc L[0] = 1\nMessage \"\" \"一\"\nCalc L[1] = 1\nWait 0 0\n");
  struct Case {
    const char* input;
    const char* flags;
  };
  const Case cases[] = {
      {"", "none"},
      {"100 click 400 300", "[0]=1"},
      {"100 key Return", "[0]=1"},
      {"100 wheel -1", "[0]=1"},
      {"100 key space; 200 wheel 1", "none"},
  };
  for (const Case& c : cases) {
    ToolResult r = Play(30, c.input);
    EXPECT_EQ(Flags(r), c.flags) << c.input << "\n" << r.out;
    EXPECT_EQ(State(r), "2 Text") << c.input;
  }
}

// The second message has no text: it adds no page, and skipping of read text
// passes it as it passes the message before it.
const char* kReadStory = R"(script "init.spt"
Message "" "読んだ"
Calc L[0] = 1
Message "" ""
Calc L[1] = 1
Message "" "三つ目"
Calc L[2] = 1
Wait 0 0
Calc L[3] = 1
Quit
)";

TEST_F(Road, SkippingReadTextStopsAtTheFirstUnreadMessage) {
  config_.textSpeed = 0;
  struct Case {
    const char* name;
    const char* firstRead;  // input of the first play, which reads the story so far
    i32 skipMode;
    const char* skip;  // input of the second play
    const char* flags;
    const char* state;
    const char* story = kReadStory;
  };
  const Case cases[] = {
      {"nothing read: the first message stops it", "", 0, "0 key F2", "none", "2 Text"},
      // The empty second message was never passed by the reader, yet it shows
      // nothing unread: the third message stops the skipping.
      {"the first message read", "100 click 400 300", 0, "0 key F2", "[0]=1 [1]=1", "2 Text"},
      {"two read, Ctrl held", "100 click 400 300; 200 click 400 300", 0, "0 keydown Control", "[0]=1 [1]=1",
       "2 Text"},
      {"all three read", "100 click 400 300; 200 click 400 300; 300 click 400 300", 0, "0 key F3",
       "[0]=1 [1]=1 [2]=1 [3]=1", "?"},
      {"skipping everything ignores the marks", "", 1, "0 key F2", "[0]=1 [1]=1 [2]=1 [3]=1", "?"},
      {"an empty message before any page is passed", "", 0, "0 key F2", "[0]=1", "2 Text",
       "script \"init.spt\"\nMessage \"\" \"\"\nCalc L[0] = 1\nMessage \"\" \"二\"\nCalc L[1] = 1\nWait 0 0\n"},
  };
  for (const Case& c : cases) {
    folder_ = std::make_unique<GameFolder>();
    config_.skipMode = 0;
    WriteGame(c.story);
    ToolResult reading = Play(30, c.firstRead);
    ASSERT_EQ(reading.exitCode, 0) << reading.out << reading.err;
    config_.skipMode = c.skipMode;
    WriteConfig();
    ToolResult r = Play(60, c.skip);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Flags(r), c.flags) << c.name << "\n" << r.out;
    if (std::string(c.state) != "?") EXPECT_EQ(State(r), c.state) << c.name;
    else EXPECT_EQ(Field(r, "stopped:").rfind("quit", 0), 0u) << c.name << ": skipped through to Quit";
  }
}

TEST_F(Road, TheSkipLockRefusesSkippingButNotAutoPlay) {
  // The mode flags are saved into L[0] (a 0 shows as no change) once Space,
  // which leaves them alone, ends the click wait; L[1] tells that it got there.
  struct Case {
    const char* lock;
    const char* input;
    const char* flags;
  };
  const Case cases[] = {
      {"System 7", "50 key F2", "[1]=1"},
      {"System 7", "50 key F3", "[1]=1"},
      {"System 7", "50 key F1", "[0]=8 [1]=1"},
      {"System 7", "50 menu 40022", "[1]=1"},
      {"System 7", "50 menu 40021", "[0]=8 [1]=1"},
      {"System 7", "50 key F1; 60 key Return", "[0]=8 [1]=1"},  // Enter leaves the flags alone while locked
      {"System 6", "50 key F2", "[0]=2 [1]=1"},
      {"System 6", "50 key F1", "[0]=8 [1]=1"},
      {"System 6", "50 key F1; 60 key Return", "[1]=1"},
  };
  for (const Case& c : cases) {
    WriteGame(std::string("script \"init.spt\"\nSystem 7\n") + c.lock +
              "\nWait 0 0\nWait 0 0\nSaveModeFlags 0\nCalc L[1] = 1\nQuit\n");
    // The first click wait ends with Return or Space after the keys under test;
    // the second with Space.
    ToolResult r = Play(40, std::string(c.input) + "; 100 key space; 150 key space");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Flags(r), c.flags) << c.lock << ": " << c.input << "\n" << r.out;
  }
}

TEST_F(Road, AutoPlayWaitsForTheVoiceOnlyWhenOneCanPlay) {
  // A 3 s voice against the 2 s deadline of a short text.
  WriteVoice(3000);
  config_.textSpeed = 0;
  config_.autoSpeed = 0;
  struct Case {
    const char* name;
    const char* message;
    bool waitsForVoice;
  };
  const Case cases[] = {
      {"a voice of slot 1", "Message \"\" \"声\" voice=0 slot=1", true},
      {"no voice", "Message \"\" \"声\"", false},
      {"a slot past the 20 characters plays nothing", "Message \"\" \"声\" voice=0 slot=20", false},
      {"a negative slot plays nothing", "Message \"\" \"声\" voice=0 slot=-1", false},
      {"a voice that is not in the archive keeps the text's deadline", "Message \"\" \"声\" voice=5 slot=1",
       false},
  };
  for (const Case& c : cases) {
    WriteGame(std::string("script \"init.spt\"\nSetVoiceArchive \"voice\\v.pak\"\n") + c.message +
              "\nCalc L[0] = 1\nWait 0 0\n");
    // The text's deadline: 16 + 2000 ms, passed in frame 126.
    ToolResult early = Play(100, "0 key F1");
    ToolResult deadline = Play(128, "0 key F1");
    ToolResult late = Play(215, "0 key F1");
    EXPECT_EQ(Flags(early), "none") << c.name << "\n" << early.out << early.err;
    EXPECT_EQ(Flags(deadline), c.waitsForVoice ? "none" : "[0]=1") << c.name;
    EXPECT_EQ(Flags(late), "[0]=1") << c.name;
  }
  // With voices switched off the voice of slot 1 does not hold auto play either.
  config_.voiceOn = 0;
  WriteGame("script \"init.spt\"\nSetVoiceArchive \"voice\\v.pak\"\nMessage \"\" \"声\" voice=0 slot=1\n"
            "Calc L[0] = 1\nWait 0 0\n");
  EXPECT_EQ(Flags(Play(128, "0 key F1")), "[0]=1");
}

TEST_F(Road, WaitsEndByClickOrDeadlineAndTheLockKeepsTheTimedOne) {
  struct Case {
    const char* lock;
    const char* input;
    int frames;
    const char* flags;
  };
  const Case cases[] = {
      // The wait starts in frame 1 and ends once the clock is past 16 + 1000 ms.
      {"System 6", "", 63, "none"},
      {"System 6", "", 65, "[0]=1"},
      {"System 6", "100 click 400 300", 20, "[0]=1"},
      {"System 6", "100 key Control", 20, "[0]=1"},
      {"System 7", "100 click 400 300", 20, "none"},
      {"System 7", "100 click 400 300", 65, "[0]=1"},
  };
  for (const Case& c : cases) {
    WriteGame(std::string("script \"init.spt\"\n") + c.lock + "\nWait 1 1000\nCalc L[0] = 1\nWait 0 0\n");
    ToolResult r = Play(c.frames, c.input);
    EXPECT_EQ(Flags(r), c.flags) << c.lock << " '" << c.input << "' " << c.frames << "\n" << r.out;
  }
}

TEST_F(Road, TheFullScreenMenuBarShowsAtTheTopEdge) {
  // Scaled full screen on 1920 x 1080: the frame is scaled by 1.8 and starts
  // 240 pixels from the left; frame row 9 is screen row 17, row 10 starts at 18.
  folder_->Write("setting.ini", std::vector<u8>{'[', 'A', 'S', 'P', 'E', 'C', 'T', ']', '\n', 'E', 'N', 'A', 'B',
                                                'L', 'E', '=', '1', '\n'});
  config_.screenMode = 1;
  WriteGame("script \"init.spt\"\nWait 0 0\n");
  ToolResult r = Play(12, "2f menu 40010; 3f move 900 17; 4f menu 40010; 6f move 900 18; 7f menu 40010");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("('2f menu 40010'): menu 40010 cannot be chosen"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("('4f menu 40010')"), std::string::npos) << "the bar shows near the top\n" << r.out;
  EXPECT_NE(r.out.find("Ver1.00"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("('7f menu 40010'): menu 40010 cannot be chosen"), std::string::npos) << "and goes again\n"
                                                                                           << r.out;
}

TEST_F(Road, FlagIndicesOutsideTheFlagsFailTheScript) {
  struct Case {
    const char* name;
    const char* command;
  };
  const Case cases[] = {
      {"Select into flag 256", "raw 14 00000000 00010000 04000000 615c3062"},
      {"Select into flag -1", "raw 14 00000000 ffffffff 04000000 615c3062"},
      {"SelectImage into flag 256", "raw 15 00010000 00000000 01000000 00000000 61"},
      {"GetSetting into flag 300", "GetSetting 1 300"},
      {"GetSetting into flag -5", "raw 27 01000000 fbffffff"},
  };
  for (const Case& c : cases) {
    WriteGame(std::string("script \"init.spt\"\nCalc L[0] = 1\n") + c.command + "\nCalc L[1] = 1\nWait 0 0\n");
    ToolResult r = Play(10);
    EXPECT_EQ(r.exitCode, 3) << c.name << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("  | MAIN:Script read error\n  | MainFlag[0]\n  | \n  | Script[init.spt]\n  | Position[1]\n"),
              std::string::npos)
        << c.name << "\n" << r.out;
    EXPECT_EQ(Flags(r), "[0]=1") << c.name;
  }
}

// The quick bar's buttons (always shown by default) along the bottom:
// button i spans x 20 + 128 i .. +120, y 568..600.
std::string ClickButton(int at, int button) {
  return std::to_string(at) + " click " + std::to_string(20 + 128 * button + 60) + " 584";
}

TEST_F(Road, QuickBarPressesRunTheirFunctionAndDoNotReachTheMessage) {
  config_.textSpeed = 0;
  // A fresh folder for every play: the read marks of one must not reach the next.
  auto freshGame = [this] {
    folder_ = std::make_unique<GameFolder>();
    folder_->Write("tvn_btn.dat", {6, 7, 8, 0, 0, 0});  // auto play, skip, replay the voice, none
    WriteVoice(600);
    WriteGame("script \"init.spt\"\nSetVoiceArchive \"voice\\v.pak\"\n"
              "Message \"\" \"一\" voice=0 slot=2\nCalc L[0] = 1\nMessage \"\" \"二\"\nCalc L[1] = 1\nWait 0 0\n");
  };
  struct Case {
    const char* name;
    std::string input;
    int frames;
    const char* flags;
  };
  const Case cases[] = {
      {"a button of no function takes the press", ClickButton(100, 3), 30, "none"},
      {"outside the buttons the press advances", "100 click 400 300", 30, "[0]=1"},
      // Auto play waits for the 600 ms voice, then the 2 s deadline of the second page.
      {"auto play", ClickButton(100, 0), 30, "none"},
      {"auto play, after the voice", ClickButton(100, 0), 60, "[0]=1"},
      {"auto play, after the second deadline", ClickButton(100, 0), 200, "[0]=1 [1]=1"},
      // Skipping read text advances the page shown, then stops at the next, unread one.
      {"skip", ClickButton(100, 1), 30, "[0]=1"},
  };
  for (const Case& c : cases) {
    freshGame();
    ToolResult r = Play(c.frames, c.input);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Flags(r), c.flags) << c.name << "\n" << r.out;
  }
  // The replay button plays the newest message's voice again.
  freshGame();
  const std::vector<i16> replayed = Hear(120, ClickButton(1000, 2));
  const std::vector<i16> quiet = Hear(120, ClickButton(1000, 3));
  EXPECT_GT(Loudness(replayed, 100, 500), 300) << "the voice of the message";
  EXPECT_LT(Loudness(replayed, 700, 950), 1.0);
  EXPECT_GT(Loudness(replayed, 1100, 1500), 300) << "and again";
  EXPECT_LT(Loudness(quiet, 1100, 1500), 1.0);
}

}  // namespace
