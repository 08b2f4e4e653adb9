// The hidden message window over a message or a choice.
#include "app/GamePause.h"

#include "app/Game.h"
#include "app/GameView.h"
#include "platform/Codepage.h"
#include "platform/Window.h"

int Game::EnterPause() { return EnterScreen(GameState::Pause); }

// On 0, EnterScreen pops the pushed state without an error box, as the Pause row has no draw error
// text.
int GamePause::Open(i32) { return game.graphics.PresentBackBuffer(); }

// A failure here shows the row's redraw error, but the pause stays open.
int GamePause::Redraw() { return game.graphics.PresentBackBuffer(); }

// Close runs only for a resuming press; other messages are dropped.
void GamePause::OnInput(u32 message, uintptr_t wParam, intptr_t) {
  const bool key = message == plat::WM_KEYDOWN && (wParam == plat::VK_RETURN || wParam == plat::VK_SPACE);
  const bool resume = message == plat::WM_LBUTTONDOWN || message == plat::WM_RBUTTONDOWN || key;
  if (resume && !Close()) game.ShowError(plat::Utf8ToCp932("ポーズからの復帰に失敗しました").c_str());
}
