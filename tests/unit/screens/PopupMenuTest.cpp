// The right-click menu: the click table normally and during a scene replay,
// the panel picture that Init composes, the lit button that Draw puts over it,
// and the menu's way through the game while a replay runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ChannelWeights.h"
#include "GameFolder.h"
#include "PopupPictures.h"
#include "SystemPictures.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "app/GamePopup.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"
#include "screens/PopupMenu.h"

namespace {

constexpr u32 kScene = 0x00C08040u;

u32 Pixel(const Surface& s, i32 x, i32 y) { return s.bits[static_cast<size_t>(y) * s.width + x] & 0xFFFFFFu; }

// A sheet colour after the masked blend at full weight.
u32 Masked(u32 colour) { return MaskedFull(colour); }

u32 Centre(const Surface& s, int button) {
  const Rect& r = PopupMenu::kHitRects[button];
  return Pixel(s, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

struct Click {
  u32 moveX, moveY;    // the last mouse move
  u32 clickX, clickY;  // where the press happens
  int normal;          // result, normally
  int replay;          // result during a scene replay
};

TEST(PopupMenuClicks, TheResultOfAPressComesFromTheButtonOfTheLastMove) {
  const Click clicks[] = {
      // Each button at its centre: its number + 1; greyed buttons are none
      // and lie inside the panel.
      {330, 208, 330, 208, 1, 1},
      {470, 208, 470, 208, 2, 2},
      {330, 244, 330, 244, 3, 3},
      {470, 244, 470, 244, 4, 4},
      {330, 292, 330, 292, 5, 0},
      {470, 292, 470, 292, 6, 0},
      {330, 328, 330, 328, 7, 0},
      {470, 328, 470, 328, 8, 0},
      {260, 376, 260, 376, 9, 9},
      {400, 376, 400, 376, 10, 10},
      {540, 376, 540, 376, 11, 12},
      // Every edge of a hit rectangle is the button's.
      {262, 192, 262, 192, 1, 1},
      {398, 224, 398, 224, 1, 1},
      {608, 392, 608, 392, 11, 12},
      {472, 360, 472, 360, 11, 12},
      {538, 228, 538, 228, 4, 4},
      // Inside the panel but on no button: nothing; the panel's edges are inside.
      {400, 208, 400, 208, 0, 0},
      {261, 200, 261, 200, 0, 0},
      {330, 226, 330, 226, 0, 0},
      {176, 176, 176, 176, 0, 0},
      {624, 408, 624, 408, 0, 0},
      {200, 300, 200, 300, 0, 0},
      // Outside the panel: close without a command.
      {175, 300, 175, 300, 13, 13},
      {625, 300, 625, 300, 13, 13},
      {400, 175, 400, 175, 13, 13},
      {400, 409, 400, 409, 13, 13},
      {0xFFFF, 300, 0xFFFF, 300, 13, 13},
      // The press acts on the button of the last move, wherever it lands.
      {330, 208, 10, 10, 1, 1},
      {10, 10, 330, 208, 0, 0},
      {540, 376, 700, 500, 11, 12},
      {330, 292, 700, 500, 5, 13},
  };
  for (int replay = 0; replay <= 1; ++replay) {
    for (const Click& c : clicks) {
      PopupMenu menu;
      menu.sceneReplay = replay;
      EXPECT_EQ(menu.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(i32(c.moveX), i32(c.moveY))), 0);
      const int want = replay ? c.replay : c.normal;
      EXPECT_EQ(menu.OnMouse(plat::WM_LBUTTONDOWN, plat::MakePointParam(i32(c.clickX), i32(c.clickY))), want)
          << "replay " << replay << ", move " << c.moveX << "," << c.moveY << ", press " << c.clickX << "," << c.clickY;
      EXPECT_EQ(menu.hovered, -1) << "a press clears the hovered button";
      // Without a new move a second press finds no button.
      const int again = menu.OnMouse(plat::WM_LBUTTONDOWN, plat::MakePointParam(i32(c.clickX), i32(c.clickY)));
      EXPECT_TRUE(again == 0 || again == 13) << again;
    }
  }
}

TEST(PopupMenuClicks, MovesOnlyHoverAndTheRightButtonAlwaysCloses) {
  for (int replay = 0; replay <= 1; ++replay) {
    PopupMenu menu;
    menu.sceneReplay = replay;
    menu.fullRedraw = 0;
    EXPECT_EQ(menu.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(330, 208)), 0);
    EXPECT_EQ(menu.hovered, 0);
    EXPECT_EQ(menu.fullRedraw, 1) << "a change of the hovered button redraws";
    menu.fullRedraw = 0;
    EXPECT_EQ(menu.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(340, 210)), 0);
    EXPECT_EQ(menu.fullRedraw, 0) << "the same button: nothing to redraw";
    // A greyed button counts as nothing: it is not lit.
    EXPECT_EQ(menu.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(330, 292)), 0);
    EXPECT_EQ(menu.hovered, replay ? -1 : 4);
    EXPECT_EQ(menu.OnMouse(plat::WM_RBUTTONDOWN, plat::MakePointParam(330, 292)), 13);
    EXPECT_EQ(menu.OnMouse(plat::WM_RBUTTONDOWN, plat::MakePointParam(10, 10)), 13);
    EXPECT_EQ(menu.OnMouse(plat::WM_LBUTTONUP, plat::MakePointParam(10, 10)), 0);
    EXPECT_EQ(menu.OnMouse(plat::WM_KEYDOWN, 0), 0);
  }
}

// A game folder with the system pictures, and the headless window.
class PopupFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::ResetWindow();
    folder = std::make_unique<GameFolder>();
    folder->MakeFolder("image");
    ASSERT_EQ(WriteSystemPictures(folder->Path("image/tvn_sys.pak")), 1);
  }
  void TearDown() override {
    plat::headless::ResetWindow();
    folder.reset();
  }
  static plat::Window* OpenWindow(plat::WindowProc proc) {
    plat::WindowSpec spec;
    spec.title = "Tovarine";
    spec.proc = proc;
    return plat::WindowCreate(spec);
  }

  std::unique_ptr<GameFolder> folder;
};

class PopupPicture : public PopupFolder {
 protected:
  void SetUp() override {
    PopupFolder::SetUp();
    window = OpenWindow(plat::DefaultWindowProc);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(graphics.Init(window), 1);
    for (i32 i = 0; i < 800 * 600; ++i) graphics.backBuffer.bits[i] = kScene;
  }
  void TearDown() override {
    menu.Release();
    graphics.Release();
    PopupFolder::TearDown();
  }

  const Surface& Panel() const { return menu.panel->slot.surface; }
  const Surface& Shown() const { return menu.composition->slot.surface; }

  plat::Window* window = nullptr;
  Graphics graphics;
  PopupMenu menu;
  i32 replay = 0;
};

TEST_F(PopupPicture, InitDarkensTheSceneAndDrawsThePanelWithTheButtonsOfItsMode) {
  for (replay = 0; replay <= 1; ++replay) {
    ASSERT_EQ(menu.Init(window, &graphics, &replay), 1);
    EXPECT_EQ(Pixel(Panel(), 10, 10), Weighted(kScene, 127)) << "black at alpha 128 over the scene";
    EXPECT_EQ(Pixel(Panel(), 799, 599), Weighted(kScene, 127));
    EXPECT_EQ(Pixel(Panel(), 180, 180), Masked(kPopupPanelColour));
    EXPECT_EQ(Pixel(Panel(), 623, 407), Masked(kPopupPanelColour));
    EXPECT_EQ(Pixel(Panel(), 624, 407), Weighted(kScene, 127)) << "the panel is 448 x 232";
    for (int i = 0; i < PopupMenu::kButtonCount; ++i) {
      const bool greyed = replay && i >= 4 && i <= 7;
      const int row = replay && i == 10 ? 11 : i;
      EXPECT_EQ(Centre(Panel(), i), Masked(PopupCellColour(greyed ? 2 : 0, row))) << "replay " << replay << " " << i;
    }
    EXPECT_EQ(menu.fullRedraw, 1);
    EXPECT_EQ(menu.hovered, -1);
  }
}

TEST_F(PopupPicture, DrawLightsTheHoveredButtonAndPresentsOnlyItsRectangle) {
  replay = 1;
  ASSERT_EQ(menu.Init(window, &graphics, &replay), 1);
  u32 presents = plat::headless::PresentCount();
  ASSERT_EQ(menu.Draw(), 1);
  EXPECT_EQ(plat::headless::PresentCount(), presents + 1);
  for (i32 y = 0; y < 600; y += 7)
    for (i32 x = 0; x < 800; x += 7) ASSERT_EQ(Pixel(Shown(), x, y), Pixel(Panel(), x, y)) << x << "," << y;

  // Nothing hovered and nothing changed: nothing is presented.
  presents = plat::headless::PresentCount();
  ASSERT_EQ(menu.Draw(), 1);
  EXPECT_EQ(plat::headless::PresentCount(), presents);

  // The lit scene-selection form, copied without the sheet's mask.
  menu.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(540, 376));
  ASSERT_EQ(menu.Draw(), 1);
  EXPECT_EQ(Centre(Shown(), 10), PopupCellColour(1, 11));
  EXPECT_EQ(Centre(Shown(), 9), Masked(PopupCellColour(0, 9)));
  presents = plat::headless::PresentCount();
  ASSERT_EQ(menu.Draw(), 1) << "the hovered button alone, again";
  EXPECT_EQ(plat::headless::PresentCount(), presents + 1);

  // Moving to another button takes the light off the first.
  menu.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(330, 208));
  ASSERT_EQ(menu.Draw(), 1);
  EXPECT_EQ(Centre(Shown(), 0), PopupCellColour(1, 0));
  EXPECT_EQ(Centre(Shown(), 10), Masked(PopupCellColour(0, 11)));
}

TEST_F(PopupPicture, MissingPiecesFailAndReleaseTakesThePicturesAway) {
  EXPECT_EQ(menu.Init(nullptr, &graphics, &replay), 0);
  EXPECT_EQ(menu.Init(window, nullptr, &replay), 0);
  EXPECT_EQ(menu.Init(window, &graphics, nullptr), 0);
  EXPECT_EQ(menu.Draw(), 0) << "nothing to draw";

  ASSERT_EQ(menu.Init(window, &graphics, &replay), 1);
  for (u32 key : {kPopupCompositionKey, kPopupSheetKey, kPopupPanelKey}) EXPECT_NE(graphics.FindImage(key), nullptr);
  menu.Release();
  for (u32 key : {kPopupCompositionKey, kPopupSheetKey, kPopupPanelKey}) EXPECT_EQ(graphics.FindImage(key), nullptr);
  EXPECT_EQ(menu.Draw(), 0);
  menu.Release();

  ASSERT_EQ(WriteSystemPictures(folder->Path("image/tvn_sys.pak"), {kPopupSheetEntry}), 1);
  EXPECT_EQ(menu.Init(window, &graphics, &replay), 0) << "no sheet";
  EXPECT_EQ(menu.Draw(), 0);
}

// The whole game during a scene replay: the menu opens greyed, a greyed
// button does nothing, and the last button goes back to the scene selection
// after the menu has closed.
class PopupInReplay : public PopupFolder {
 protected:
  void SetUp() override {
    PopupFolder::SetUp();
    ASSERT_EQ(folder->WriteScripts("script \"init.spt\"\nMessage \"\" \"page\"\nWait 0 0\n"), "");
    ASSERT_EQ(TheGame().Initialize(OpenWindow(MainWindowProc)), kInitOk);
  }
  void TearDown() override {
    TheGame().Shutdown();
    PopupFolder::TearDown();
  }
  void Send(u32 message, i32 x, i32 y) { MainWindowProc(TheGame().window, message, 0, plat::MakePointParam(x, y)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(TheGame().Update(), 1);
      TheGame().Draw();
    }
  }
};

TEST_F(PopupInReplay, GreyedButtonsDoNothingAndTheLastOneReturnsToTheSceneSelection) {
  Game& game = TheGame();
  const PopupMenu& popup = static_cast<GamePopup&>(*game.ScreenOf(GameState::Popup)).popupMenu;
  Frames(1);
  game.messageWindow.phase = TextPhase::PageShown;
  ASSERT_EQ(game.state, GameState::Text);
  game.replayActive = 1;
  Send(plat::WM_RBUTTONDOWN, 400, 300);
  ASSERT_EQ(game.state, GameState::Popup);
  EXPECT_EQ(popup.sceneReplay, 1);
  Frames(1);
  EXPECT_EQ(Centre(popup.composition->slot.surface, 4), Masked(PopupCellColour(2, 4)));

  Send(plat::WM_MOUSEMOVE, 330, 292);
  Send(plat::WM_LBUTTONDOWN, 330, 292);
  EXPECT_EQ(game.state, GameState::Popup) << "the greyed save button does nothing";

  Send(plat::WM_MOUSEMOVE, 540, 376);
  Send(plat::WM_LBUTTONDOWN, 540, 376);
  EXPECT_EQ(game.state, GameState::Text) << "closed before the command";
  EXPECT_TRUE(game.stateStack.empty());
  EXPECT_EQ(popup.graphics, nullptr);
  plat::Message queued;
  while (plat::PeekMessage(&queued)) EXPECT_NE(queued.message, plat::WM_QUIT) << "the game does not quit";

  // A restart ends the replay.
  ASSERT_EQ(game.Restart(), 1);
  EXPECT_EQ(game.replayActive, 0);
}

}  // namespace
