// The character composer's tables, built into the program: the 62 characters
// with their poses and variants, the 39 picture archives they are drawn
// from, and the 100 backgrounds in the order the background buttons step
// through them.
//
// Each table is a list ended by a marker, as the composer walks it: the
// characters and the archives by a null pointer, a character's pose lists by
// a null pointer, each pose's picture numbers (entries of the character's
// archive) and the backgrounds by -1. Indexes from outside (the set file)
// are compared as unsigned numbers, so -1 and huge values lie outside.
#pragma once
#include "platform/Types.h"

// A character: its archive (index into kCharaArchiveTable), its group (0..5,
// one of the panel's group labels) and its pose lists.
struct CharaEntry {
  i32 archive;
  i32 group;
  const i32* const* poses;
};

constexpr i32 kCharaCharacterCount = 62;
constexpr i32 kCharaArchiveCount = 39;
constexpr i32 kCharaBackgroundCount = 100;
constexpr i32 kCharaGroupCount = 6;

extern const CharaEntry* const kCharaTable[kCharaCharacterCount + 1];
extern const char* const kCharaArchiveTable[kCharaArchiveCount + 1];  // game paths
extern const i32 kCharaBackgroundTable[kCharaBackgroundCount + 1];    // entries of "image\tvn_bg.pak"

namespace CharaTable {
// 62.
i32 CharacterCount();
// The number of pose lists; 0 for a character outside the table.
i32 PoseCount(i32 character);
// The number of variants; 0 when the character or the pose lies outside.
i32 VariantCount(i32 character, i32 pose);
// 100: the backgrounds before the -1.
i32 BackgroundCount();
}  // namespace CharaTable
