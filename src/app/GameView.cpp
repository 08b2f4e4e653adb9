// The game core as the screens see it.
#include "app/GameView.h"

#include <cstring>
#include <string_view>

#include "app/Game.h"
#include "app/GameMain.h"
#include "app/Screen.h"
#include "platform/Window.h"

// The reference members bind straight to the game's own subsystems, so a change made through a
// view is a change in the game, and the Game object must outlive every view of it.
GameView::GameView(Game& game)
    : graphics(game.graphics),
      sound(game.sound),
      config(game.config),
      messageWindow(game.messageWindow),
      globalFlags(game.globalFlags),
      game_(game) {}

int Screen::Close() { return game.Leave(state); }

// A result other than 1 or 2 means the gallery goes on. For 1 the gallery closes before the title
// opens, so that its own state frame is off the stack and the title does not return into it.
void Screen::LeaveGallery(int result) {
  if (result != 1 && result != 2) return;
  Close();
  if (result == 1) game.Open(GameState::Title, 1);
}

plat::Window* GameView::Window() const { return game_.window; }

int GameView::Open(GameState screen, i32 entry) { return game_.EnterScreen(screen, entry); }

int GameView::Leave(GameState screen) { return game_.LeaveScreen(screen); }

void GameView::ShowError(const char* message) { game_.ShowError(message); }

int GameView::PlaySystemSound(int index) { return game_.PlaySystemSound(index); }

int GameView::PlayCharacterVoice(i32 character, const char* archive, i32 number) {
  return game_.PlayCharacterVoice(character, archive, number);
}

// The leading :: picks the free function; without it the name would find this member, which takes
// only an id.
void GameView::RunMenuCommand(u32 id) { ::RunMenuCommand(game_, game_.window, id); }

int GameView::Redraw() { return game_.Redraw(); }

void GameView::SetStartChoice(i32 choice) { game_.localFlags[0] = choice; }

void GameView::QuitFromTitle() {
  // The quit item asks nothing, whatever the configuration says. The frame
  // loop ends at the quit message that the destruction posts.
  game_.quitRequested = true;
  // Destroying the window sends messages through the window procedure before this call returns, so
  // the quit flag has to be set by then. GameTitle::Draw tests the same flag later.
  plat::WindowDestroy(game_.window);
}

bool GameView::QuitRequested() const { return game_.quitRequested; }

void GameView::EndSkipAndAutoPlay() { game_.modeFlags = 0; }

int GameView::SaveGame(const char* file, i32 askOverwrite) { return game_.SaveGame(file, askOverwrite); }

int GameView::LoadGame(const char* file) { return game_.LoadGame(file); }

int GameView::QuickSaveLoad(i32 load) { return game_.QuickSaveLoad(load); }

int GameView::SetScreenMode(i32 mode) { return game_.SetScreenMode(mode); }

int GameView::SaveConfig() { return game_.SaveConfig(); }

// Hands out the address rather than the value, so the holder sees each later change without asking
// again.
const i32* GameView::ReplayActiveFlag() const { return &game_.replayActive; }

int GameView::ExchangeMenuBar(int id) { return game_.ExchangeMenuBar(id); }

void GameView::ClearSceneLeftovers() { game_.ClearSceneLeftovers(); }

void GameView::ClearMessageHistory() { game_.ClearMessageHistory(); }

// The name may fill its field without a terminator: strnlen stops at `size`. The string_view still
// points into the caller's buffer.
int GameView::StartSceneReplay(const char* name, size_t size) {
  return game_.StartSceneReplay(std::string_view(name, strnlen(name, size)));
}
