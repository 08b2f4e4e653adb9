// tvn play on small game folders built here: start-up with and without its
// files, the error box, the settings files, timed input and the virtual clock,
// shots, and the ways a run ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PakWriter.h"
#include "PictureFixtures.h"
#include "PlayEvents.h"
#include "RunTool.h"
#include "app/ConfigRecord.h"
#include "platform/Png.h"
#include "platform/Window.h"

namespace {

// Each test builds a game folder on disk, runs the tool on it as a player would, then checks the
// exit code, the lines the run printed and the files it left behind. The folder outlives a run, so
// settings and flags stored by one Run are what the next one starts from; a test that needs a
// clean start must replace folder_.
class Play : public ::testing::Test {
 protected:
  void WriteFramePictures() { ASSERT_EQ(folder_->WriteSystemPictures(), 1); }
  // The scripts come back with an error text, so "" means they were written. A failed ASSERT
  // leaves only this helper: the test is marked failed but carries on with its next statement.
  void WriteGame(const std::string& scripts) { ASSERT_EQ(folder_->WriteGame(scripts), ""); }
  ToolResult Run(const std::string& args) { return RunTvn(folder_->Root(), "play " + args); }
  // The line of the output that starts with `prefix`, or "".
  static std::string Line(const ToolResult& r, const std::string& prefix) {
    // Searching for the newline together with the prefix keeps a match in the middle of a line
    // out. The very first line has no newline before it, so it is tested apart and wins over later
    // matches.
    size_t at = r.out.find("\n" + prefix);
    if (r.out.rfind(prefix, 0) == 0) at = 0;
    else if (at == std::string::npos) return "";
    else ++at;
    // If the last line has no newline, find gives npos and the huge count makes substr take the
    // rest of the text.
    return r.out.substr(at, r.out.find('\n', at) - at);
  }
  // Built from the game's own record class, so expected bytes follow its layout and defaults.
  // Tests also use it as a valid record in which to change single bytes.
  std::vector<u8> DefaultConfig() {
    ConfigRecord config;
    config.SetDefaults();
    std::vector<u8> bytes(ConfigRecord::kFileSize);
    config.ToBytes(bytes.data());
    return bytes;
  }

  // A new empty game folder (also the game root of this process).
  void Fresh() { folder_ = std::make_unique<GameFolder>(); }

  // Held by pointer so that a test can swap folders. On such a swap the new folder is constructed
  // before the old one is destroyed.
  std::unique_ptr<GameFolder> folder_ = std::make_unique<GameFolder>();
};

// The shortest game that keeps running: its one command waits for a click that no test sends, so a
// run ends when its frames run out or an input event closes it.
const char* kIdle = "script \"init.spt\"\nWait 0 0\n";

// Each row takes away one thing the start-up needs and names the box, exit code and notes that
// must follow; the first row is the control with everything in place.
TEST_F(Play, StartUpWithAndWithoutItsFiles) {
  struct Case {
    const char* name;
    bool pictures;
    const char* scripts;  // null: no script archive
    int exitCode;
    const char* stopped;
    const char* box;  // the start-up box's text, or null for none
    const char* notes;  // the notes on what could not be opened, in the order met
    // Defaults to true so that only the row without sounds has to spell it out.
    bool sounds = true;
  };
  const Case cases[] = {
      {"complete", true, kIdle, 0, "stopped: frames ran out after 10 frames, 160 ms", nullptr, ""},
      {"no init.spt", true, "script \"other.spt\"\nWait 0 0\n", 1, "stopped: start-up failed (code 5)", "初期化エラー",
       "note: no init.spt in ./tvn_spt.dat\n"},
      {"no script archive", true, nullptr, 1, "stopped: start-up failed (code 5)", "初期化エラー",
       "note: cannot open ./tvn_spt.dat\n"},
      {"no system pictures", false, kIdle, 1, "stopped: start-up failed (code 4)", "システムメニュー初期化エラー",
       "note: cannot open ./image/tvn_sys.pak\n"},
      {"no system sounds", true, kIdle, 1, "stopped: start-up failed", "データ読み込み失敗",
       "note: cannot open ./sound/tvn_sse.pak\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row: settings files left by the row before would hide whether this
    // start wrote its own.
    folder_ = std::make_unique<GameFolder>(c.sounds ? GameFolder::WithSystemSounds : GameFolder::Empty);
    if (c.pictures) WriteFramePictures();
    if (c.scripts) {
      ASSERT_EQ(folder_->WriteScripts(c.scripts), "");
    }
    ToolResult r = Run("--frames 10");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    // rfind from position 0 is a starts-with test. The row without sounds gives its line without a
    // code, so there only the beginning is pinned down.
    EXPECT_EQ(Line(r, "stopped:").rfind(c.stopped, 0), 0u) << r.out;
    if (c.box) {
      // A box is printed as its title and the answer given, then its text with each line behind "
      // | ".
      EXPECT_NE(r.out.find(std::string("box \"Tovarine\" -> ok\n  | ") + c.box + "\n"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("started"), std::string::npos);
      EXPECT_EQ(r.out.find("state:"), std::string::npos) << "no game ran, so no final state";
    } else {
      EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
      EXPECT_EQ(Line(r, "state:"), "state: 5 ClickWait");
      EXPECT_EQ(Line(r, "script:"), "script: init.spt");
      EXPECT_EQ(Line(r, "position:"), "position: 1") << "after the click wait";
    }
    // The boxes name no file: the notes do (and not the settings files a new
    // folder lacks, which the game writes itself).
    std::string notes;
    // Gathers each note with its newline, in printed order. The comparison below is exact, so an
    // extra, missing or reordered note fails the row.
    for (size_t at = r.out.find("note: "); at != std::string::npos; at = r.out.find("note: ", at + 1))
      notes += r.out.substr(at, r.out.find('\n', at) + 1 - at);
    EXPECT_EQ(notes, c.notes) << r.out;
    // The settings files come first, before anything can fail.
    EXPECT_EQ(folder_->Read("tvn_cnf.dat"), DefaultConfig());
    EXPECT_EQ(folder_->Read("tvn_btn.dat"), (std::vector<u8>{1, 5, 6, 9, 10, 2}));
  }
}

TEST_F(Play, SettingsFilesThatExistAreKeptAsTheyAre) {
  WriteGame(kIdle);
  std::vector<u8> config = DefaultConfig();
  config[48] = 2;    // text speed
  config[100] = 0x7E;  // inside the font face
  config[41] = 0x33;   // filler: written back as read, never rewritten here
  const std::vector<u8> buttons = {7, 7, 0, 3, 4, 8};
  folder_->Write("tvn_cnf.dat", config);
  folder_->Write("tvn_btn.dat", buttons);
  ToolResult r = Run("--frames 5");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The whole file is compared, so a single byte that the game reset or tidied up would show, the
  // filler included.
  EXPECT_EQ(folder_->Read("tvn_cnf.dat"), config);
  EXPECT_EQ(folder_->Read("tvn_btn.dat"), buttons);
}

TEST_F(Play, TheErrorBoxNamesStateScriptAndPositionAndEndsTheGame) {
  // Positions count commands from 0 and the script line is not one: the two Calc lines are 0 and
  // 1, so the unknown command stands at 2, as the box must say.
  WriteGame("script \"init.spt\"\nCalc L[3] = 7\nCalc L[4] = -2\nraw 9999 00\nWait 0 0\n");
  ToolResult r = Run("--frames 50");
  EXPECT_EQ(r.exitCode, 3) << r.out << r.err;
  EXPECT_NE(r.out.find("box \"ErrorMessage\" -> ok\n"
                       "  | MAIN:Script read error\n"
                       "  | MainFlag[0]\n"
                       "  | \n"
                       "  | Script[init.spt]\n"
                       "  | Position[2]\n"),
            std::string::npos)
      << r.out;
  // Both Calc commands ran before the error, and their results are still reported after the game
  // has ended.
  EXPECT_EQ(Line(r, "local flags changed:"), "local flags changed: [3]=7 [4]=-2");
  // The clock had already moved to the first frame's 16 ms, but the frame that hit the error is
  // not counted.
  EXPECT_EQ(Line(r, "stopped:"), "stopped: error after 0 frames, 16 ms");
}

TEST_F(Play, FramesComeEvery16MillisecondsOfTheVirtualClock) {
  // The wait starts in frame 1 (16 ms) and ends once the clock is past 1016:
  // in frame 64 (1024 ms); the flag is set in the frame after.
  WriteGame("script \"init.spt\"\nWait 1 1000\nCalc L[1] = 1\nCalc G[9] = 5\nWait 0 0\n");
  // The global flags are stored under save/, and the file is read back at the end of this test.
  folder_->MakeFolder("save");
  struct Case {
    int frames;
    const char* local;
    const char* state;
  };
  // The two rows sit on either side of the edge: after 64 frames no flag is set, and frame 65 runs
  // both Calc commands and reaches the click wait.
  const Case cases[] = {{64, "none", "state: 0 Script"}, {65, "[1]=1", "state: 5 ClickWait"}};
  for (const Case& c : cases) {
    ToolResult r = Run("--frames " + std::to_string(c.frames));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(Line(r, "local flags changed:"), std::string("local flags changed: ") + c.local) << c.frames;
    EXPECT_EQ(Line(r, "state:"), c.state) << c.frames;
    EXPECT_EQ(Line(r, "stopped:"), "stopped: frames ran out after " + std::to_string(c.frames) + " frames, " +
                                       std::to_string(16 * c.frames) + " ms");
  }
  // The global flag reached its file at once; the next start finds it there.
  ToolResult again = Run("--frames 1");
  // One frame is too short to reach the Calc, so "none" shows that changes are counted against the
  // flags as loaded, not against zero.
  EXPECT_EQ(Line(again, "global flags changed:"), "global flags changed: none") << again.out;
  EXPECT_EQ(folder_->Read("save/tvn_glb.dat").size(), 1032u);
}

TEST_F(Play, EveryWayOfEndingShutsTheGameDownNormally) {
  WriteGame("script \"init.spt\"\nWait 0 0\n");
  struct Case {
    const char* input;
    const char* stopped;
  };
  // An event at frame N comes before that frame runs: 3f leaves 2 frames, 2 * 16 = 32 ms. An event
  // in milliseconds can fall between frames: by 100 ms six frames have run (96 ms), the seventh
  // would come at 112, and the clock stops at 100.
  const Case cases[] = {
      {"100 key Escape", "stopped: quit after 6 frames, 100 ms"},  // the exit question cannot be asked: close
      {"3f close", "stopped: quit after 2 frames, 32 ms"},
      {"3f menu 40029", "stopped: quit after 2 frames, 32 ms"},
      {"10f signal", "stopped: quit after 9 frames, 144 ms"},
  };
  for (const Case& c : cases) {
    // The quotes keep the event, which contains spaces, together as one argument.
    ToolResult r = Run(std::string("--frames 100 --input '") + c.input + "'");
    EXPECT_EQ(r.exitCode, 0) << c.input << r.out << r.err;
    EXPECT_EQ(Line(r, "stopped:"), c.stopped) << c.input << "\n" << r.out;
    EXPECT_EQ(Line(r, "state:"), "state: 5 ClickWait") << c.input << ": the final state is read before shutdown";
  }
  // The same events from a file, one a line, with comments.
  const std::string events = "# wait a little, then close\n\n  3f close   # the close box\n";
  folder_->Write("events.txt", std::vector<u8>(events.begin(), events.end()));
  ToolResult fromFile = Run("--frames 100 --input events.txt");
  EXPECT_EQ(Line(fromFile, "stopped:"), "stopped: quit after 2 frames, 32 ms") << fromFile.out << fromFile.err;
  // The first line is valid and the second is not. The run is refused as a whole with exit code 2,
  // and the message gives the line number and its text.
  folder_->Write("bad.txt", std::vector<u8>{'1', ' ', 'c', 'l', 'o', 's', 'e', '\n', '2', ' ', 'j', 'u', 'm', 'p'});
  ToolResult bad = Run("--input bad.txt");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("line 2 ('2 jump'): unknown action 'jump'"), std::string::npos) << bad.err;
  // The script's Quit command ends it too, in the frame it runs.
  WriteGame("script \"init.spt\"\nQuit\nCalc L[1] = 1\n");
  ToolResult r = Run("--frames 100");
  EXPECT_EQ(r.exitCode, 0);
  // Unlike the frame of a script error, the frame that runs Quit is counted.
  EXPECT_EQ(Line(r, "stopped:"), "stopped: quit after 1 frames, 16 ms") << r.out;
  EXPECT_EQ(Line(r, "local flags changed:"), "local flags changed: none") << "no command after Quit";
}

TEST_F(Play, MenuCommandsFollowTheBarOfTheScreenMode) {
  WriteGame(kIdle);
  // Windowed: the bar is there and its version item shows the version box.
  ToolResult windowed = Run("--frames 10 --input '2f menu 40010'");
  EXPECT_NE(windowed.out.find("box \"Tovarine\" -> ok\n  | Ver1.00\n"), std::string::npos) << windowed.out;
  // Full screen from the configuration: no bar, so the command cannot be
  // chosen; Alt+Return goes back to the window, stores it and brings the bar.
  std::vector<u8> config = DefaultConfig();
  // Byte 0 of the settings is the screen mode: 1 for full screen, 0 for the window.
  config[0] = 1;
  folder_->Write("tvn_cnf.dat", config);
  // A menu command that cannot be chosen only leaves a note, and the later events still run. The
  // version text checked below can therefore only come from the event at frame 5.
  ToolResult full = Run("--frames 10 --input '2f menu 40010; 3f key alt+Return; 5f menu 40010'");
  EXPECT_NE(full.out.find("note: line 1 ('2f menu 40010'): menu 40010 cannot be chosen"), std::string::npos)
      << full.out;
  EXPECT_NE(full.out.find("Ver1.00"), std::string::npos) << full.out;
  EXPECT_EQ(folder_->Read("tvn_cnf.dat")[0], 0);
}

TEST_F(Play, ShotsAreTheFrameAsThePlayerSeesIt) {
  WriteGame(kIdle);
  // Shot 0 is taken before the first frame and shot 3 after the last. Frame 9 is never reached, so
  // its shot is not written and the run still succeeds.
  ToolResult r = Run("--frames 3 --shot 0:start.png --shot 3:end.png --shot 9:never.png");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("shot 0: start.png\n"), std::string::npos);
  EXPECT_NE(r.out.find("shot 3: end.png\n"), std::string::npos);
  EXPECT_FALSE(folder_->Exists("never.png"));
  for (const char* name : {"start.png", "end.png"}) {
    i32 w = 0, h = 0;
    std::vector<u8> rgba;
    // Starts as true so that the check below proves the reader cleared it.
    bool alpha = true;
    std::string error;
    ASSERT_EQ(plat::ReadPngRgba(folder_->Path(name), &w, &h, &rgba, &alpha, &error), 1) << error;
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_FALSE(alpha);
  }
}

TEST_F(Play, BadArgumentsAreRefusedWithAMessage) {
  WriteGame(kIdle);
  // Covers bad values, unknown options, a stray word and faulty events. All must be refused before
  // the game starts, hence the check that "started" was not printed.
  const char* cases[] = {
      "--frames 0",        "--frames ten",        "--shot 5",        "--shot x:a.png",
      "--answer maybe",    "--screen 100x100",    "--input '5 jump'", "--input '5 click 1'",
      "--input 'x key a'", "--input '5 key Nope'", "--dir /nonexistent/folder", "--bogus 1",
      "stray",
  };
  for (const char* args : cases) {
    ToolResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.out;
    EXPECT_NE(r.err.find("tvn play"), std::string::npos) << args;
    EXPECT_EQ(r.out.find("started"), std::string::npos) << args;
  }
}

// Reads a shot back as 0x00RRGGBB pixels.
std::vector<u32> ReadShot(const std::string& path) {
  i32 w = 0, h = 0;
  std::vector<u8> rgba;
  bool alpha = false;
  std::string error;
  // An unreadable file or another size gives an empty vector, so callers must check the size
  // before they index.
  if (!plat::ReadPngRgba(path, &w, &h, &rgba, &alpha, &error) || w != 800 || h != 600) return {};
  std::vector<u32> out(800 * 600);
  // Alpha is left out, so only colour is compared: 200, 30, 40 becomes 0x00C81E28.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = u32(rgba[i * 4]) << 16 | u32(rgba[i * 4 + 1]) << 8 | u32(rgba[i * 4 + 2]);
  return out;
}

TEST_F(Play, FullScreenModesShowTheFrameThePlayerSawInTheWindow) {
  // A background of 100-pixel blocks, each of its own colour, shown by a cut.
  std::vector<u8> bgra(800 * 600 * 4);
  for (u32 y = 0; y < 600; ++y)
    for (u32 x = 0; x < 800; ++x) {
      u8 rgb[3];
      BlockColour(x / 100, y / 100, rgb);
      u8* p = &bgra[(static_cast<size_t>(y) * 800 + x) * 4];
      // The archive data is in blue, green, red, alpha order, while BlockColour fills red first.
      p[0] = rgb[2], p[1] = rgb[1], p[2] = rgb[0], p[3] = 255;
    }
  WriteGame("script \"init.spt\"\nLoadBackground \"image\\bg.pak\" 0 1 0\nWait 0 0\n");
  ASSERT_EQ(WritePictureArchive(folder_->Path("image/bg.pak"), 2,
                                {PakLzssPictureData(800, 600, 0, LzssLiteralStream(bgra))}),
            1);
  ToolResult windowed = Run("--frames 5 --shot 5:window.png");
  ASSERT_EQ(windowed.exitCode, 0) << windowed.out << windowed.err;
  const std::vector<u32> seen = ReadShot(folder_->Path("window.png"));
  ASSERT_EQ(seen.size(), 800u * 600u);
  u8 first[3];
  BlockColour(0, 0, first);
  // Pixel (50, 50) is the centre of the first block. Checking it against the source colour keeps
  // the comparisons below from merely matching two equally wrong pictures.
  ASSERT_EQ(seen[50 * 800 + 50], u32(first[0]) << 16 | u32(first[1]) << 8 | first[2]) << "the window shows it 1:1";

  std::vector<u8> config = DefaultConfig();
  config[0] = 1;  // full screen
  struct Case {
    const char* name;
    const char* settings;  // setting.ini, or null for none
    int tolerance;         // per channel at the block centres
  };
  const Case cases[] = {
      {"fixed 800x600, emulated", nullptr, 0},
      {"scaled full screen, halftone", "[ASPECT]\nENABLE=1\nMODE=2\n", 2},
      {"scaled full screen, nearest", "[ASPECT]\nENABLE=1\nMODE=1\n", 0},
  };
  for (const Case& c : cases) {
    // Written again for each case, because the game can store a changed screen mode in this file.
    folder_->Write("tvn_cnf.dat", config);
    // Clears the setting.ini of the case before; removing a file that is not there is no error.
    std::filesystem::remove(folder_->Path("setting.ini"));
    if (c.settings) folder_->Write("setting.ini", std::vector<u8>(c.settings, c.settings + std::strlen(c.settings)));
    ToolResult full = Run("--frames 5 --screen 1920x1080 --shot 5:full.png");
    ASSERT_EQ(full.exitCode, 0) << c.name << full.out << full.err;
    EXPECT_EQ(folder_->Read("tvn_cnf.dat")[0], 1) << c.name << ": the switch to full screen succeeded";
    const std::vector<u32> shot = ReadShot(folder_->Path("full.png"));
    ASSERT_EQ(shot.size(), seen.size()) << c.name;
    // Only the unscaled case is compared pixel for pixel. The scaled ones, even with tolerance 0,
    // are compared at block centres, away from edges that scaling can shift or blend.
    if (c.tolerance == 0 && !c.settings) {
      EXPECT_EQ(shot, seen) << c.name << ": the game sees an 800x600 display";
      continue;
    }
    for (u32 by = 0; by < 6; ++by)
      for (u32 bx = 0; bx < 8; ++bx) {
        // The index of the block's centre pixel: block 2,1 is column 250, row 150, so 150 * 800 +
        // 250 = 120250.
        const size_t at = (static_cast<size_t>(by) * 100 + 50) * 800 + bx * 100 + 50;
        // One channel at a time, as a difference of whole pixel values would mix them: blue at 0,
        // green at 8, red at 16.
        for (int shift : {0, 8, 16}) {
          const int a = int(shot[at] >> shift & 0xFF), b = int(seen[at] >> shift & 0xFF);
          EXPECT_LE(std::abs(a - b), c.tolerance) << c.name << " block " << bx << "," << by;
        }
      }
  }
}

TEST(PlayEvents, TheWrittenFormsOfEachEvent) {
  // The fields expected after parsing. A wheel event keeps its amount in x; code holds the key
  // code or the menu number; whatever an action does not use must be 0.
  struct Case {
    const char* text;
    PlayAction action;
    bool atFrame;
    u64 at;
    i32 x, y;
    u32 code;
    bool alt;
  };
  // Together the rows show that colons and commas separate like spaces, that case does not matter,
  // that an f after the number counts frames instead of milliseconds, and that a letter key is
  // stored as its capital.
  const Case cases[] = {
      {"500 click 400 300", PlayAction::Click, false, 500, 400, 300, 0, false},
      {"500:click:400,300", PlayAction::Click, false, 500, 400, 300, 0, false},
      {"30f rclick -5 610", PlayAction::RightClick, true, 30, -5, 610, 0, false},
      {"0 wheel -2", PlayAction::Wheel, false, 0, -2, 0, 0, false},
      {"7 key alt+Return", PlayAction::Key, false, 7, 0, 0, plat::VK_RETURN, true},
      {"7 KEY backspace", PlayAction::Key, false, 7, 0, 0, plat::VK_BACK, false},
      {"7 keydown Control", PlayAction::KeyDown, false, 7, 0, 0, plat::VK_CONTROL, false},
      {"7 key F8", PlayAction::Key, false, 7, 0, 0, plat::VK_F8, false},
      {"7 key q", PlayAction::Key, false, 7, 0, 0, 'Q', false},
      {"7 key Next", PlayAction::Key, false, 7, 0, 0, plat::VK_NEXT, false},
      {"9 menu 40010  # the version box", PlayAction::Menu, false, 9, 0, 0, 40010, false},
      {"1f close", PlayAction::Close, true, 1, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    std::vector<PlayEvent> events;
    std::string error;
    ASSERT_EQ(ParsePlayEvents(c.text, &events, &error), 1) << c.text << ": " << error;
    ASSERT_EQ(events.size(), 1u) << c.text;
    const PlayEvent& e = events[0];
    EXPECT_EQ(e.action, c.action) << c.text;
    EXPECT_EQ(e.atFrame, c.atFrame) << c.text;
    EXPECT_EQ(e.at, c.at) << c.text;
    EXPECT_EQ(e.x, c.x) << c.text;
    EXPECT_EQ(e.y, c.y) << c.text;
    EXPECT_EQ(e.code, c.code) << c.text;
    EXPECT_EQ(e.alt, c.alt) << c.text;
  }
  // Lines and ';' both separate events; comments and blank lines are skipped.
  std::vector<PlayEvent> events;
  std::string error;
  ASSERT_EQ(ParsePlayEvents("# start\n\n1 move 1 2; 2 key space\n3 close\n", &events, &error), 1) << error;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].line, 4);
  // In turn: an amount out of range, an unknown key, menu number 0, one argument too many, a
  // negative time, no action, and alt+ without a key.
  for (const char* bad : {"1 wheel 300", "1 key F13", "1 menu 0", "1 click 1 2 3", "-1 close", "1f", "1 key alt+"}) {
    EXPECT_EQ(ParsePlayEvents(bad, &events, &error), 0) << bad;
  }
}

}  // namespace
