// The state table: one row for each GameState saying what the game does in it
// every frame (update, then draw), on a paint (redraw) and with each window
// message (input), with the error texts of the steps that can fail.
//
// A screen joins the game as one row here: its update, draw, redraw and input
// handlers, and the Close operation that a failing draw runs. A state whose
// screen is not built yet has its texts and its Close operation but no
// handlers: it does nothing in that step.
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Game.h"
#include "app/MessageBox.h"

namespace {

using Step = int (Game::*)();
using InputHandler = void (Game::*)(u32 message, uintptr_t wParam, intptr_t lParam);

struct GameStateRow {
  GameState state;
  Step update;              // null: nothing to update
  const char* updateError;  // the box of a failing update, which ends the game;
                            // null: the update never fails
  Step draw;                // null: nothing to draw
  const char* drawError;    // null: a failing draw shows no box
  Step closeOnDrawError;    // the sub-screen that a failing draw closes
  Step redraw;              // null: a paint does nothing
  const char* redrawError;
  InputHandler input;  // null: the state takes no input
};

// clang-format off
constexpr GameStateRow kStateRows[] = {
  {GameState::Script, &Game::UpdateScript, "MAIN:Script read error",
   nullptr, nullptr, nullptr,
   nullptr, nullptr,
   nullptr},
  {GameState::Graphics, &Game::UpdateGraphics, "MAIN:Graphics error",
   &Game::DrawGraphics, nullptr, nullptr,
   &Game::RedrawGraphics, nullptr,
   &Game::OnInputGraphics},
  {GameState::Text, &Game::UpdateText, "MAIN:Text error",
   &Game::DrawTextState, "DRAW:Text error", nullptr,
   &Game::RedrawText, "REDRAW:Text error",
   &Game::OnInputText},
  {GameState::Select, nullptr, nullptr,
   &Game::DrawSelect, "DRAW:Select error", nullptr,
   &Game::RedrawSelect, nullptr,
   &Game::OnInputSelect},
  {GameState::Wait, &Game::UpdateWait, nullptr,
   nullptr, nullptr, nullptr,
   &Game::RedrawBackBuffer, "REDRAW:Wait error",
   &Game::OnInputWait},
  {GameState::ClickWait, nullptr, nullptr,
   nullptr, nullptr, nullptr,
   &Game::RedrawBackBuffer, "REDRAW:Wait error",
   &Game::OnInputClickWait},
  {GameState::Backlog, &Game::UpdateBacklog, "MAIN:Backlog error",
   &Game::DrawBacklog, "DRAW:Backlog error", &Game::CloseBacklog,
   &Game::RedrawBacklog, nullptr,
   &Game::OnInputBacklog},
  {GameState::Pause, nullptr, nullptr,
   nullptr, nullptr, nullptr,
   &Game::RedrawBackBuffer, "REDRAW:Pause error",
   &Game::OnInputPause},
  {GameState::Popup, nullptr, nullptr,
   &Game::DrawPopup, "DRAW:Popup error", &Game::ClosePopupMenu,
   &Game::RedrawPopup, nullptr,
   &Game::OnInputPopup},
  {GameState::CgMode, &Game::UpdateCgMode, nullptr,
   &Game::DrawCgMode, "DRAW:CgMode error", &Game::CloseCgMode,
   &Game::RedrawCgMode, nullptr,
   &Game::OnInputCgMode},
  {GameState::SceneMode, &Game::UpdateSceneMode, "MAIN:SceneMode error",
   &Game::DrawSceneMode, "DRAW:SceneMode error", &Game::CloseSceneMode,
   &Game::RedrawSceneMode, nullptr,
   &Game::OnInputSceneMode},
  {GameState::Config, &Game::UpdateConfig, nullptr,
   &Game::DrawConfig, "DRAW:Config error", &Game::CloseConfig,
   &Game::RedrawConfig, nullptr,
   &Game::OnInputConfig},
  {GameState::Save, &Game::UpdateSaveLoad, nullptr,
   &Game::DrawSaveLoad, "DRAW:Save error", &Game::CloseSaveLoad,
   &Game::RedrawSaveLoad, nullptr,
   &Game::OnInputSaveLoad},
  {GameState::Title, &Game::UpdateTitle, nullptr,
   &Game::DrawTitle, "DRAW:Title error", &Game::CloseTitle,
   &Game::RedrawTitle, "REDRAW:Title error",
   &Game::OnInputTitle},
  {GameState::Bgm, &Game::UpdateBgmMode, nullptr,
   &Game::DrawBgmMode, "DRAW:Bgm error", &Game::CloseBgmMode,
   &Game::RedrawBgmMode, nullptr,
   &Game::OnInputBgmMode},
  {GameState::CharaMode, &Game::UpdateCharaMode, nullptr,
   &Game::DrawCharaMode, "DRAW:CharaMode error", &Game::CloseCharaMode,
   &Game::RedrawCharaMode, nullptr,
   &Game::OnInputCharaMode},
  {GameState::End, &Game::UpdateEndRoll, nullptr,
   &Game::DrawEndRoll, "DRAW:End error", &Game::CloseEndRoll,
   nullptr, nullptr,
   &Game::OnInputEnd},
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
constexpr GameStateRow kNoState = {GameState::Script, nullptr, nullptr, nullptr, nullptr,
                                   nullptr,           nullptr, nullptr, nullptr};

const GameStateRow& RowOf(GameState state) {
  const auto index = static_cast<u32>(state);
  return index < std::size(kStateRows) ? kStateRows[index] : kNoState;
}

}  // namespace

int Game::Update() {
  if (!running) return 1;
  const GameStateRow& row = RowOf(state);
  if (row.update && !(this->*row.update)() && row.updateError) {
    ShowError(row.updateError);
    return 0;
  }
  if (state == GameState::Text || state == GameState::Select) RunQuickBarRules();
  return 1;
}

int Game::Draw() {
  if (!running) return 1;
  const GameStateRow& row = RowOf(state);
  if (!row.draw || (this->*row.draw)()) return 1;
  if (row.drawError) {
    ShowError(row.drawError);
    if (row.closeOnDrawError) (this->*row.closeOnDrawError)();
  }
  return 0;
}

int Game::Redraw() {
  if (!running) return 1;
  const GameStateRow& row = RowOf(state);
  if (!row.redraw || (this->*row.redraw)()) return 1;
  if (row.redrawError) ShowError(row.redrawError);
  return 0;
}

void Game::CloseScreenThatDidNotOpen() {
  const GameStateRow& row = RowOf(state);
  if (row.drawError) ShowError(row.drawError);
  if (row.closeOnDrawError) {
    (this->*row.closeOnDrawError)();
  } else {
    PopState();
  }
}

void Game::OnInput(plat::Window*, u32 message, uintptr_t wParam, intptr_t lParam) {
  if (!running) return;
  lParam = PointerToFrame(message, lParam);
  if (!ApplyInputRules(message, wParam, lParam)) return;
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
