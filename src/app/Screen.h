// A screen over the story (title, backlog, popup menu, save and load,
// configuration, end roll, the galleries, the hidden message window): one
// object that a row of the state table points to.
//
// The game enters a screen by pushing a state frame, setting the screen's
// state and calling Open; while the state is the screen's, the state table
// calls its Update and Draw each frame, Redraw on a paint and OnInput with
// every window message. Close pops the frame again (the story resumes where
// it was) and lets the screen go. A screen sees the game core only through
// its GameView.
//
// A new screen is one class derived from Screen, its number in GameState
// (GameTypes.h), and one row of the state table (GameStates.cpp) that names
// the state, the class, its error texts and its menu steps; it opens with
// Game::EnterScreen.
#pragma once
#include <cstdint>

#include "app/GameTypes.h"

class GameView;

class Screen {
 public:
  Screen(GameView& game, GameState state) : game(game), state(state) {}
  virtual ~Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Builds the screen once its state is set; `entry` is the way in the
  // entry operation names (0 unless the screen has several). 0: it cannot
  // open (the game shows the row's draw error and goes back at once).
  virtual int Open(i32 entry) = 0;
  // One frame: 0 when it failed (the row's error box, if any, ends the game).
  virtual int Update() { return 1; }
  // 0 when it failed: the row's error box, if any, shows and the screen closes.
  virtual int Draw() { return 1; }
  // A paint of the window: 0 when it failed.
  virtual int Redraw() { return 1; }
  // A window message (pointer positions in frame coordinates).
  virtual void OnInput(u32 /*message*/, uintptr_t /*wParam*/, intptr_t /*lParam*/) {}
  // Lets go of the screen's pictures and state (a restart, shutdown).
  virtual void Release() {}
  // What the exit does once the state frame is popped: by default Release.
  virtual void OnLeave() { Release(); }

  // Back to the state the screen was opened from, through the state stack:
  // 0 when the frame cannot be popped (the screen stays).
  int Close();

 protected:
  // What a gallery's update result asks: 1 back to the title's extras menu
  // once it has faded out, 2 back to the state it was opened from.
  void LeaveGallery(int result);

  GameView& game;
  const GameState state;
};
