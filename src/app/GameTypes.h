// The plain types that the game core shares with its save files and its
// screens: the states, the flag arrays, the sizes of the text fields and
// script copies, the frames of the call stack and the state stack, and what
// a screen's entry and exit do with the menu bar.
#pragma once
#include "platform/Types.h"

// The state machine's states; the number is shown as "MainFlag" in error boxes.
enum class GameState : i32 {
  Script = 0,
  Graphics = 1,
  Text = 2,
  Select = 3,
  Wait = 4,
  ClickWait = 5,
  Backlog = 6,
  Pause = 7,
  Popup = 8,
  CgMode = 9,
  SceneMode = 10,
  Config = 11,
  Save = 12,
  Title = 13,
  Bgm = 14,
  CharaMode = 15,
  End = 16,
};
constexpr int kGameStateCount = 17;
// The state's name ("Text", "Backlog", ...), "?" for a number outside the
// table.
const char* GameStateName(GameState state);

constexpr int kFlagCount = 256;
using LocalFlags = i32[kFlagCount];
using GlobalFlags = i32[kFlagCount];

constexpr int kTextFieldSize = 256;    // captions, music name, voice archive
constexpr int kScriptHeaderCopy = 76;  // a script header: its name first

// One open sub-screen: what its exit restores.
struct StateFrame {
  i32 state = 0;
  i32 waitDeadline = 0;
  i32 menuBarShown = 0;
  char script[kScriptHeaderCopy] = {};
  i32 position = 0;
  i32 ifDepth = 0;
};

// What the entry or the exit of a screen does with the menu bar's items.
enum class ScreenMenu { Unchanged, Off, On, UnlessTitle };

// One script call: where Return goes back to.
struct CallFrame {
  char script[kScriptHeaderCopy] = {};
  i32 position = 0;
  i32 ifDepth = 0;
  char voiceArchive[kTextFieldSize] = {};
};
