// The main window's procedure: the keyboard shortcuts and the menu commands,
// each with its refusals.
#include "app/Game.h"
#include "app/GameMain.h"
#include "app/MessageBox.h"
#include "platform/Window.h"
#include "screens/Dialogs.h"

namespace {

// Asks only while the confirm setting is 1. The dialog gets the setting's address and can change
// it, so the configuration is saved before the answer is looked at, and a changed setting is kept
// even when the player stays.
void OnClose(Game& game, plat::Window* window) {
  if (game.config.confirmExit == 1) {
    intptr_t answer = AskConfirm(window, &game.graphics, ConfirmKind::Quit, &game.config.confirmExit);
    game.SaveConfig();
    // A dialog that failed counts as a yes here, so the window can still be closed when the
    // question cannot be shown.
    if (answer != kDialogYes && answer != kDialogFailed) return;
  }
  plat::WindowDestroy(window);
}

}  // namespace

// Serves both WM_COMMAND and the screens, which come in through GameView::RunMenuCommand. Only
// save and load are refused right here; the other commands go straight to their action or to a
// Game method.
void RunMenuCommand(Game& game, plat::Window* window, u32 id) {
  const bool messageOrChoice = game.StoryShowing();
  switch (id) {
    case kCmdSave:
    case kCmdLoad:
      if (game.SceneReplayActive() || !messageOrChoice) return;
      if (!game.OpenSaveLoad(id == kCmdSave ? 0 : 1)) game.ShowError("SAVELOAD:Goto Error");
      return;
    case kCmdVersion:
      ShowMessageBox(window, "Ver1.00", "Tovarine");
      return;
    case kCmdAutoPlay:
      // Assigns the whole field instead of adding a bit, so auto play replaces whatever mode was
      // on.
      game.modeFlags = ModeFlags::AutoPlay;
      game.messageWindow.iconVisible = 0;
      return;
    case kCmdSkip:
    case kCmdSkipAlt:
      game.StartSkip();
      return;
    case kCmdQuickSave:
      game.QuickSaveLoad(0);
      return;
    case kCmdQuickLoad:
      game.QuickSaveLoad(1);
      return;
    case kCmdConfig:
      game.OpenConfigFromGame();
      return;
    case kCmdReturnToTitle:
      if (game.config.confirmTitle == 1) {
        intptr_t answer = AskConfirm(window, &game.graphics, ConfirmKind::ReturnToTitle, &game.config.confirmTitle);
        game.SaveConfig();
        // Unlike in OnClose, a failed dialog cancels: only a clear yes throws away the running
        // story.
        if (answer != kDialogYes) return;
      }
      game.Restart();
      return;
    case kCmdQuit:
      // Goes through WM_CLOSE so that the menu item gets the same confirmation as the window's
      // close button.
      plat::SendMessage(window, plat::WM_CLOSE, 0, 0);
      return;
    case kCmdSceneSelect:
      game.ReturnToSceneSelect();
      return;
    case kCmdBacklog:
      game.OpenBacklog();
      return;
    case kCmdHideWindow:
      game.EnterPause();
      return;
    default:
      return;
  }
}

namespace {

// SendMessage returns only after the command has run. The id alone in wParam looks like a menu
// pick to the window procedure.
void SendCommand(plat::Window* window, u32 id) { plat::SendMessage(window, plat::WM_COMMAND, id, 0); }

void OnKeyDown(Game& game, plat::Window* window, uintptr_t key) {
  switch (key) {
    case plat::VK_BACK:
      // Backspace acts as a right click: the message passes through MainWindowProc again and so
      // reaches game.OnInput, with position 0, 0.
      plat::SendMessage(window, plat::WM_RBUTTONDOWN, 0, 0);
      return;
    case plat::VK_ESCAPE:
      plat::SendMessage(window, plat::WM_CLOSE, 0, 0);
      return;
    case plat::VK_F1:
      SendCommand(window, kCmdAutoPlay);
      return;
    case plat::VK_F2:
      SendCommand(window, kCmdSkip);
      return;
    case plat::VK_F3:
      SendCommand(window, kCmdSkipAlt);
      return;
    case plat::VK_F4:
      game.OpenConfigFromGame();
      return;
    case plat::VK_F5:
      SendCommand(window, kCmdSave);
      return;
    case plat::VK_F6:
      SendCommand(window, kCmdLoad);
      return;
    case plat::VK_F7:
      SendCommand(window, kCmdQuickSave);
      return;
    case plat::VK_F8:
      SendCommand(window, kCmdQuickLoad);
      return;
    default:
      return;
  }
}

}  // namespace

intptr_t MainWindowProc(plat::Window* window, u32 message, uintptr_t wParam, intptr_t lParam) {
  Game& game = TheGame();
  // With the mouse captured, the button-up message arrives even when the button is released
  // outside the window.
  if (message == plat::WM_LBUTTONDOWN) plat::SetCapture(window);
  if (message == plat::WM_LBUTTONUP) plat::ReleaseCapture();
  // The game sees every message first, including those the switch below handles itself.
  game.OnInput(window, message, wParam, lParam);
  switch (message) {
    case plat::WM_CREATE:
      return 0;
    case plat::WM_DESTROY:
      plat::PostQuit(0);
      return 0;
    case plat::WM_PAINT:
      game.Redraw();
      return 0;
    case plat::WM_CLOSE:
      OnClose(game, window);
      // Returning 0 keeps the message from the default procedure, which would destroy the window
      // even after a no.
      return 0;
    case plat::WM_KEYDOWN:
      OnKeyDown(game, window, wParam);
      return 0;
    case plat::WM_SYSKEYUP:
      // Alt+Enter arrives as a system key. Mode 0 turns into 1 and every other mode into 0.
      if (wParam == plat::VK_RETURN) game.SetScreenMode(game.CurrentDisplayMode() == 0 ? 1 : 0);
      return 0;
    case plat::WM_COMMAND:
      RunMenuCommand(game, window, plat::CommandId(wParam));
      return 0;
    default:
      return plat::DefaultWindowProc(window, message, wParam, lParam);
  }
}
