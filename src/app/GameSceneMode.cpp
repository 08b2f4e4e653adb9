// The scene gallery in the game: its entry and exit with the exchange of the
// menu bars (102 while the gallery or one of its replays is open), its row of
// the state table, the start of a replay and the way back to the gallery.
//
// A replay pushes the gallery's state and runs the chosen scene's script in
// place of the one below; the return pops that frame, which brings back the
// script of before the replay in the gallery's state, and enters the gallery
// again on a fresh copy of the global flags, on the page the scene was chosen
// from. While the replay runs, replayActive refuses saving, loading and the
// right-click menu's save and load buttons.
#include "app/GameSceneMode.h"

#include <cstring>
#include <string_view>

#include "app/Game.h"
#include "app/GameView.h"
#include "extras/GalleryTables.h"

int Game::OpenSceneMode() { return EnterScreen(GameState::SceneMode); }

int GameSceneMode::EnterGallery() {
  SceneModeArgs args;
  args.window = game.Window();
  args.graphics = &game.graphics;
  std::memcpy(args.flags, game.globalFlags, sizeof(args.flags));
  return sceneMode.Enter(&args);
}

int GameSceneMode::Open(i32) {
  game.ExchangeMenuBar(102);
  return EnterGallery();
}

void GameSceneMode::Release() { sceneMode.Leave(); }

void GameSceneMode::OnLeave() {
  sceneMode.Leave();
  // Nothing of a replayed scene stays for the title.
  game.ClearSceneLeftovers();
  game.graphics.ClearFrames();
  game.ExchangeMenuBar(101);
}

void Game::ClearSceneLeftovers() {
  sound.StopBgm();
  sound.FreeAllSe();
  sound.StopVoice();
  graphics.FreeBackground();
  graphics.FreeAllSprites();
  std::memset(bgmName, 0, sizeof(bgmName));
  std::memset(localFlags, 0, sizeof(localFlags));
}

int GameSceneMode::Update() {
  switch (sceneMode.Update()) {
    case 1:
      return StartReplay();
    case 2:
    case 3:
      // Closing cleared what a scene leaves behind; the history goes too.
      Close();
      game.ClearMessageHistory();
      game.Open(GameState::Title, 1);
      return 1;
    default:
      return 1;
  }
}

int GameSceneMode::Draw() { return sceneMode.Draw(); }

int GameSceneMode::Redraw() {
  sceneMode.view.fullRedraw = 1;
  return 1;
}

void GameSceneMode::OnInput(u32 message, uintptr_t, intptr_t lParam) {
  // The fades take no input at all.
  if (sceneMode.state == i32(SceneModeState::Grid)) sceneMode.OnMouse(message, lParam);
}

int GameSceneMode::StartReplay() {
  const SceneEntry* scene = SceneTable::Entry(sceneMode.page, sceneMode.selected);
  if (!scene) return 0;
  sceneMode.returnPage = sceneMode.page;
  if (!game.StartSceneReplay(scene->script, sizeof(scene->script))) return 0;
  sceneMode.Leave();
  game.graphics.ClearFrames();
  return 1;
}

int Game::StartSceneReplay(std::string_view name) {
  if (!PushState()) return 0;
  replayActive = 1;
  ClearSceneLeftovers();
  ClearMessageHistory();
  ifDepth = 0;
  if (!script.Load(name)) return 0;
  script.position = 0;
  state = GameState::Script;
  return 1;
}

int GameSceneMode::Reenter() {
  if (!EnterGallery()) return 0;
  return sceneMode.BuildPage(sceneMode.returnPage);
}

int Game::EndSceneReplay() {
  if (!replayActive || OverlayShown()) return 1;
  PopState();  // back to the gallery's state and the script of before the replay
  replayActive = 0;
  ClearSceneLeftovers();
  graphics.ClearFrames();
  frameStyle = 0;
  LoadFrameImage();
  ClearMessageHistory();
  return static_cast<GameSceneMode*>(ScreenOf(GameState::SceneMode))->Reenter();
}
