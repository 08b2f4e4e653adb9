// The backlog over the story: its entry and exit through the state stack, and
// its row of the state table.
#include "app/Game.h"
#include "platform/Codepage.h"

int Game::OpenBacklog() {
  // Nothing to read again: no screen, no frame pushed.
  if (messageWindow.CountHistory() == 0) return 1;
  return EnterScreen(GameState::Backlog, ScreenMenu::Unchanged,
                     [](Game& game) { return game.backlog.Open(game.window, &game.graphics, &game.messageWindow); });
}

int Game::CloseBacklog() {
  return LeaveScreen(ScreenMenu::Unchanged, false, [](Game& game) { game.backlog.Close(); });
}

int Game::UpdateBacklog() {
  if (backlog.rerender == 0) return 1;
  if (!backlog.RenderText()) return 0;
  backlog.rerender = 0;
  return 1;
}

int Game::DrawBacklog() { return backlog.Draw(); }

int Game::RedrawBacklog() {
  backlog.fullRedraw = 1;
  return 1;
}

void Game::OnInputBacklog(u32 message, uintptr_t wParam, intptr_t lParam) {
  const int result = backlog.OnMessage(message, wParam, lParam);
  if (result == 1) {
    BacklogVoice voice;
    if (backlog.GetHoveredVoice(&voice))
      PlayCharacterVoice(voice.character, voice.voiceArchive.c_str(), voice.voiceNumber);
    return;
  }
  if (result == 2 && !CloseBacklog()) ShowError(plat::Utf8ToCp932("バックログからの復帰に失敗しました").c_str());
}
