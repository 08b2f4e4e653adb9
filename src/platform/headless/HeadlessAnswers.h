// The scripted answers message boxes and dialogs share, inside the headless
// backend.
#pragma once
#include <string>

#include "platform/Window.h"

namespace plat::headless {

struct ScriptedAnswer {
  int box = kBoxYes;  // kBoxYes, kBoxNo or kBoxCancel
  bool font = false;  // a face name to choose (answers boxes as yes)
  std::string face;   // UTF-8
};

// The next queued answer, or the default one when none is queued.
ScriptedAnswer TakeScriptedAnswer();
// Forgets the dialogs' records (with ResetWindow).
void ResetDialogs();

}  // namespace plat::headless
