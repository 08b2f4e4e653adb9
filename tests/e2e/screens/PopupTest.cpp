// The right-click menu, played through tvn play: a right click over a message
// or a choice opens it with the menu bar off; a right click or a left click
// outside its panel closes it and the story goes on exactly where it was;
// each button closes it and then does what its menu command does from the
// menu bar, refusals included.
#include <gtest/gtest.h>

#include <string>

#include "../road/RoadFixture.h"
#include "screens/PopupMenu.h"

namespace {

// A global count of the starts (a restart adds one), a page, a local flag
// that only moving on from the page sets, a second page and the end.
constexpr const char* kPageScript = R"(script "init.spt"
Calc G[0] = G[0] + 1
Message "" "ページ"
Calc L[0] = 1
Message "" "二"
Quit
)";

// Points on the buttons, by their place on the panel.
constexpr const char* kAutoPlay = "330 208";
constexpr const char* kSkip = "470 208";
constexpr const char* kBacklog = "330 244";
constexpr const char* kHideWindow = "470 244";
constexpr const char* kSave = "330 292";
constexpr const char* kLoad = "470 292";
constexpr const char* kQuickSave = "330 328";
constexpr const char* kQuickLoad = "470 328";
constexpr const char* kConfig = "260 376";
constexpr const char* kTitle = "400 376";
constexpr const char* kQuit = "540 376";

class Popup : public Road {
 protected:
  void SetUp() override {
    Road::SetUp();
    config_.textSpeed = 0;
    config_.skipMode = 1;   // skipping does not wait for read marks
    config_.autoSpeed = 3;  // auto play moves on at once
  }
  std::string Global(const ToolResult& r) { return Field(r, "global flags changed:"); }
  bool Stopped(const ToolResult& r, const std::string& why) { return Field(r, "stopped:").rfind(why, 0) == 0; }
};

TEST_F(Popup, ARightClickOpensTheMenuAndClosingItResumesTheStoryExactly) {
  WriteGame(kPageScript);
  ToolResult page = Play(40, "", "--shot 40:page.png");
  ASSERT_EQ(page.exitCode, 0) << page.out << page.err;
  ASSERT_EQ(State(page), "2 Text");

  ToolResult open = Play(40, "10f rclick 400 300; 20f menu 40010", "--shot 40:open.png");
  EXPECT_EQ(State(open), "8 Popup") << open.out;
  EXPECT_NE(folder_->Read("open.png"), folder_->Read("page.png")) << "the menu is shown";
  EXPECT_NE(open.out.find("greyed"), std::string::npos) << "the menu bar is off:\n" << open.out;

  struct Case {
    const char* close;
    const char* state;  // after it
  };
  const Case cases[] = {
      {"rclick 400 300", "2 Text"},                                // a right click anywhere
      {"rclick 100 100", "2 Text"}, {"click 100 100", "2 Text"},   // a left click outside the panel
      {"click 175 300", "2 Text"},  {"click 400 208", "8 Popup"},  // inside the panel, between buttons: nothing
      {"click 176 176", "8 Popup"},                                // the panel's edge is inside
  };
  for (const Case& c : cases) {
    ToolResult r =
        Play(60, std::string("10f rclick 400 300; 20f ") + c.close + "; 30f menu 40010", "--shot 60:after.png");
    EXPECT_EQ(State(r), c.state) << c.close << "\n" << r.out;
    EXPECT_EQ(Flags(r), "none") << "the page does not move on: " << c.close;
    if (std::string(c.state) == "2 Text") {
      EXPECT_EQ(folder_->Read("after.png"), folder_->Read("page.png")) << c.close;
      EXPECT_NE(r.out.find("Ver1.00"), std::string::npos) << "the menu bar is on again:\n" << r.out;
    } else {
      EXPECT_EQ(folder_->Read("after.png"), folder_->Read("open.png")) << c.close;
    }
  }
}

TEST_F(Popup, EachButtonClosesTheMenuAndThenActsAsItsMenuCommand) {
  WriteGame(kPageScript);
  struct Case {
    const char* button;
    const char* what;
    const char* state;   // after 200 frames; null: the game has ended
    const char* flags;   // local flags changed
    const char* starts;  // global flags changed
  };
  const Case cases[] = {
      {kAutoPlay, "auto play reads to the end", nullptr, "[0]=1", "[0]=1"},
      {kSkip, "skipping reads to the end", nullptr, "[0]=1", "[0]=1"},
      {kHideWindow, "the window hides", "7 Pause", "none", "[0]=1"},
      {kBacklog, "the backlog opens", "6 Backlog", "none", "[0]=1"},
      {kSave, "the save screen opens", "12 Save", "none", "[0]=1"},
      {kLoad, "the load screen opens", "12 Save", "none", "[0]=1"},
      // The screens of these commands are not built yet: they refuse.
      {kQuickSave, "no quick save", "2 Text", "none", "[0]=1"},
      {kQuickLoad, "no quick load", "2 Text", "none", "[0]=1"},
      {kConfig, "no configuration screen", "2 Text", "none", "[0]=1"},
      // The return to the title asks first; answered yes (tvn play's
      // default answer) it starts the game again.
      {kTitle, "the title asks and restarts", "2 Text", "none", "[0]=2"},
  };
  for (const Case& c : cases) {
    ToolResult r = Play(200, std::string("10f rclick 400 300; 20f click ") + c.button);
    if (c.state) EXPECT_EQ(State(r), c.state) << c.what << "\n" << r.out;
    EXPECT_EQ(Flags(r), c.flags) << c.what;
    EXPECT_EQ(Global(r), c.starts) << c.what;
    EXPECT_TRUE(Stopped(r, c.state ? "frames ran out" : "quit")) << c.what << "\n" << r.out;
  }

  // Without the title's question the return restarts the game at once: the
  // script starts over.
  config_.confirmTitle = 0;
  WriteConfig();
  ToolResult title = Play(200, std::string("10f rclick 400 300; 20f click ") + kTitle);
  EXPECT_EQ(State(title), "2 Text") << title.out;
  EXPECT_EQ(Global(title), "[0]=2") << "started twice\n" << title.out;

  // Quit closes the window as its menu command does.
  ToolResult quit = Play(200, std::string("10f rclick 400 300; 20f click ") + kQuit);
  EXPECT_TRUE(Stopped(quit, "quit")) << quit.out;
}

TEST_F(Popup, OverAChoiceTheMenuReturnsToTheChoice) {
  WriteGame(R"(script "init.spt"
Select L[0] "はい" "いいえ"
Calc L[1] = 1
Wait 0 0
)");
  ToolResult choice = Play(40, "", "--shot 40:choice.png");
  ASSERT_EQ(State(choice), "3 Select") << choice.out;
  ToolResult open = Play(40, "10f rclick 700 560");
  EXPECT_EQ(State(open), "8 Popup") << open.out;
  ToolResult back = Play(40, "10f rclick 700 560; 20f rclick 700 560", "--shot 40:back.png");
  EXPECT_EQ(State(back), "3 Select") << back.out;
  EXPECT_EQ(Flags(back), "none");
  EXPECT_EQ(folder_->Read("back.png"), folder_->Read("choice.png"));
}

TEST_F(Popup, OtherRightClickActionsOpenNoMenu) {
  config_.rightClickAction = 2;  // hide the window instead
  WriteGame(kPageScript);
  ToolResult r = Play(40, "10f rclick 400 300");
  EXPECT_EQ(State(r), "7 Pause") << r.out;
}

TEST_F(Popup, AMenuThatCannotBeMadeFailsItsDrawAndCloses) {
  folder_->MakeFolder("image");
  WriteGame(kPageScript);
  ASSERT_EQ(folder_->WriteSystemPictures({kPopupSheetEntry}), 1);
  ToolResult page = Play(40, "", "--shot 40:page.png");
  ToolResult r = Play(40, "10f rclick 400 300", "--shot 40:after.png");
  EXPECT_NE(r.out.find("DRAW:Popup error"), std::string::npos) << r.out;
  EXPECT_EQ(State(r), "2 Text") << r.out;
  EXPECT_TRUE(Stopped(r, "frames ran out")) << "play goes on\n" << r.out;
  EXPECT_EQ(folder_->Read("after.png"), folder_->Read("page.png"));
}

}  // namespace
