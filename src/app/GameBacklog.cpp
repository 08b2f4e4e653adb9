// The backlog over the story: its entry and exit through the state stack, and
// its steps of the state table.
#include "app/GameBacklog.h"

#include "app/Game.h"
#include "app/GameView.h"
#include "platform/Codepage.h"

int Game::OpenBacklog() {
  // Nothing to read again: no screen, no frame pushed.
  if (messageWindow.CountHistory() == 0) return 1;
  return EnterScreen(GameState::Backlog);
}

int GameBacklog::Open(i32) { return backlog.Open(game.Window(), &game.graphics, &game.messageWindow); }

void GameBacklog::Release() { backlog.Close(); }

int GameBacklog::Update() {
  if (backlog.rerender == 0) return 1;
  if (!backlog.RenderText()) return 0;
  backlog.rerender = 0;
  return 1;
}

int GameBacklog::Draw() { return backlog.Draw(); }

int GameBacklog::Redraw() {
  backlog.fullRedraw = 1;
  return 1;
}

void GameBacklog::OnInput(u32 message, uintptr_t wParam, intptr_t lParam) {
  const int result = backlog.OnMessage(message, wParam, lParam);
  if (result == 1) {
    BacklogVoice voice;
    if (backlog.GetHoveredVoice(&voice))
      game.PlayCharacterVoice(voice.character, voice.voiceArchive.c_str(), voice.voiceNumber);
    return;
  }
  if (result == 2 && !Close()) game.ShowError(plat::Utf8ToCp932("バックログからの復帰に失敗しました").c_str());
}
