// The right-click menu over a message or a choice: its entry and exit, its
// steps of the state table, and the menu command each button runs.
//
// A chosen button first closes the menu, so that its command runs in the
// state the menu was opened from (a message or a choice) and meets the same
// refusals there as from the menu bar or a key.
#include "app/GamePopup.h"

#include <iterator>

#include "app/Game.h"
#include "app/GameMain.h"
#include "app/GameView.h"
#include "platform/Codepage.h"

namespace {

// The menu command of each result 1..12; result 13 only closes the menu.
constexpr u32 kResultCommands[] = {
    kCmdAutoPlay,  kCmdSkip,      kCmdBacklog, kCmdHideWindow,    kCmdSave, kCmdLoad,
    kCmdQuickSave, kCmdQuickLoad, kCmdConfig,  kCmdReturnToTitle, kCmdQuit, kCmdSceneSelect,
};

}  // namespace

int Game::OpenPopupMenu() { return EnterScreen(GameState::Popup); }

int GamePopup::Open(i32) { return popupMenu.Init(game.Window(), &game.graphics, game.ReplayActiveFlag()); }

void GamePopup::Release() { popupMenu.Release(); }

int GamePopup::Draw() { return popupMenu.Draw(); }

// A paint shows the whole menu again on the next frame.
int GamePopup::Redraw() {
  popupMenu.fullRedraw = 1;
  return 1;
}

void GamePopup::OnInput(u32 message, uintptr_t, intptr_t lParam) {
  const int result = popupMenu.OnMouse(message, lParam);
  if (result == kPopupNothing) return;
  if (!Close()) game.ShowError(plat::Utf8ToCp932("ポップアップメニューからの復帰に失敗しました").c_str());
  if (result >= 1 && result <= static_cast<int>(std::size(kResultCommands)))
    game.RunMenuCommand(kResultCommands[result - 1]);
}
