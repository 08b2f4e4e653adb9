// The right-click menu over a message or a choice: its entry and exit, its
// row of the state table, and the menu command each button sends.
//
// A chosen button first closes the menu, so that its command runs in the
// state the menu was opened from (a message or a choice) and meets the same
// refusals there as from the menu bar or a key.
#include <iterator>

#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Codepage.h"
#include "platform/Window.h"

namespace {

// The menu command of each result 1..12; result 13 only closes the menu.
constexpr u32 kResultCommands[] = {
    kCmdAutoPlay,  kCmdSkip,      kCmdBacklog, kCmdHideWindow,    kCmdSave, kCmdLoad,
    kCmdQuickSave, kCmdQuickLoad, kCmdConfig,  kCmdReturnToTitle, kCmdQuit, kCmdSceneSelect,
};

}  // namespace

int Game::OpenPopupMenu() {
  return EnterScreen(GameState::Popup, ScreenMenu::Off,
                     [](Game& game) { return game.popupMenu.Init(game.window, &game.graphics, &game.replayActive); });
}

int Game::ClosePopupMenu() {
  return LeaveScreen(ScreenMenu::On, true, [](Game& game) { game.popupMenu.Release(); });
}

int Game::DrawPopup() { return popupMenu.Draw(); }

// A paint shows the whole menu again on the next frame.
int Game::RedrawPopup() {
  popupMenu.fullRedraw = 1;
  return 1;
}

void Game::OnInputPopup(u32 message, uintptr_t, intptr_t lParam) {
  const int result = popupMenu.OnMouse(message, lParam);
  if (result == kPopupNothing) return;
  if (!ClosePopupMenu()) ShowError(plat::Utf8ToCp932("ポップアップメニューからの復帰に失敗しました").c_str());
  if (result >= 1 && result <= static_cast<int>(std::size(kResultCommands)))
    RunMenuCommand(*this, window, kResultCommands[result - 1]);
}
