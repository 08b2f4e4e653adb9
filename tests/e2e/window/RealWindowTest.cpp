// tovarine with the real window on a private Xvfb server: the window, its menu
// bar and drawing area, a click reaching the game, a screenshot, the single
// instance, each way of closing ending in the normal shutdown, and full screen
// and back, on the bare server and under a window manager.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DialogAnswer.h"
#include "GameFolder.h"
#include "PictureFixtures.h"
#include "SystemPictures.h"
#include "XSession.h"
#include "app/Game.h"
#include "platform/Png.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// A background shown by a cut, a click wait, then a global flag (written to
// its file at once), then a wait.
const char* kScript =
    "script \"init.spt\"\nLoadBackground \"image\\bg.pak\" 0 1 0\nWait 0 0\nCalc G[1] = 1\nWait 0 0\n";
constexpr u32 kBackground = 0x00336699u;

// Identifies one version of a file: a rewrite (a new file renamed over the
// old) changes the inode or, when the inode number comes back, the time.
struct FileVersion {
  ino_t inode = 0;
  long long mtimeNs = 0;
  bool operator==(const FileVersion&) const = default;
};

FileVersion Version(const std::string& path) {
  struct stat st = {};
  if (stat(path.c_str(), &st) != 0) return {};
  return FileVersion{st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

u32 Word(const std::vector<u8>& b, size_t at) {
  return b.size() < at + 4 ? 0 : u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TVN_NEED_XVFB();
    ASSERT_EQ(x_.Start(screenWidth_, screenHeight_), 1) << "Xvfb did not start";
    folder_.MakeFolder("image");
    folder_.MakeFolder("save");
    ASSERT_EQ(WriteSystemPictures(folder_.Path("image/tvn_sys.pak")), 1);
    ASSERT_EQ(WritePictureArchive(folder_.Path("image/bg.pak"), 2, {FlatLzssEntry(800, 600, kBackground, 255, false)}),
              1);
    ASSERT_EQ(folder_.WriteScripts(kScript), "");
  }

  // Starts the game and waits for its window.
  unsigned long StartGame(ChildProcess* game, const std::string& log) {
    EXPECT_EQ(game->Start(TOVARINE_EXE, folder_.Root(), x_.Display(), folder_.Path(log)), 1);
    unsigned long window = x_.WaitForWindow("Tovarine", 30000);
    const std::string how = game->Running() ? "running" : "ended with " + std::to_string(game->Wait(0));
    EXPECT_NE(window, 0u) << "no window on " << x_.Display() << " (game " << how
                          << ", windows named so: " << x_.Run("xdotool search --name Tovarine | tr '\\n' ' '")
                          << "); the game said: " << LogText(log);
    // Start-up attaches the menu bar; the game runs shortly after.
    int width = 0, height = 0;
    for (int waited = 0; window && waited < 10000; waited += 50) {
      if (x_.WindowSize(window, &width, &height) && height > 600) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The game has run its script up to the click wait once the background
    // fills the drawing area; input sent before then could find it still
    // starting on a loaded machine.
    for (int waited = 0; window && waited < 30000 && !ShowsBackground(window); waited += 50)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return window;
  }
  bool ShowsBackground(unsigned long window) {
    int width = 0, height = 0;
    std::vector<u32> pixels;
    if (!x_.Capture(window, &width, &height, &pixels) || width != 800 || height < 600) return false;
    for (size_t i = static_cast<size_t>(height - 600) * width; i < pixels.size(); ++i)
      if (pixels[i] != kBackground) return false;
    return true;
  }
  std::string LogText(const std::string& log) {
    std::vector<u8> b = folder_.Read(log);
    return std::string(b.begin(), b.end());
  }
  // Waits until the global flag file holds flag `index` = value.
  bool WaitForGlobalFlag(int index, i32 value, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
      std::vector<u8> file = folder_.Read("save/tvn_glb.dat");
      if (file.size() == kGlobalFlagsFileSize &&
          (Word(file, 8 + 4 * static_cast<size_t>(index)) ^ Word(file, 0)) == static_cast<u32>(value))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  int screenWidth_ = kScreenWidth;
  int screenHeight_ = kScreenHeight;
  XSession x_;
  GameFolder folder_;
};

TEST_F(RealWindow, OpensWithMenuBarTakesAClickAndClosesThroughTheExitQuestion) {
  ChildProcess game;
  const unsigned long window = StartGame(&game, "game.log");
  ASSERT_NE(window, 0u);

  // The drawing area is 800x600 below a menu bar; the window is centred.
  int width = 0, height = 0;
  ASSERT_EQ(x_.WindowSize(window, &width, &height), 1);
  EXPECT_EQ(width, 800);
  EXPECT_GT(height, 600) << "room for the menu bar above the drawing area";
  EXPECT_LT(height, 700);
  const int bar = height - 600;
  const std::string where = x_.Run("xdotool getwindowgeometry " + std::to_string(window));
  // Each half truncated on its own: 1024 / 2 - 625 / 2 = 200.
  EXPECT_NE(where.find("Position: " + std::to_string(kScreenWidth / 2 - width / 2) + "," +
                       std::to_string(kScreenHeight / 2 - height / 2)),
            std::string::npos)
      << where;

  // A second start while this one runs exits at once without a window.
  ChildProcess second;
  ASSERT_EQ(second.Start(TOVARINE_EXE, folder_.Root(), x_.Display(), folder_.Path("second.log")), 1);
  EXPECT_EQ(second.Wait(60000), 0) << LogText("second.log");
  EXPECT_EQ(x_.VisibleWindows("Tovarine").size(), 1u);

  // A click in the drawing area ends the click wait: the next command sets a
  // global flag, which reaches its file at once.
  x_.Run("xdotool mousemove --window " + std::to_string(window) + " 400 " + std::to_string(bar + 300) + " click 1");
  EXPECT_TRUE(WaitForGlobalFlag(1, 1, 60000)) << "the click did not reach the game";

  // A screenshot: the drawing area is the background exactly as presented,
  // all 800x600 of it below the bar; the bar is drawn above it.
  int shotWidth = 0, shotHeight = 0;
  std::vector<u32> pixels;
  ASSERT_EQ(x_.Capture(window, &shotWidth, &shotHeight, &pixels), 1);
  ASSERT_EQ(shotWidth, width);
  ASSERT_EQ(shotHeight, height);
  size_t inArea = 0, inBar = 0;
  for (int y = 0; y < shotHeight; ++y)
    for (int x = 0; x < shotWidth; ++x)
      if (pixels[static_cast<size_t>(y) * shotWidth + x] == kBackground) ++(y < bar ? inBar : inArea);
  EXPECT_EQ(inArea, 800u * 600u) << "the frame fills the drawing area";
  EXPECT_EQ(inBar, 0u) << "the menu bar covers no part of the frame";
  std::vector<u32> bgrx(pixels);
  plat::Bitmap shot{bgrx.data(), shotWidth, shotHeight};
  EXPECT_EQ(plat::WritePngBitmap(folder_.Path("shot.png"), shot), 1);

  // The close button: WM_CLOSE, the exit question (the configuration is
  // written after it whatever the answer), then the normal shutdown.
  const FileVersion configBefore = Version(folder_.Path("tvn_cnf.dat"));
  const FileVersion marksBefore = Version(folder_.Path("tvn_red.dat"));
  ASSERT_EQ(x_.RequestClose(window), 1);
  ASSERT_EQ(WaitForPixel(x_, window, bar, 2, 2, Darkened(kBackground), 30000), 1) << "the exit question did not open";
  ClickDialogButton(x_, window, bar, true);
  EXPECT_EQ(game.Wait(60000), 0) << LogText("game.log");
  EXPECT_FALSE(Version(folder_.Path("tvn_cnf.dat")) == configBefore)
      << "the configuration was written after the question";
  EXPECT_FALSE(Version(folder_.Path("tvn_red.dat")) == marksBefore) << "the read marks were written at shutdown";
  EXPECT_TRUE(x_.VisibleWindows("Tovarine").empty());
}

TEST_F(RealWindow, TheExitQuestionKeepsTheGameOnNoAndEndsItOnYes) {
  ChildProcess game;
  const unsigned long window = StartGame(&game, "game.log");
  ASSERT_NE(window, 0u);
  int width = 0, height = 0;
  ASSERT_EQ(x_.WindowSize(window, &width, &height), 1);
  const int bar = height - 600;
  const std::string id = std::to_string(window);
  auto key = [&](const char* name) {
    x_.Run("xdotool windowfocus --sync " + id);
    x_.Run(std::string("xdotool key --clearmodifiers ") + name);
  };
  auto open = [&] { return WaitForPixel(x_, window, bar, 2, 2, Darkened(kBackground), 30000); };
  auto closed = [&] { return WaitForPixel(x_, window, bar, 2, 2, kBackground, 30000); };

  // The close box asks; No (clicked) keeps the game and its picture.
  ASSERT_EQ(x_.RequestClose(window), 1);
  ASSERT_EQ(open(), 1) << "the close box did not ask";
  ClickDialogButton(x_, window, bar, false);
  ASSERT_EQ(closed(), 1) << "No did not end the question";
  EXPECT_TRUE(game.Running());

  // Asked again: Escape, Alt+F4 and the close box leave it open; Enter answers
  // with the focused button, which is No at opening.
  ASSERT_EQ(x_.RequestClose(window), 1);
  ASSERT_EQ(open(), 1);
  key("Escape");
  key("alt+F4");
  ASSERT_EQ(x_.RequestClose(window), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(FramePixel(x_, window, bar, 2, 2), Darkened(kBackground)) << "the question went away";
  EXPECT_TRUE(game.Running());
  key("Return");
  ASSERT_EQ(closed(), 1) << "Enter did not answer";
  EXPECT_TRUE(game.Running());

  // Tab takes the focus to Yes; Enter then ends the game.
  ASSERT_EQ(x_.RequestClose(window), 1);
  ASSERT_EQ(open(), 1);
  key("Tab");
  key("Return");
  EXPECT_EQ(game.Wait(60000), 0) << LogText("game.log");
  EXPECT_TRUE(x_.VisibleWindows("Tovarine").empty());
}

TEST_F(RealWindow, EscapeAndTheQuitSignalsEndInTheNormalShutdown) {
  struct Case {
    const char* name;
    const char* key;  // or null: the signal
    int signal;
  };
  for (const Case& c : {Case{"Escape", "Escape", 0}, Case{"Alt+F4", "alt+F4", 0}, Case{"SIGTERM", nullptr, SIGTERM},
                        Case{"SIGINT", nullptr, SIGINT}}) {
    SCOPED_TRACE(c.name);
    ChildProcess game;
    const unsigned long window = StartGame(&game, "game.log");
    ASSERT_NE(window, 0u);
    const FileVersion marksBefore = Version(folder_.Path("tvn_red.dat"));
    if (c.key) {
      x_.Run("xdotool windowfocus --sync " + std::to_string(window));
      x_.Run(std::string("xdotool key --clearmodifiers ") + c.key);
      // Both ask first.
      int width = 0, height = 0;
      ASSERT_EQ(x_.WindowSize(window, &width, &height), 1);
      ASSERT_EQ(WaitForPixel(x_, window, height - 600, 2, 2, Darkened(kBackground), 30000), 1) << "no exit question";
      ClickDialogButton(x_, window, height - 600, true);
    } else {
      game.Signal(c.signal);
    }
    EXPECT_EQ(game.Wait(60000), 0) << LogText("game.log");
    EXPECT_FALSE(Version(folder_.Path("tvn_red.dat")) == marksBefore) << "the read marks were written at shutdown";
  }
}

TEST_F(RealWindow, AStartUpFailureBoxHoldsTheProgramUntilItIsClosed) {
  ASSERT_EQ(folder_.WriteScripts("script \"other.spt\"\nWait 0 0\n"), "");
  ChildProcess game;
  ASSERT_EQ(game.Start(TOVARINE_EXE, folder_.Root(), x_.Display(), folder_.Path("game.log")), 1);
  // The main window and, over it, the box with the program's title.
  std::vector<unsigned long> windows;
  for (int waited = 0; waited < 30000 && windows.size() < 2; waited += 50) {
    windows = x_.VisibleWindows("Tovarine");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(windows.size(), 2u) << LogText("game.log");
  unsigned long box = 0;
  for (unsigned long w : windows) {
    int width = 0, height = 0;
    if (x_.WindowSize(w, &width, &height) && width != 800) box = w;
  }
  ASSERT_NE(box, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(game.Running()) << "the box is modal: the program waits for it";
  ASSERT_EQ(x_.RequestClose(box), 1);
  EXPECT_EQ(game.Wait(60000), 0) << LogText("game.log");
  EXPECT_TRUE(x_.VisibleWindows("Tovarine").empty());
}

// Full screen with the frame scaled to the screen height (setting.ini asks for
// it), on a wide screen, so that black bars stand left and right of the frame.
class RealWindowFullScreen : public RealWindow {
 protected:
  static constexpr int kWide = 1920;
  static constexpr int kHigh = 1080;
  static constexpr int kBarRows = 10;  // the pointer within them brings the menu bar

  RealWindowFullScreen() {
    screenWidth_ = kWide;
    screenHeight_ = kHigh;
  }
  void SetUp() override {
    RealWindow::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string ini = "[ASPECT]\r\nENABLE=1\r\nMODE=2\r\n";
    folder_.Write("setting.ini", std::vector<u8>(ini.begin(), ini.end()));
  }

  std::vector<u32> Screen() {
    int width = 0, height = 0;
    std::vector<u32> pixels;
    if (!x_.Capture(x_.Root(), &width, &height, &pixels) || width != kWide || height != kHigh) return {};
    return pixels;
  }
  // The frame fills the screen height between two black bars (its last row
  // may be blended with what lies below it).
  bool ShowsScaledFrame() {
    std::vector<u32> s = Screen();
    if (s.empty()) return false;
    const size_t mid = static_cast<size_t>(kHigh / 2) * kWide;
    return s[mid + kWide / 2] == kBackground && s[mid + 100] == 0 && s[mid + kWide - 100] == 0 &&
           s[static_cast<size_t>(kHigh - 8) * kWide + kWide / 2] == kBackground;
  }
  // Pixels of the top rows through which the frame or the black bars show.
  size_t SeeThroughTopPixels(const std::vector<u32>& s) {
    size_t n = 0;
    for (size_t i = 0; i < static_cast<size_t>(kBarRows) * kWide && i < s.size(); ++i)
      if (s[i] == kBackground || s[i] == 0) ++n;
    return n;
  }
  // Alt+Enter with Alt held first; as one chord, the way remote desktops and
  // macro tools send it, Alt is let go before Enter.
  void AltEnter(unsigned long window, bool chord = false) {
    x_.Run("xdotool windowfocus --sync " + std::to_string(window));
    x_.Run(chord ? "xdotool key alt+Return" : "xdotool keydown alt key Return keyup alt");
  }
  template <typename Condition>
  bool WaitFor(Condition condition, int timeoutMs = 30000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
  }
};

TEST_F(RealWindowFullScreen, TheMenuBarIsOpaqueAndTheWindowComesBackCentred) {
  struct Case {
    const char* name;
    bool windowManager;
  };
  for (const Case& c : {Case{"bare server", false}, Case{"window manager", true}}) {
    SCOPED_TRACE(c.name);
    if (c.windowManager) {
      TVN_NEED_WINDOW_MANAGER();
      ASSERT_EQ(x_.StartWindowManager(), 1) << "the window manager did not start";
    }
    ChildProcess game;
    const unsigned long window = StartGame(&game, "game.log");
    ASSERT_NE(window, 0u);

    AltEnter(window);
    ASSERT_TRUE(WaitFor([&] { return ShowsScaledFrame(); })) << "no scaled full screen; " << LogText("game.log");

    // The pointer at the top brings the menu bar over the picture: the
    // toolkit's opaque bar, with neither the frame nor the bars behind it
    // showing between its labels.
    std::vector<u32> shot;
    x_.Run("xdotool mousemove 300 300 mousemove 300 3");
    const bool opaque = WaitFor([&] {
      shot = Screen();
      return !shot.empty() && SeeThroughTopPixels(shot) == 0;
    });
    if (!opaque && !shot.empty()) {
      plat::Bitmap b{shot.data(), kWide, kHigh};
      plat::WritePngBitmap("fullscreen-menu-bar.png", b);
    }
    EXPECT_TRUE(opaque) << SeeThroughTopPixels(shot)
                        << " pixels of the top rows show what lies behind the bar (fullscreen-menu-bar.png)";
    x_.Run("xdotool mousemove 300 300");
    ASSERT_TRUE(WaitFor([&] { return ShowsScaledFrame() && SeeThroughTopPixels(Screen()) > 0; }))
        << "the bar did not go away";

    // Back in the window: the drawing area below the bar again, the outer
    // window (frame included) in the screen's centre.
    AltEnter(window);
    ScreenRect outer;
    const bool centred = WaitFor([&] {
      int width = 0, height = 0;
      return x_.WindowSize(window, &width, &height) && width == 800 && height > 600 && x_.OuterRect(window, &outer) &&
             outer.x == kWide / 2 - outer.width / 2 && outer.y == kHigh / 2 - outer.height / 2;
    });
    EXPECT_TRUE(centred) << "the window is at " << outer.x << "," << outer.y << " (" << outer.width << "x"
                         << outer.height << ")";
    EXPECT_TRUE(WaitFor([&] { return ShowsBackground(window); })) << "the frame is back in the drawing area";

    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(60000), 0) << LogText("game.log");
  }
}

TEST_F(RealWindowFullScreen, AltEnterSentAsOneChordSwitchesFullScreenOnAndOff) {
  ChildProcess game;
  const unsigned long window = StartGame(&game, "game.log");
  ASSERT_NE(window, 0u);
  AltEnter(window, true);
  ASSERT_TRUE(WaitFor([&] { return ShowsScaledFrame(); })) << "no full screen; " << LogText("game.log");
  AltEnter(window, true);
  EXPECT_TRUE(WaitFor([&] { return ShowsBackground(window) && !ShowsScaledFrame(); })) << "still full screen";
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(60000), 0) << LogText("game.log");
}

}  // namespace
