// The save and load screen: its pictures, the page drawing from the slot
// files, the pulsing hovered item, the mouse, and the last-slot file.
#include "screens/SaveLoadScreen.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

#include "app/ConfigRecord.h"
#include "app/SaveFile.h"
#include "graphics/PakArchive.h"
#include "graphics/Widgets.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "text/TextCanvas.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr Rect kWholeFrame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};

// --- the items ------------------------------------------------------------------------

constexpr i32 kSlotWidth = 176;
// Column pitch is 192 and row pitch 208, so slots of 176 x 200 leave gaps of 16 and 8 pixels. No
// two slot rectangles touch, even with their edges counted as inside.
constexpr i32 kSlotHeight = 200;

// Place 5 is column 1 of row 1: x = 24 + 192 = 216 here and y = 40 + 208 = 248 in SlotY.
i32 SlotX(i32 i) { return 24 + 192 * (i % 4); }
i32 SlotY(i32 i) { return 40 + 208 * (i / 4); }

// The tests run in item order, so each range needs just its upper bound. Whatever lies above the
// back item falls through to the quick-load rectangle, hence callers keep item within 0..19. Tab
// item 9 has k = 1 and gives {80, 488, 120, 528}.
Rect ItemRect(i32 item) {
  if (item < kSaveSlotsPerPage)
    return Rect{SlotX(item), SlotY(item), SlotX(item) + kSlotWidth, SlotY(item) + kSlotHeight};
  if (item < kSaveLoadBackItem) {
    const i32 k = item - kSaveLoadFirstTab;
    return Rect{32 + 48 * k, 488, 72 + 48 * k, 528};
  }
  if (item == kSaveLoadBackItem) return Rect{656, 560, 792, 592};
  return Rect{600, 488, 776, 528};
}

// The thumbnail's place in slot i: also what a hovered slot veils.
Rect ThumbnailRect(i32 i) { return Rect{SlotX(i) + 8, SlotY(i) + 32, SlotX(i) + 168, SlotY(i) + 152}; }

// --- the parts sheet ------------------------------------------------------------------

Rect TabHoverCell(i32 k) { return Rect{40 * k, 0, 40 * k + 40, 40}; }
// The row below the hover cells; page 3 takes {120, 40, 160, 80}. DrawPage lays this cell into the
// page picture, while Draw lays the hover cell onto the composition.
Rect TabCurrentCell(i32 k) { return Rect{40 * k, 40, 40 * k + 40, 80}; }
constexpr Rect kLoadHeadingCell{0, 80, 136, 144};
constexpr Rect kLoadHeadingPlace{8, 536, 144, 600};
constexpr Rect kQuickLoadCell{0, 144, 176, 184};
// Both quick-load cells are 176 x 40, the size of the item's rectangle; a change to one needs the
// same change to the others.
constexpr Rect kQuickLoadLitCell{0, 184, 176, 224};
// There is no plain counterpart: DrawPage lays down nothing for the back item, so its unlit look
// is whatever the background holds there.
constexpr Rect kBackLitCell{0, 224, 136, 256};
// Ten digits of 12 x 16 from x = 136 end at 256, exactly where the last-saved mark begins. The
// date digits sit below them and are 8 wide, so the two sets are not interchangeable.
Rect SlotDigitCell(i32 d) { return Rect{136 + 12 * d, 80, 148 + 12 * d, 96}; }
Rect DateDigitCell(i32 d) { return Rect{136 + 8 * d, 96, 144 + 8 * d, 112}; }
constexpr Rect kEmptyLabelCell{136, 112, 288, 128};
constexpr Rect kLastMarkCell{256, 80, 304, 104};

// The caption canvas and the part of it that shows.
constexpr i32 kCaptionCanvasWidth = 320;
constexpr i32 kCaptionCanvasHeight = 64;
// Less than the canvas on both sides: a caption is laid out on 320 x 64, and DrawCaption copies
// the top-left 144 x 16, which cuts off long text instead of letting it run into the next slot.
constexpr i32 kCaptionShownWidth = 144;
constexpr i32 kCaptionShownHeight = 16;

const Surface* SurfaceOf(const ImageEntry* entry) { return entry ? &entry->slot.surface : nullptr; }

// Low byte first and with no demand on alignment: the bytes E8 07 give 0x07E8 = 2024.
u16 ReadU16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

}  // namespace

// --- files ----------------------------------------------------------------------------

int ReadSaveHeader(const char* path, u8* buffer) {
  // Bytes a short file lacks are zeros, never what the buffer held before.
  std::memset(buffer, 0, SaveHeaderLayout::kSize);
  plat::ReadFile file;
  // On a failed open the buffer is already cleared, so the caller finds zeros and not stale bytes.
  if (!file.Open(path)) return 0;
  const size_t got = file.Read(buffer, SaveHeaderLayout::kSize);
  file.Close();
  // The magic words decide alone. A file that holds them but ends early still counts as a save,
  // and its missing caption, time or thumbnail bytes read as zeros.
  return got >= 8 && PakReadU32(buffer) == SaveHeaderLayout::kMagic &&
         PakReadU32(buffer + 4) == SaveHeaderLayout::kMagic2;
}

namespace {

// A header buffer, aligned for the thumbnail's pixels.
struct HeaderBuffer {
  // 77380 / 4 = 19345 words, not initialised here because ReadSaveHeader clears them. The nothrow
  // form yields null when memory runs out, so every user tests words before calling bytes().
  std::unique_ptr<u32[]> words{new (std::nothrow) u32[SaveHeaderLayout::kSize / 4]};
  u8* bytes() { return reinterpret_cast<u8*>(words.get()); }
};

// Takes the slot number 1..80, not the index kept in the last-slot file. It reads the header from
// disk on each call, so the answer is current; a failed allocation counts as not saved.
int SlotIsSaved(i32 slot) {
  HeaderBuffer header;
  if (!header.words) return 0;
  return ReadSaveHeader(SaveSlotPath(slot).c_str(), header.bytes());
}

}  // namespace

int WriteLastSlot(i32 index) {
  u8 bytes[kLastSlotFileSize];
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<u8>(kLastSlotMagic >> (8 * i));
    // The cast to u32 comes before the shift so that a negative index splits into plain bytes: -1
    // becomes FF FF FF FF, and 12 becomes 0C 00 00 00.
    bytes[4 + i] = static_cast<u8>(static_cast<u32>(index) >> (8 * i));
  }
  plat::ResetFileAttributes(kLastSlotFile);
  return plat::WriteGameFileAtomic(kLastSlotFile, bytes, sizeof(bytes));
}

// This read can also write: an index that is out of range or whose save no longer passes the
// header check is replaced by -1 in the file. A missing file or a wrong magic word returns -1 and
// leaves the disk alone.
i32 ReadLastSlot() {
  u8 bytes[kLastSlotFileSize] = {};
  {
    // The reader lives in its own block so that it is gone before WriteLastSlot replaces the same
    // file below.
    plat::ReadFile file;
    if (!file.Open(kLastSlotFile)) return -1;
    // A file too short for both words is one with another magic word.
    if (!file.ReadExact(bytes, sizeof(bytes)) || PakReadU32(bytes) != kLastSlotMagic) return -1;
  }
  const i32 index = static_cast<i32>(PakReadU32(bytes + 4));
  // The file counts from 0 and the slots from 1, hence + 1: index 79 stands for slot 80, the
  // highest accepted.
  if (index >= 0 && index < kSaveSlotCount && SlotIsSaved(index + 1)) return index;
  WriteLastSlot(-1);
  return -1;
}

// --- life cycle -----------------------------------------------------------------------

int SaveLoadScreen::Init(Graphics* g, plat::Window* w, i32 m) {
  if (!g || !w) return 0;
  // Must come before the new graphics is stored, because Release removes the old pictures through
  // the graphics member. The parameter check stands earlier still, so a call with a null leaves
  // the current pictures in place.
  Release();
  graphics = g;
  window = w;
  mode = m;
  hovered = -1;

  for (auto [key, node] :
       {std::pair{kSaveLoadCompositionKey, &composition}, std::pair{kSaveLoadPagePictureKey, &pagePicture}}) {
    *node = graphics->AcquireImage(key);
    // The node is stored before its surface is created. A failure here returns without cleaning
    // up, and Release later removes the node by its key.
    if (!*node || !Surface::Create(&(*node)->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
      return 0;
  }
  for (auto [entry, key, node] : {std::tuple{kSaveLoadBackgroundEntry, kSaveLoadBackgroundKey, &background},
                                  std::tuple{kSaveLoadPartsEntry, kSaveLoadPartsKey, &parts}}) {
    if (!graphics->LoadPakImage(kSystemPictures, entry, ImageKind::Image, key)) return 0;
    *node = graphics->FindImage(key);
    if (!*node) return 0;
  }

  const i32 last = ReadLastSlot();
  // Integer division finds the page: index 19 gives page 2, the third one. With no last slot the
  // screen opens on page 0.
  if (!DrawPage(last >= 0 ? last / kSaveSlotsPerPage : 0)) return 0;
  fullRedraw = 1;
  return 1;
}

// With graphics null, as before the first Init or on a second call, just the fields are reset. The
// destructor comes through here too, so the Graphics object has to outlive a screen that was
// initialised. The mode and page fields keep their values.
void SaveLoadScreen::Release() {
  if (graphics) {
    // Every key, also those of a failed Init that left its nodes in the list.
    for (u32 key : {kSaveLoadCompositionKey, kSaveLoadPagePictureKey, kSaveLoadBackgroundKey, kSaveLoadPartsKey})
      graphics->RemoveImage(key);
  }
  composition = pagePicture = background = parts = nullptr;
  window = nullptr;
  graphics = nullptr;
  fullRedraw = 0;
  hovered = -1;
  pulse = 0;
}

// --- the page -------------------------------------------------------------------------

int SaveLoadScreen::DrawMasked(const Rect& cell, const Rect& place) {
  // Dereferences pagePicture without a test; DrawDigit and DrawPage check it before anything
  // reaches this point.
  return Surface::BlitMasked(&pagePicture->slot.surface, SurfaceOf(parts), &place, &cell, 255);
}

int SaveLoadScreen::DrawDigit(i32 digit, i32 x, i32 y) {
  // A digit outside 0..9 is refused because DateDigitCell would compute a cell past the digits: 10
  // would start at x = 216, where other parts lie.
  if (!pagePicture || !parts || digit < 0 || digit > 9) return 0;
  return DrawMasked(DateDigitCell(digit), Rect{x, y, x + 8, y + 16});
}

// Clips pixel by pixel against the page picture, so x and y may be negative or near the far edges;
// what falls outside is skipped.
void SaveLoadScreen::DrawCaption(const u8* coverage, i32 x, i32 y) {
  if (!pagePicture || !coverage) return;
  // This local hides the member of the same name, which is the page number.
  Surface& page = pagePicture->slot.surface;
  for (i32 row = 0; row < kCaptionShownHeight; ++row) {
    const i32 py = y + row;
    if (py < 0 || py >= page.height) continue;
    for (i32 col = 0; col < kCaptionShownWidth; ++col) {
      const i32 px = x + col;
      if (px < 0 || px >= page.width) continue;
      // The step from row to row is the full canvas width of 320, not the 144 that show.
      const u32 c = coverage[row * kCaptionCanvasWidth + col];
      // More than a shortcut: the blend below divides by 16 while its weights add up to 15, so
      // running it at level 0 would darken the pixel, for example 160 to 160 * 15 >> 4 = 150.
      if (c == 0) continue;
      u32& pixel = page.bits[static_cast<size_t>(py) * page.width + px];
      // The top byte is carried over unchanged; the loop blends the three lower ones.
      u32 out = pixel & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const u32 old = pixel >> shift & 0xFFu;
        // Level 8 over an old value of 100 gives (2040 + 700) >> 4 = 171. Level 15 has its own
        // case because 15 * 255 >> 4 stops at 239, short of full white.
        const u32 value = c >= 15 ? 255u : (c * 255u + old * (15u - c)) >> 4;
        out |= value << shift;
      }
      pixel = out;
    }
  }
}

int SaveLoadScreen::DrawPage(i32 newPage) {
  if (newPage < 0 || newPage >= kSavePageCount || !graphics || !composition || !pagePicture || !background || !parts)
    return 0;
  // Set before any drawing, since the tab below and the slot numbers in DrawSlot are worked out
  // from the member.
  page = newPage;
  Surface* picture = &pagePicture->slot.surface;
  // The opaque background goes first and wipes the former page; headings, tab and slots are then
  // laid over it.
  if (!Surface::Blit(SurfaceOf(background), nullptr, &kWholeFrame, picture, 255)) return 0;
  if (mode == 1) {
    const Rect quick = ItemRect(kSaveLoadQuickLoadItem);
    if (!Surface::Blit(SurfaceOf(parts), &kLoadHeadingCell, &kLoadHeadingPlace, picture, 255) ||
        !Surface::Blit(SurfaceOf(parts), &kQuickLoadCell, &quick, picture, 255))
      return 0;
  }
  const Rect tab = ItemRect(kSaveLoadFirstTab + page);
  const Rect tabCell = TabCurrentCell(page);
  if (!Surface::Blit(SurfaceOf(parts), &tabCell, &tab, picture, 255)) return 0;

  // Both are released on every way out.
  Surface work;
  // One thumbnail surface and one text canvas serve all eight slots, each slot overwriting what
  // the one before left there.
  if (!Surface::Create(&work, window, SaveHeaderLayout::kThumbnailWidth, SaveHeaderLayout::kThumbnailHeight)) return 0;
  TextCanvas canvas;
  // Read once for the page and handed down, as each read opens the last-slot file and may open a
  // save as well.
  const i32 last = ReadLastSlot();
  for (i32 i = 0; i < kSaveSlotsPerPage; ++i)
    if (!DrawSlot(i, last, &work, &canvas)) return 0;
  // The composition still shows the old page at this point; the flag makes the next Draw copy the
  // new picture over and present it whole.
  fullRedraw = 1;
  return 1;
}

// Here i is the place on the page, 0..7, and last an index from 0 or -1. The slot number n counts
// from 1: place 3 on page 2 is 8 * 2 + 3 + 1 = 20, which carries the mark when last is 19.
int SaveLoadScreen::DrawSlot(i32 i, i32 last, Surface* work, TextCanvas* canvas) {
  const i32 x = SlotX(i), y = SlotY(i);
  const i32 n = kSaveSlotsPerPage * page + i + 1;
  if (last == n - 1 && !DrawMasked(kLastMarkCell, Rect{x + 120, y + 8, x + 168, y + 32})) return 0;
  // Two digits in every case, so slot 7 shows as 07.
  if (!DrawMasked(SlotDigitCell(n / 10 % 10), Rect{x + 12, y + 12, x + 24, y + 28}) ||
      !DrawMasked(SlotDigitCell(n % 10), Rect{x + 24, y + 12, x + 36, y + 28}))
    return 0;

  HeaderBuffer header;
  if (!header.words) return 0;
  // An empty slot is not a failure: it gets its label where the time would stand, and the result
  // is that of drawing the label.
  if (!ReadSaveHeader(SaveSlotPath(n).c_str(), header.bytes()))
    return DrawMasked(kEmptyLabelCell, Rect{x + 16, y + 155, x + 168, y + 171});
  const u8* bytes = header.bytes();

  // 160 x 120, the size of the stored thumbnail. The pixels start at word 580 / 4 = 145 of the
  // header and run to its end: 580 + 160 * 120 * 4 = 77380.
  const Rect thumb = ThumbnailRect(i);
  if (!Surface::LoadThumbnail(header.words.get() + SaveHeaderLayout::kThumbnail / 4, work) ||
      !Surface::Blit(work, nullptr, &thumb, &pagePicture->slot.surface, 255))
    return 0;

  // The caption up to its first NUL, or the whole field, always terminated.
  char caption[SaveHeaderLayout::kCaptionSize + 1];
  std::memcpy(caption, bytes + SaveHeaderLayout::kCaption1, SaveHeaderLayout::kCaptionSize);
  caption[SaveHeaderLayout::kCaptionSize] = 0;
  // The canvas is made at the first saved slot of the page and reused by the later ones; a page of
  // empty slots creates none.
  if (!canvas->Ready()) {
    const FontSpec spec{DefaultFontFace(), 12, 18};
    if (!canvas->Create(window, kCaptionCanvasWidth, kCaptionCanvasHeight, &spec)) return 0;
  }
  // A caption longer than the canvas is drawn as far as it fits: a story may
  // set 255 bytes, and a page that failed on it would keep every save out of
  // reach (the screen opens on the page of the slot saved last).
  if (!canvas->LayoutClipped(caption)) return 0;
  DrawCaption(canvas->coverage.get(), x + 16, y + 177);

  // Year, month, day, hour and minute, every digit taken % 10 of a field
  // that the file may fill with anything.
  const u8* time = bytes + SaveHeaderLayout::kTime;
  // The day is at + 6 because the word at + 4 is the day of the week, which is not shown.
  const u32 year = ReadU16(time), month = ReadU16(time + 2), day = ReadU16(time + 6), hour = ReadU16(time + 8),
            minute = ReadU16(time + 10);
  struct Digit {
    u32 value;
    i32 dx;
  };
  // The second number is the offset from the slot's left edge. Digits of one field are 8 apart,
  // and the gaps at 48, 72 and 136 separate the fields; no separator is drawn in them. The year
  // 2024 puts 2, 0, 2, 4 at 16, 24, 32 and 40.
  const Digit digits[] = {
      {year / 1000 % 10, 16}, {year / 100 % 10, 24}, {year / 10 % 10, 32},    {year % 10, 40},
      {month / 10 % 10, 56},  {month % 10, 64},      {day / 10 % 10, 80},     {day % 10, 88},
      {hour / 10 % 10, 120},  {hour % 10, 128},      {minute / 10 % 10, 144}, {minute % 10, 152},
  };
  for (const Digit& d : digits)
    if (!DrawDigit(static_cast<i32>(d.value), x + d.dx, y + 155)) return 0;
  return 1;
}

// --- the frame ------------------------------------------------------------------------

int SaveLoadScreen::Draw() {
  if (!graphics || !composition || !pagePicture || !background || !parts) return 0;
  Surface* frame = &composition->slot.surface;
  const Surface* picture = &pagePicture->slot.surface;
  // Copying the page picture over the whole composition also removes the highlight of an item the
  // mouse has left.
  if (fullRedraw && !Surface::Blit(picture, nullptr, nullptr, frame, 255)) return 0;

  bool changed = false;
  Rect shown{};
  if (hovered >= 0 && hovered < kSaveLoadItemCount) {
    // A pulse outside its range counts as step 0, so PulseAlpha is given valid steps alone.
    const i32 step = pulse >= 0 && pulse < kPulseSteps ? pulse : 0;
    if (hovered < kSaveSlotsPerPage) {
      shown = ThumbnailRect(hovered);
      // The plain pixels are restored before the veil. Without that, each frame would blend white
      // onto the veil of the frame before and the thumbnail would soon wash out.
      if (!Surface::Blit(picture, &shown, &shown, frame, 255) ||
          !Surface::FillBlend(&shown, 0xFFFFFFu, frame, PulseAlpha(step, 128)))
        return 0;
    } else {
      shown = ItemRect(hovered);
      const Rect cell = hovered == kSaveLoadBackItem        ? kBackLitCell
                        : hovered == kSaveLoadQuickLoadItem ? kQuickLoadLitCell
                                                            : TabHoverCell(hovered - kSaveLoadFirstTab);
      if (!Surface::Blit(picture, &shown, &shown, frame, 255) ||
          !Surface::Blit(SurfaceOf(parts), &cell, &shown, frame, PulseAlpha(step, 255)))
        return 0;
    }
    changed = true;
  }
  if (fullRedraw) {
    fullRedraw = 0;
    return graphics->Present(&kWholeFrame, frame, &kWholeFrame);
  }
  // Without a full redraw the hovered item's rectangle is all that changed; with nothing hovered
  // there is nothing to present, and that is a success.
  return changed ? graphics->Present(&shown, frame, &shown) : 1;
}

// --- the mouse ------------------------------------------------------------------------

i32 SaveLoadScreen::HitTest(u32 x, u32 y) const {
  for (i32 item = 0; item < kSaveLoadItemCount; ++item) {
    const Rect r = ItemRect(item);
    // Right and bottom edges count as inside: (200, 240) is still slot item 0, while (208, 100) is
    // in the gap and finds nothing. The casts lose nothing, as no item has a negative coordinate.
    if (x < u32(r.left) || x > u32(r.right) || y < u32(r.top) || y > u32(r.bottom)) continue;
    // The rectangles do not overlap, so the search can end here; no later item could hold the
    // point.
    if (item == kSaveLoadFirstTab + page) return -1;
    if (item == kSaveLoadQuickLoadItem && mode != 1) return -1;
    return item;
  }
  return -1;
}

void SaveLoadScreen::OnMouse(u32 message, intptr_t lParam, SaveLoadAction* out) {
  SaveLoadAction none;
  // With no out the answer goes to a local, so the cases below can write without testing and the
  // hover state is still kept up.
  if (!out) out = &none;
  *out = SaveLoadAction{};
  switch (message) {
    case plat::WM_MOUSEMOVE: {
      const i32 now = HitTest(plat::LowWord(uintptr_t(lParam)), plat::HighWord(uintptr_t(lParam)));
      if (now != hovered) {
        hovered = now;
        pulse = 0;
        // The item left behind may lie anywhere in the frame, so the whole frame is drawn again;
        // the pulse restarts for the new item.
        fullRedraw = 1;
      }
      return;
    }
    case plat::WM_LBUTTONDOWN:
      // The item the last move found, not a fresh hit test.
      if (hovered < 0) return;
      if (hovered < kSaveSlotsPerPage) {
        out->slot = kSaveSlotsPerPage * page + hovered + 1;
        // Saving may go into any slot. Loading needs a valid header at the moment of the click;
        // failing that, the type stays kSaveLoadNothing although the slot number is filled in.
        if (mode == 0 || SlotIsSaved(out->slot)) out->type = mode == 0 ? kSaveLoadSave : kSaveLoadLoad;
        return;
      }
      if (hovered < kSaveLoadBackItem) {
        // When the page cannot be drawn, the action stays empty and the tab stays hovered.
        if (DrawPage(hovered - kSaveLoadFirstTab)) {
          out->type = kSaveLoadPageChanged;
          // The clicked tab is now the current one, which is never lit.
          hovered = -1;
        }
        return;
      }
      out->type = hovered == kSaveLoadBackItem ? kSaveLoadBack : kSaveLoadQuickLoad;
      return;
    // A right click means back wherever the mouse is, without looking at the hovered item.
    case plat::WM_RBUTTONDOWN:
      out->type = kSaveLoadBack;
      return;
    default:
      return;
  }
}
