// The state table: one row for each GameState saying what the game does in it
// every frame (update, then draw), on a paint (redraw) and with each window
// message (input), with the error texts of the steps that can fail.
//
// The story's own states (script, transition, message, choice, waits) name
// the Game's steps; a screen's row names its class instead, whose object
// takes the steps, and what its entry and exit do with the menu bar. A null
// step means the state does nothing in it.
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "app/GameBacklog.h"
#include "app/GameBgmMode.h"
#include "app/GameCgMode.h"
#include "app/GameCharaMode.h"
#include "app/GameConfig.h"
#include "app/GameEndRoll.h"
#include "app/GamePause.h"
#include "app/GamePopup.h"
#include "app/GameSaveLoad.h"
#include "app/GameSceneMode.h"
#include "app/GameTitle.h"
#include "app/GameView.h"
#include "app/MessageBox.h"
#include "app/Screen.h"
#include "platform/Window.h"

namespace {

using Step = int (Game::*)();
using InputHandler = void (Game::*)(u32 message, uintptr_t wParam, intptr_t lParam);
using MakeScreen = std::unique_ptr<Screen> (*)(GameView& game, GameState state);

template <class S>
std::unique_ptr<Screen> Make(GameView& game, GameState state) {
  return std::make_unique<S>(game, state);
}

struct GameStateRow {
  GameState state;
  const char* name;  // as tvn play reports the state
  // The story's own steps; a screen takes them itself.
  Step update = nullptr;
  Step draw = nullptr;
  Step redraw = nullptr;
  InputHandler input = nullptr;
  MakeScreen screen = nullptr;        // the screen's class, or null
  const char* updateError = nullptr;  // the box of a failing update, which
                                      // ends the game; null: never fails
  const char* drawError = nullptr;    // null: a failing draw shows no box;
                                      // with a box a screen closes too
  const char* redrawError = nullptr;
  // A message or a choice shows: the quick bar works, menu commands and
  // keys that open screens over the story are taken.
  bool storyShowing = false;
  // A screen over a running story, which a scene replay's return waits for.
  bool overlay = false;
  ScreenMenu menuOnEntry = ScreenMenu::Unchanged;
  ScreenMenu menuOnExit = ScreenMenu::Unchanged;
  bool repaintOnExit = true;  // the whole window once the screen has gone
};

// clang-format off
constexpr GameStateRow kStateRows[] = {
  {.state = GameState::Script, .name = "Script", .update = &Game::UpdateScript,
   .updateError = "MAIN:Script read error"},
  {.state = GameState::Graphics, .name = "Graphics", .update = &Game::UpdateGraphics, .draw = &Game::DrawGraphics,
   .redraw = &Game::RedrawGraphics, .input = &Game::OnInputGraphics, .updateError = "MAIN:Graphics error"},
  {.state = GameState::Text, .name = "Text", .update = &Game::UpdateText, .draw = &Game::DrawTextState,
   .redraw = &Game::RedrawText, .input = &Game::OnInputText, .updateError = "MAIN:Text error",
   .drawError = "DRAW:Text error", .redrawError = "REDRAW:Text error", .storyShowing = true},
  {.state = GameState::Select, .name = "Select", .draw = &Game::DrawSelect, .redraw = &Game::RedrawSelect,
   .input = &Game::OnInputSelect, .drawError = "DRAW:Select error", .storyShowing = true},
  {.state = GameState::Wait, .name = "Wait", .update = &Game::UpdateWait, .redraw = &Game::RedrawBackBuffer,
   .input = &Game::OnInputWait, .redrawError = "REDRAW:Wait error"},
  {.state = GameState::ClickWait, .name = "ClickWait", .redraw = &Game::RedrawBackBuffer,
   .input = &Game::OnInputClickWait, .redrawError = "REDRAW:Wait error"},
  {.state = GameState::Backlog, .name = "Backlog", .screen = &Make<GameBacklog>,
   .updateError = "MAIN:Backlog error", .drawError = "DRAW:Backlog error", .overlay = true, .repaintOnExit = false},
  {.state = GameState::Pause, .name = "Pause", .screen = &Make<GamePause>, .redrawError = "REDRAW:Pause error",
   .overlay = true, .menuOnEntry = ScreenMenu::Off, .menuOnExit = ScreenMenu::On},
  {.state = GameState::Popup, .name = "Popup", .screen = &Make<GamePopup>, .drawError = "DRAW:Popup error",
   .overlay = true, .menuOnEntry = ScreenMenu::Off, .menuOnExit = ScreenMenu::On},
  {.state = GameState::CgMode, .name = "CgMode", .screen = &Make<GameCgMode>, .drawError = "DRAW:CgMode error",
   .menuOnExit = ScreenMenu::UnlessTitle},
  {.state = GameState::SceneMode, .name = "SceneMode", .screen = &Make<GameSceneMode>,
   .updateError = "MAIN:SceneMode error", .drawError = "DRAW:SceneMode error", .menuOnExit = ScreenMenu::UnlessTitle},
  {.state = GameState::Config, .name = "Config", .screen = &Make<GameConfig>, .drawError = "DRAW:Config error",
   .overlay = true, .menuOnEntry = ScreenMenu::Off, .menuOnExit = ScreenMenu::UnlessTitle},
  {.state = GameState::Save, .name = "Save", .screen = &Make<GameSaveLoad>, .drawError = "DRAW:Save error",
   .overlay = true, .menuOnEntry = ScreenMenu::Off, .menuOnExit = ScreenMenu::UnlessTitle},
  {.state = GameState::Title, .name = "Title", .screen = &Make<GameTitle>, .drawError = "DRAW:Title error",
   .redrawError = "REDRAW:Title error", .menuOnEntry = ScreenMenu::Off},
  {.state = GameState::Bgm, .name = "Bgm", .screen = &Make<GameBgmMode>, .drawError = "DRAW:Bgm error",
   .menuOnExit = ScreenMenu::UnlessTitle},
  {.state = GameState::CharaMode, .name = "CharaMode", .screen = &Make<GameCharaMode>,
   .drawError = "DRAW:CharaMode error", .menuOnExit = ScreenMenu::UnlessTitle},
  {.state = GameState::End, .name = "End", .screen = &Make<GameEndRoll>, .drawError = "DRAW:End error",
   .menuOnEntry = ScreenMenu::Off, .menuOnExit = ScreenMenu::On},
};
// clang-format on

static_assert(std::size(kStateRows) == kGameStateCount, "one row for each state");

constexpr bool RowsInStateOrder() {
  for (int i = 0; i < kGameStateCount; ++i) {
    if (static_cast<int>(kStateRows[i].state) != i) return false;
  }
  return true;
}
static_assert(RowsInStateOrder(), "the rows stand in the order of the state numbers");

// A state outside the table (never set by the game itself) does nothing.
constexpr GameStateRow kNoState = {.state = GameState::Script, .name = "?"};

const GameStateRow& RowOf(GameState state) {
  const auto index = static_cast<u32>(state);
  return index < std::size(kStateRows) ? kStateRows[index] : kNoState;
}

}  // namespace

const char* GameStateName(GameState state) { return RowOf(state).name; }

void Game::BuildScreens() {
  view_ = std::make_unique<GameView>(*this);
  for (const GameStateRow& row : kStateRows) {
    if (row.screen) screens_[static_cast<size_t>(row.state)] = row.screen(*view_, row.state);
  }
}

Screen* Game::ScreenOf(GameState screen) const {
  const auto index = static_cast<u32>(screen);
  return index < screens_.size() ? screens_[index].get() : nullptr;
}

bool Game::StoryShowing() const { return RowOf(state).storyShowing; }

bool Game::OverlayShown() const { return RowOf(state).overlay; }

int Game::EnterScreen(GameState screen, i32 entry) {
  Screen* opened = ScreenOf(screen);
  if (!opened || !PushState()) return 0;
  state = screen;
  if (!opened->Open(entry)) {
    // Not left in a screen that is not there, with no way out: back to the
    // state it was opened from, with what the open made given back.
    CloseScreenThatDidNotOpen();
    return 0;
  }
  ApplyScreenMenu(RowOf(screen).menuOnEntry);
  return 1;
}

int Game::LeaveScreen(GameState screen) {
  Screen* closed = ScreenOf(screen);
  if (!closed || !PopState()) return 0;
  closed->OnLeave();
  const GameStateRow& row = RowOf(screen);
  ApplyScreenMenu(row.menuOnExit);
  if (row.repaintOnExit) plat::InvalidateWindow(window);
  return 1;
}

int Game::Update() {
  if (!running) return 1;
  const GameStateRow& row = RowOf(state);
  Screen* screen = ScreenOf(state);
  const bool done = screen ? screen->Update() : !row.update || (this->*row.update)();
  if (!done && row.updateError) {
    ShowError(row.updateError);
    return 0;
  }
  // The quick bar's rules follow the state the update has left.
  if (StoryShowing()) RunQuickBarRules();
  return 1;
}

int Game::Draw() {
  if (!running) return 1;
  const GameStateRow& row = RowOf(state);
  Screen* screen = ScreenOf(state);
  if (screen ? screen->Draw() : !row.draw || (this->*row.draw)()) return 1;
  if (row.drawError) {
    ShowError(row.drawError);
    if (screen) screen->Close();
  }
  return 0;
}

int Game::Redraw() {
  if (!running) return 1;
  const GameStateRow& row = RowOf(state);
  Screen* screen = ScreenOf(state);
  if (screen ? screen->Redraw() : !row.redraw || (this->*row.redraw)()) return 1;
  if (row.redrawError) ShowError(row.redrawError);
  return 0;
}

void Game::CloseScreenThatDidNotOpen() {
  const GameStateRow& row = RowOf(state);
  Screen* screen = ScreenOf(state);
  if (row.drawError) ShowError(row.drawError);
  // As after a failing draw: a screen with a draw error box closes.
  if (screen && row.drawError) {
    screen->Close();
  } else {
    PopState();
  }
}

void Game::OnInput(plat::Window*, u32 message, uintptr_t wParam, intptr_t lParam) {
  if (!running) return;
  lParam = PointerToFrame(message, lParam);
  if (!ApplyInputRules(message, wParam, lParam)) return;
  if (Screen* screen = ScreenOf(state)) {
    screen->OnInput(message, wParam, lParam);
    return;
  }
  const GameStateRow& row = RowOf(state);
  if (row.input) (this->*row.input)(message, wParam, lParam);
}

void Game::FormatError(const char* message, char* out, size_t outSize) const {
  std::snprintf(out, outSize, "%s\r\nMainFlag[%d]\r\n\r\nScript[%.64s]\r\nPosition[%d]", message,
                static_cast<int>(state), ScriptName(), static_cast<int>(ScriptPosition()));
}

void Game::ShowError(const char* message) {
  std::vector<char> text(std::strlen(message) + 256);
  FormatError(message, text.data(), text.size());
  ShowMessageBox(window, text.data(), "ErrorMessage");
}
