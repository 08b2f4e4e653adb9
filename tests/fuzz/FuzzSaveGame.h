// The game the save-file target loads into, shared with its seeds: two
// scripts, a picture archive and a background.
#pragma once
#include <cstring>

#include "app/SaveFile.h"

namespace fuzz {

inline constexpr const char* kSaveScripts = R"(script "init.spt"
Message "" "first"
LoadSprite "image\pic.pak" 0 key=5 x=400 y=300 type=1
Call "sub.spt"
Message "" "back"
Wait 0 0
script "sub.spt"
Calc L[2] = 9
Message "" "inside"
Return
)";
inline constexpr const char* kSavePictures = "image\\pic.pak";      // entries 0 and 2 (1 is empty)
inline constexpr const char* kSaveBackground = "image\\bg.pak";     // entry 0
inline constexpr const char* kSaveSlot = "save\\tvn_save001.dat";   // what the target loads
inline constexpr const char* kSaveAgain = "save\\tvn_save002.dat";  // where it saves again

inline void SetText(char* field, const char* text) { std::strncpy(field, text, kTextFieldSize - 1); }

// A save at sub.spt's message, called from init.spt, with `sprites` sprites.
inline SaveGameData SampleSave(int sprites, bool background) {
  SaveGameData d;
  SetText(d.caption1, "chapter");
  d.savedAt = {2024, 5, 3, 17, 21, 4, 5, 6};
  d.frameStyle = 1;
  std::memcpy(d.script, "sub.spt", 8);
  d.position = 1;
  d.localFlags[2] = 9;
  SetText(d.voiceArchive, "voice\\ch01.pak");
  if (background) {
    SetText(d.backgroundPath, kSaveBackground);
    d.backgroundIndex = 0;
  }
  for (int i = 0; i < sprites; ++i) {
    SavedSprite& s = d.sprites.emplace_back();
    SetText(s.path, kSavePictures);
    s.entryIndex = i % 2 == 0 ? 0 : 2;
    s.key = 5 + i;
    s.x = 100 * i;
    s.y = -20 + i;
    s.blur = i % 2;
  }
  CallFrame frame;
  std::memcpy(frame.script, "init.spt", 9);
  frame.position = 2;
  d.callFrames.push_back(frame);
  return d;
}

}  // namespace fuzz
