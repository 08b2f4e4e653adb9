// The hidden message window: Space on a complete page shows the scene
// without the window and turns the menu off; Enter, Space or a button press
// brings the page back, exactly as it was.
#include <gtest/gtest.h>

#include <string>

#include "RoadFixture.h"

namespace {

TEST_F(Road, SpaceHidesTheMessageWindowAndAPressBringsItBack) {
  config_.textSpeed = 0;
  WriteGame(R"(script "init.spt"
Message "" "ページ"
Calc L[0] = 1
Wait 0 0
)");
  ToolResult page = Play(20, "", "--shot 20:page.png");
  ASSERT_EQ(page.exitCode, 0) << page.out << page.err;
  struct Case {
    const char* back;  // what brings the window back
  };
  const Case cases[] = {{"key Return"}, {"key space"}, {"click 400 300"}, {"rclick 400 300"}};
  for (const Case& c : cases) {
    ToolResult hidden = Play(20, "5f key space", "--shot 20:hidden.png");
    EXPECT_EQ(State(hidden), "7 Pause") << hidden.out;
    EXPECT_NE(folder_->Read("hidden.png"), folder_->Read("page.png")) << "the window is hidden";
    ToolResult back = Play(30, std::string("5f key space; 15f ") + c.back, "--shot 30:back.png");
    EXPECT_EQ(State(back), "2 Text") << c.back << "\n" << back.out;
    EXPECT_EQ(Flags(back), "none") << "bringing the window back does not advance: " << c.back;
    EXPECT_EQ(folder_->Read("back.png"), folder_->Read("page.png")) << c.back;
  }
  // The menu is off while the window is hidden.
  ToolResult menu = Play(20, "5f key space; 10f menu 40010");
  EXPECT_NE(menu.out.find("greyed"), std::string::npos) << menu.out;
}

}  // namespace
