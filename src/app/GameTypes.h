// The plain types that the game core shares with its save files and its
// screens: flag arrays, the sizes of its text fields and script copies, and
// the frames of its call stack and state stack.
#pragma once
#include "platform/Types.h"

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

// One script call: where Return goes back to.
struct CallFrame {
  char script[kScriptHeaderCopy] = {};
  i32 position = 0;
  i32 ifDepth = 0;
  char voiceArchive[kTextFieldSize] = {};
};
