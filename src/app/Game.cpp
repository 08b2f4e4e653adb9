// Game construction, start-up, restart and shutdown.
#include "app/Game.h"

#include <cstring>

#include "app/GameView.h"
#include "app/Screen.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "resources/MenuResources.h"

Game::Game() { BuildScreens(); }

Game::~Game() {
  Shutdown();
  // The members are destroyed in reverse order after this: the script, the
  // screens and the message window release their pictures while the graphics
  // object (declared before them) is still alive.
}

float LevelToVolume(i32 level) {
  if (level >= 30) return 1.0f;
  return static_cast<float>(level) / 30.0f;
}

float MasterVolumeFromConfig(const ConfigRecord& config) {
  if (config.masterOn != 1) return 0.0f;
  if (config.masterLevel <= 0) return 0.0f;
  if (config.masterLevel >= 30) return 1.0f;
  return static_cast<float>(config.masterLevel) / 30.0f;
}

float ChannelVolumeFromConfig(i32 on, i32 level) {
  if (on != 1 || level == 0) return 0.0f;
  return static_cast<float>(level) / 30.0f;
}

int Game::Initialize(plat::Window* mainWindow) {
  window = mainWindow;
  // What saves interrupted by a kill left behind; the saves themselves are
  // whole, old or new.
  plat::RemoveAtomicWriteLeftovers(kSaveFolder);
  menu = LoadMenuBar(101);

  LoadConfig();
  LoadButtonAssignment();

  if (!graphics.Init(window)) return kInitGraphics;

  // Screen mode. The menu bar changes only once the mode is known, so that a
  // failed switch to full screen leaves the window with its bar.
  if (config.screenMode == 1) {
    if (graphics.SetDisplayMode(1)) {
      ShowMenuBar(0);
    } else {
      config.screenMode = 0;
      SaveConfig();
      ShowMenuBar(1);
    }
  } else {
    ShowMenuBar(1);
  }

  if (!sound.Init(window)) return kInitSound;
  sound.SetMasterVolume(MasterVolumeFromConfig(config));
  sound.SetBgmVolume(ChannelVolumeFromConfig(config.bgmOn, config.bgmLevel));
  sound.SetSeVolume(ChannelVolumeFromConfig(config.seOn, config.seLevel));
  sound.SetVoiceVolume(ChannelVolumeFromConfig(config.voiceOn, config.voiceLevel));

  if (!quickBar.Init(window, &graphics)) return kInitQuickBar;
  RefreshQuickBar();

  frameStyle = 0;
  if (!LoadFrameImage()) return kInitFrame;

  if (!messageWindow.Init(window, &graphics, &quickBar)) return kInitFrame;
  messageWindow.SetFont(config.fontFace);  // its result is not used: the default font stays
  messageWindow.SetOpacity(config.windowOpacity);

  if (!StartScript(kFirstScriptName)) return kInitScript;

  if (!LoadGlobalFlags()) {
    std::memset(globalFlags, 0, sizeof(globalFlags));
    SaveGlobalFlags();
  }

  std::memset(caption1, 0, sizeof(caption1));
  std::memset(caption2, 0, sizeof(caption2));
  EnableMenu(1);
  running = true;
  skipLocked = 0;
  return kInitOk;
}

int Game::LoadFrameImage() {
  if (frameStyle != 1) frameStyle = 0;
  return graphics.LoadPakImage(kSystemPicturePath, static_cast<u32>(frameStyle), ImageKind::Image, kFrameImageKey);
}

void Game::RefreshQuickBar() {
  for (int i = 0; i < kQuickBarButtonCount; ++i) {
    quickBar.row[i] = buttons[i];
    quickBar.state[i] = 1;
  }
}

// Every sub-screen lets go of its pictures and state (restart and shutdown).
void Game::ReleaseScreens() {
  for (const std::unique_ptr<Screen>& screen : screens_) {
    if (screen) screen->Release();
  }
}

int Game::Restart() {
  script.SaveReadFlags();

  graphics.ClearFrames();
  graphics.FreeBackground();
  graphics.FreeAllSprites();
  // The message window lets go of its pictures before the list goes, so that
  // a restart failing below leaves it without pictures rather than with freed
  // ones.
  messageWindow.Release();
  ReleaseScreens();
  graphics.FreeAllImages();  // the frame picture and every screen picture too

  sound.StopBgm();  // a bounded wait on the music mutex
  sound.FreeAllSe();
  sound.StopVoice();
  std::memset(bgmName, 0, sizeof(bgmName));

  selectWindow.Release();
  messageWindow.ClearHistory();

  if (!quickBar.Init(window, &graphics)) return 0;
  RefreshQuickBar();

  frameStyle = 0;
  if (!LoadFrameImage()) return 0;

  if (!messageWindow.Init(window, &graphics, &quickBar)) return 0;
  messageWindow.SetFont(config.fontFace);
  messageWindow.SetOpacity(config.windowOpacity);

  ClearCallStack();
  ClearStateStack();
  std::memset(localFlags, 0, sizeof(localFlags));

  state = GameState::Script;
  waitDeadline = 0;
  modeFlags = 0;
  autoDeadline = 0;
  ifDepth = 0;
  replayActive = 0;

  // Menu 101 again, attached only in windowed mode.
  ExchangeMenuBar(101);
  EnableMenu(1);

  skipLocked = 0;
  ifDepth = 0;
  quitRequested = false;
  if (!script.Load(kFirstScriptName)) return 0;
  state = GameState::Script;
  return 1;
}

void Game::Shutdown() {
  script.SaveReadFlags();
  ClearCallStack();
  ClearStateStack();

  selectWindow.Release();
  ReleaseScreens();
  messageWindow.Release();
  quickBar.Release();
  graphics.Release();  // also leaves full screen
  sound.Shutdown();    // stops the music thread

  window = nullptr;
  if (menu) plat::MenuDestroy(menu);
  menu = nullptr;
  state = GameState::Script;
  waitDeadline = 0;
  modeFlags = 0;
  autoDeadline = 0;
  std::memset(localFlags, 0, sizeof(localFlags));
  std::memset(globalFlags, 0, sizeof(globalFlags));
  config = ConfigRecord{};
  ifDepth = 0;
  frameStyle = 0;
  running = false;
}

plat::Menu* Game::LoadMenuBar(int id) { return LoadMenuResource(id); }
