// What a screen may use of the game core: the subsystems it draws with and
// plays through, the settings, and the few game operations a screen's
// results ask for. Screens hold a GameView, never the Game itself.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/GameTypes.h"

class Game;
class Graphics;
class MessageWindow;
class SoundSystem;
struct ConfigRecord;
namespace plat {
struct Window;
}

class GameView {
 public:
  explicit GameView(Game& game);

  plat::Window* Window() const;
  Graphics& graphics;
  SoundSystem& sound;
  ConfigRecord& config;
  MessageWindow& messageWindow;
  GlobalFlags& globalFlags;

  // The entry operation of the screen of `screen` with `entry`, and its exit.
  int Open(GameState screen, i32 entry = 0);
  int Leave(GameState screen);

  void ShowError(const char* message);
  int PlaySystemSound(int index);
  int PlayCharacterVoice(i32 character, const char* archive, i32 number);
  // A menu command with the refusals of the state the game is in.
  void RunMenuCommand(u32 id);
  int Redraw();

  // The title's start choice, for the script that opened it.
  void SetStartChoice(i32 choice);
  // The title's quit item: no command runs any more and the window goes.
  void QuitFromTitle();
  bool QuitRequested() const;
  // The end roll's exit: skipping and auto play end.
  void EndSkipAndAutoPlay();

  int SaveGame(const char* file, i32 askOverwrite);
  int LoadGame(const char* file);
  int QuickSaveLoad(i32 load);

  int SetScreenMode(i32 mode);
  int SaveConfig();

  // 1 while a scene of the scene gallery is replayed (the popup menu greys
  // its save and load buttons then).
  const i32* ReplayActiveFlag() const;
  // The scene gallery: its menu bar, its replays and what a scene leaves.
  int ExchangeMenuBar(int id);
  void ClearSceneLeftovers();
  void ClearMessageHistory();
  // The script `name` (at most `size` bytes) from its start, the gallery's
  // state pushed for the return: 0 when it cannot start.
  int StartSceneReplay(const char* name, size_t size);

 private:
  Game& game_;
};
