// What the CG gallery and the scene gallery share: their four pictures (the
// frame they draw into, the picture a crossfade starts from, the current
// picture and the parts sheet), the 4 x 3 grid of thumbnails with two page
// buttons and a return button, the pulsing hover highlight, the 300 ms fades
// and the drawing of each kind of frame.
//
// Grid items: 0..11 the thumbnails (column i & 3, row i >> 2), 12 and 13 the
// buttons of pages 0 and 1, 14 the return button. Hit rectangles count every
// edge as inside.
//
// Parts sheet ("image\tvn_sys.pak" entry 30): the placeholder of the
// thumbnail at column c, row r at (160c, 120r, 160c + 160, 120r + 120); the lit
// page buttons at (640, 0, 680, 40) and (680, 0, 720, 40); the lit return
// button at (640, 40, 776, 72); the counter digits d at (640 + 8d, 72, 648 +
// 8d, 88); the scene captions' strips i at (640, 88 + 24i, 800, 112 + 24i).
//
// In the grid only the hovered item's rectangle is drawn and presented each
// frame; the whole frame after the full-redraw flag was set (entering the
// grid, a change of hover, a repaint).
#pragma once
#include <cstdint>

#include "graphics/Graphics.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}

constexpr i32 kGalleryThumbnails = 12;
constexpr i32 kGalleryItems = 15;
constexpr i32 kGalleryFirstPageButton = 12;
constexpr i32 kGalleryReturnButton = 14;
constexpr u32 kGalleryFadeMs = 300;
constexpr u32 kGalleryPartsSheetEntry = 30;

// The hit rectangle of an item (drawn as the pixels left <= x < right); an
// empty rectangle for an item outside 0..14.
Rect GalleryItemRect(i32 item);
// Sheet rectangles: the placeholder over thumbnail i, the lit form of a
// button item (12..14), the digit d (0..9), the caption strip of scene i.
Rect GalleryPlaceholderCell(i32 thumbnail);
Rect GalleryLitButton(i32 item);
Rect GalleryDigit(i32 digit);
Rect GalleryCaptionStrip(i32 scene);

// The first item whose rectangle holds (x, y), edges inside: a thumbnail only
// when its bit in `liveThumbnails` is set, a page button only when its page
// exists and is not `page`, the return button always; -1 for none.
i32 GalleryHitTest(u32 x, u32 y, u32 liveThumbnails, i32 pageCount, i32 page);

// The image-list keys of one gallery's four pictures.
struct GalleryKeys {
  u32 screen;
  u32 crossfadeSource;
  u32 current;
  u32 partsSheet;
};

class GalleryView {
 public:
  // Makes the 800 x 600 frame and the black crossfade source and loads the
  // parts sheet. 0 when any of them fails (what was made
  // stays until Close).
  int Open(plat::Window* window, Graphics* graphics, const GalleryKeys& keys);
  // Removes the four pictures (those that were made) and forgets the window
  // and the graphics object.
  void Close();

  // Copies the whole current picture into the crossfade source.
  int KeepCurrentPicture();
  // Loads an archive entry as the current picture.
  int LoadCurrent(const char* archive, u32 entry);
  // Copies a sheet rectangle onto the current picture: opaque, or through the
  // sheet's mask.
  int CopyFromSheet(const Rect& sheet, const Rect& place);
  int CopyFromSheetMasked(const Rect& sheet, const Rect& place);

  // A fade of kGalleryFadeMs starts now (the level goes back to 0 when asked).
  void StartFade(bool resetLevel);
  // The level at `now` into `alpha`; true once the fade is over.
  bool StepFade(u32 now);
  // Entering the grid: nothing hovered, the pulse and the fade times at 0, the
  // whole frame to be drawn, and the pointer's position sent to the window as
  // a move, so that the item under it lights at once.
  void EnterGrid();
  // The pulse counter one step on.
  void AdvancePulse();
  // A pointer move in the grid: 1 when it moved onto another item.
  int OnPointerMove(intptr_t lParam, u32 liveThumbnails, i32 pageCount, i32 page);

  // The grid with the hovered item pulsing.
  int DrawGrid();
  // The crossfade source with the current picture over it at `alpha`.
  int DrawCrossfade();
  // The current picture over black at 255 - `alpha`.
  int DrawFadeToBlack();
  // The current picture alone, presented once after the full-redraw flag.
  int DrawPicture();

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;  // not owned; null while closed
  i32 fullRedraw = 0;
  ImageEntry* screen = nullptr;
  ImageEntry* crossfadeSource = nullptr;
  ImageEntry* current = nullptr;
  ImageEntry* partsSheet = nullptr;
  GalleryKeys keys = {};
  i32 alpha = 0;  // the fade level 0..255, or the pulse counter in the grid
  u32 fadeStart = 0;
  u32 fadeEnd = 0;
  i32 hovered = -1;

 private:
  int PresentWhole();
  int PresentRect(const Rect& rect);
};
