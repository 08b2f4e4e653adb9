// The fixed contents of the two picture galleries: the CG catalogue (event
// pictures grouped under the thumbnails of two pages) and the scene table
// (the scripts the scene gallery replays).
//
// A page shows at most twelve thumbnails in a 4 x 3 grid: index i stands in
// column i & 3, row i >> 2. Every query takes untrusted indices and answers
// 0, null or false for anything outside the tables.
#pragma once
#include "platform/Types.h"

// One event picture: its entry in "image\tvn_ev.pak" and the global flag that
// unlocks it.
struct CgEntry {
  i32 picture;
  i32 flag;
};

struct CgGroup {
  const CgEntry* entries;
  i32 count;
};

struct CgPage {
  const CgGroup* groups;
  i32 count;
};

namespace CgCatalogue {

i32 PageCount();
i32 GroupCount(i32 page);
i32 CgCount(i32 page, i32 group);
const CgEntry* Entry(i32 page, i32 group, i32 index);
// A picture is unlocked when the low byte of its global flag is non-zero (the
// upper bits are not looked at). Index -1 asks whether any picture of the
// group is. False without flags.
bool IsUnlocked(const i32* flags, i32 page, i32 group, i32 index);

}  // namespace CgCatalogue

constexpr int kSceneScriptSize = 32;

// One replayable scene: the global flag that unlocks it and its script's name
// with the extension, NUL-padded.
struct SceneEntry {
  i32 flag;
  char script[kSceneScriptSize];
};

struct ScenePage {
  const SceneEntry* entries;
  i32 count;
};

namespace SceneTable {

i32 PageCount();
i32 EntryCount(i32 page);
const SceneEntry* Entry(i32 page, i32 index);
// A scene is unlocked when its whole flag (all 32 bits) is non-zero.
bool IsUnlocked(const i32* flags, i32 page, i32 index);

}  // namespace SceneTable
