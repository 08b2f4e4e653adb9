// Screens whose system picture is missing, played through tvn play: each
// failing opening is reported with its own text; a screen opened by the
// player closes again and play goes on where it was opened, a title opened
// by the script fails its command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "RunTool.h"
#include "Shots.h"
#include "TitlePictures.h"
#include "app/ConfigRecord.h"

namespace {

constexpr const char* kScript = R"(script "init.spt"
Message "" "一つ目"
System 0
Calc L[1] = 1
Message "" "二つ目"
)";

// One entry of the title's system pictures left empty at a time. The backlog
// without its return button fails its opening, which reports it and
// closes it again; the title loads all four of its pictures when it
// opens, so any one missing says so, closes the title again and fails the
// script's System command, which ends the game. (These pictures never have the load screen's two: opened from
// the title it fails the same way, and the title is drawn and lit again.)
TEST(FailingOpening, OneMissingSystemPictureAtATime) {
  struct Case {
    u32 missing;
    const char* what;
    const char* input;
    const char* error;
    const char* state;
    const char* position;
    const char* stopped;
    bool titleLit = false;  // the shot at frame 110 shows the start item lit
    const char* before = nullptr;  // the opening's own box, shown before the error
  };
  const Case cases[] = {
      {7, "backlog", "20f wheel 1", "DRAW:Backlog error", "state: 2 Text", "position: 0", "stopped: frames ran out"},
      // The story goes on: the click reads on to the title, which opens.
      {7, "backlog, then reading on", "20f wheel 1; 40f click 400 300", "DRAW:Backlog error", "state: 13 Title",
       "position: 2", "stopped: frames ran out"},
      {15, "title backdrop", "20f click 400 300", "MAIN:Script read error", "state: 0 Script", "position: 2",
       "stopped: error", false, "DRAW:Title error"},
      {17, "start-menu screen", "20f click 400 300", "MAIN:Script read error", "state: 0 Script", "position: 2",
       "stopped: error", false, "DRAW:Title error"},
      {16, "title parts sheet", "20f click 400 300", "MAIN:Script read error", "state: 0 Script", "position: 2",
       "stopped: error", false, "DRAW:Title error"},
      {9, "start backdrop", "20f click 400 300", "MAIN:Script read error", "state: 0 Script", "position: 2",
       "stopped: error", false, "DRAW:Title error"},
      {13, "load screen over the title", "20f click 400 300; 58f move 100 130; 60f click 100 130; 90f move 100 70",
       "DRAW:Save error", "state: 13 Title", "position: 2", "stopped: frames ran out", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder folder;
    ConfigRecord config;
    config.SetDefaults();
    config.textSpeed = 0;
    ASSERT_EQ(folder.WriteConfig(config), 1);
    std::vector<std::vector<u8>> entries = TitleSystemPictureEntries();
    entries[c.missing].clear();
    ASSERT_EQ(folder.WriteSystemPictureEntries(entries), 1);
    ASSERT_EQ(folder.WriteScripts(kScript), "");
    const ToolResult r =
        RunTvn(folder.Root(), std::string("play --frames 120 --input '") + c.input + "' --shot 110:last.png");
    EXPECT_NE(r.out.find(std::string("box \"ErrorMessage\" -> ok\n  | ") + c.error + "\n"), std::string::npos) << r.out;
    if (c.before) {
      const size_t first = r.out.find(std::string("box \"ErrorMessage\" -> ok\n  | ") + c.before + "\n");
      EXPECT_EQ(first, r.out.find("box ")) << "the opening's box first\n" << r.out;
      EXPECT_EQ(r.out.find("box ", first + 1), r.out.rfind("box ")) << "then the error's\n" << r.out;
    } else {
      EXPECT_EQ(r.out.find("box "), r.out.rfind("box ")) << "one box\n" << r.out;
    }
    EXPECT_EQ(OutputLine(r, "state:"), c.state) << r.out;
    EXPECT_EQ(OutputLine(r, "script:"), "script: init.spt") << r.out;
    EXPECT_EQ(OutputLine(r, "position:"), c.position) << r.out;
    EXPECT_EQ(OutputLine(r, "stopped:").rfind(c.stopped, 0), 0u) << r.out;
    if (c.titleLit) {
      EXPECT_EQ(ShotPixel(folder.Path("last.png"), 100, 70), TitleLitColour(0, 0));
      EXPECT_EQ(ShotPixel(folder.Path("last.png"), 700, 500), kTitleBackdropColour);
    }
  }
}

}  // namespace
