// The save and load screen: the 80 save slots on 10 pages of 8, each slot
// with its number, the thumbnail, the first caption and the time stored in
// its file, and a mark on the slot saved last; in load mode a quick-load
// button besides.
//
// The screen only reads save files; the game saves and loads. Its mouse
// handler fills a SaveLoadAction for the game to act on. The screen owns the
// small file "save\mode.dat" that remembers the slot saved last, so that it
// opens on that slot's page and marks it.
//
// Items (frame coordinates, every edge inside):
//   0..7   the page's slots, origin (24 + 192 (i mod 4), 40 + 208 (i div 4)),
//          176 x 200
//   8..17  the tabs of pages 0..9, 40 x 40 from (32 + 48 k, 488)
//   18     back, {656, 560, 792, 592}
//   19     quick load (load mode only), {600, 488, 776, 528}
//
// Pictures (image list, owned from Init to Release): the 800 x 600
// composition it presents from, the 800 x 600 page picture it draws the page
// into, and two entries of the system pictures: the background (13) and the
// parts sheet (14) with the tabs, buttons, digits, the empty-slot label and
// the last-saved mark.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/Graphics.h"
#include "graphics/Widgets.h"
#include "platform/Types.h"

class TextCanvas;
namespace plat {
struct Window;
}

constexpr u32 kSaveLoadCompositionKey = 0xFFFF0032u;
constexpr u32 kSaveLoadPagePictureKey = 0xFFFF0033u;
constexpr u32 kSaveLoadBackgroundKey = 0xFFFF0034u;
constexpr u32 kSaveLoadPartsKey = 0xFFFF0035u;
constexpr u32 kSaveLoadBackgroundEntry = 13;
constexpr u32 kSaveLoadPartsEntry = 14;

constexpr i32 kSaveSlotsPerPage = 8;
constexpr i32 kSavePageCount = 10;
constexpr i32 kSaveLoadItemCount = 20;
constexpr i32 kSaveLoadFirstTab = 8;
constexpr i32 kSaveLoadBackItem = 18;
constexpr i32 kSaveLoadQuickLoadItem = 19;

// What the save-file header holds for the screen: the two magic words, the
// first caption, the time of saving and the thumbnail.
struct SaveHeaderLayout {
  static constexpr size_t kSize = 77380;
  static constexpr u32 kMagic = 0x78766173u;  // "savx"
  static constexpr u32 kMagic2 = 0xD1BB92A3u;
  static constexpr size_t kCaption1 = 8;
  static constexpr size_t kCaptionSize = 256;
  static constexpr size_t kTime = 520;  // u16 year, month, day of week, day, hour, minute, second, ms
  static constexpr size_t kThumbnail = 580;
  static constexpr i32 kThumbnailWidth = 160;
  static constexpr i32 kThumbnailHeight = 120;
};

// "save\mode.dat": the magic word and the index of the slot saved last
// (slot number - 1), or -1.
inline constexpr const char* kLastSlotFile = "save\\mode.dat";
constexpr u32 kLastSlotMagic = 0xDD30A194u;
constexpr size_t kLastSlotFileSize = 8;

enum SaveLoadActionType : i32 {
  kSaveLoadNothing = 0,
  kSaveLoadSave = 1,  // save into the slot
  kSaveLoadLoad = 2,  // load the slot
  kSaveLoadPageChanged = 3,
  kSaveLoadQuickLoad = 4,
  kSaveLoadBack = 6,
};

// What a mouse message asks of the game: a SaveLoadActionType and, for save
// and load, the slot number 1..80 (else -1).
struct SaveLoadAction {
  i32 type = kSaveLoadNothing;
  i32 slot = -1;
};


// 1 when the file opens and starts with both magic words; the buffer
// (SaveHeaderLayout::kSize bytes) receives the file's first bytes, zeros
// where the file is shorter. A file too short for the magic words is not a
// save.
int ReadSaveHeader(const char* path, u8* buffer);
// The index in "save\mode.dat" while it still names a valid save; otherwise
// -1, and a file with the right magic word is rewritten to -1.
i32 ReadLastSlot();
// Replaces "save\mode.dat" (whole or not at all); 0 when it cannot be written.
int WriteLastSlot(i32 index);

class SaveLoadScreen {
 public:
  SaveLoadScreen() = default;
  ~SaveLoadScreen() { Release(); }
  SaveLoadScreen(const SaveLoadScreen&) = delete;
  SaveLoadScreen& operator=(const SaveLoadScreen&) = delete;

  // Releases first, then makes the two 800 x 600 pictures, loads the
  // background and the parts sheet and draws the page of the slot saved
  // last. Mode 0 save, 1 load. 0 when a parameter is missing or a step
  // fails; what was made stays until Release.
  int Init(Graphics* graphics, plat::Window* window, i32 mode);
  // Removes the four pictures.
  void Release();
  // Once a frame: the page after a full redraw, the hovered item pulsing,
  // and the part of the frame that changed presented.
  int Draw();
  // One frame of the hovered item's pulse.
  void StepPulse() { AdvancePulse(&pulse); }
  // Draws page 0..9 into the page picture. 0 for another page, a missing
  // picture, a caption that does not fit its canvas or a failing copy.
  int DrawPage(i32 page);
  // The item under a frame point, or -1 (also for the current page's tab
  // and, in save mode, the quick-load button).
  i32 HitTest(u32 x, u32 y) const;
  // Every window message of the screen's state (lParam: x low, y high word,
  // frame coordinates).
  void OnMouse(u32 message, intptr_t lParam, SaveLoadAction* out);
  // Blends the top-left 144 x 16 of a 320-wide coverage map (levels 0..15)
  // in white onto the page picture at (x, y).
  void DrawCaption(const u8* coverage, i32 x, i32 y);
  // A date digit onto the page picture at (x, y).
  int DrawDigit(i32 digit, i32 x, i32 y);

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;  // not owned; null while released
  i32 fullRedraw = 0;
  i32 mode = 0;
  i32 page = 0;
  i32 hovered = -1;
  i32 pulse = 0;  // 0..44, one step each frame
  ImageEntry* composition = nullptr;
  ImageEntry* pagePicture = nullptr;
  ImageEntry* background = nullptr;
  ImageEntry* parts = nullptr;

 private:
  int DrawSlot(i32 slot, i32 last, Surface* work, TextCanvas* canvas);
  int DrawMasked(const Rect& cell, const Rect& place);
};
