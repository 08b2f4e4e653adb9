/*
 * Gives a gallery its layout, pointer handling, fades and frame drawing. After Open, LoadCurrent
 * brings in a picture and the CopyFromSheet calls may add parts to it; the Draw methods then
 * compose it in `screen` and present from there. The grid, the crossfade and the fade to black all
 * use the one `alpha`, so a change of mode has to reset it through EnterGrid or StartFade.
 * `fullRedraw` links input to drawing: OnPointerMove and EnterGrid set it, and DrawGrid or
 * DrawPicture clears it only after a successful present.
 */
#include "extras/Gallery.h"

#include "graphics/Widgets.h"
#include "platform/Time.h"
#include "platform/Window.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr Rect kWholeFrame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};
constexpr u32 kWhite = 0x00FFFFFFu;

// An empty rectangle (an item without a place) is never hit.
bool Inside(const Rect& r, u32 x, u32 y) { return r.right > r.left && PointInRect(r, x, y); }

Surface* SurfaceOf(ImageEntry* entry) { return entry ? &entry->slot.surface : nullptr; }

}  // namespace

Rect GalleryItemRect(i32 item) {
  if (item >= 0 && item < kGalleryThumbnails) {
    // Four columns make the split a mask and a shift. Item 5 is column 1, row 1 and gives {224,
    // 184, 384, 304}: 160 x 120 pixels with gaps of 32.
    const i32 c = item & 3, r = item >> 2;
    return {32 + 192 * c, 32 + 152 * r, 192 + 192 * c, 152 + 152 * r};
  }
  switch (item) {
    case kGalleryFirstPageButton:
      return {356, 488, 396, 528};
    case kGalleryFirstPageButton + 1:
      return {404, 488, 444, 528};
    case kGalleryReturnButton:
      return {656, 560, 792, 592};
    default:
      return {0, 0, 0, 0};
  }
}

Rect GalleryPlaceholderCell(i32 thumbnail) {
  const i32 c = thumbnail & 3, r = thumbnail >> 2;
  return {160 * c, 120 * r, 160 * c + 160, 120 * r + 120};
}

Rect GalleryLitButton(i32 item) {
  switch (item) {
    case kGalleryFirstPageButton:
      return {640, 0, 680, 40};
    case kGalleryFirstPageButton + 1:
      return {680, 0, 720, 40};
    case kGalleryReturnButton:
      return {640, 40, 776, 72};
    default:
      return {0, 0, 0, 0};
  }
}

Rect GalleryDigit(i32 digit) { return {640 + 8 * digit, 72, 648 + 8 * digit, 88}; }

Rect GalleryCaptionStrip(i32 scene) { return {640, 88 + 24 * scene, 800, 112 + 24 * scene}; }

i32 GalleryHitTest(u32 x, u32 y, u32 liveThumbnails, i32 pageCount, i32 page) {
  for (i32 item = 0; item < kGalleryItems; ++item) {
    if (!Inside(GalleryItemRect(item), x, y)) continue;
    if (item < kGalleryThumbnails) {
      // The shift binds tighter than the &, so this tests bit `item`. A thumbnail that is not live
      // lets the search go on, and as no rectangles overlap it ends at -1.
      if (liveThumbnails >> item & 1) return item;
    } else if (item < kGalleryReturnButton) {
      const i32 target = item - kGalleryFirstPageButton;
      // With two pages and page 0 showing, only item 13 can be hit; with one page neither button
      // can.
      if (target < pageCount && target != page) return item;
    } else {
      return item;
    }
  }
  return -1;
}

// --- pictures ------------------------------------------------------------------------

int GalleryView::Open(plat::Window* window_, Graphics* graphics_, const GalleryKeys& keys_) {
  window = window_;
  graphics = graphics_;
  keys = keys_;
  if (!graphics) return 0;
  // The entry is stored before its surface is made, so that Close still removes it when Create
  // fails.
  screen = graphics->AcquireImage(keys.screen);
  if (!screen || !Surface::Create(SurfaceOf(screen), window, Graphics::kFrameWidth, Graphics::kFrameHeight)) return 0;
  crossfadeSource = graphics->AcquireImage(keys.crossfadeSource);
  if (!crossfadeSource ||
      !Surface::Create(SurfaceOf(crossfadeSource), window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return 0;
  Surface::Clear(SurfaceOf(crossfadeSource));
  if (!graphics->LoadPakImage(kSystemPictures, kGalleryPartsSheetEntry, ImageKind::Image, keys.partsSheet)) return 0;
  partsSheet = graphics->FindImage(keys.partsSheet);
  if (!partsSheet) return 0;
  return 1;
}

void GalleryView::Close() {
  if (graphics) {
    ImageEntry** nodes[] = {&screen, &crossfadeSource, &current, &partsSheet};
    // Must keep the order of `nodes`, since both are read with the same index.
    const u32 nodeKeys[] = {keys.screen, keys.crossfadeSource, keys.current, keys.partsSheet};
    for (int i = 0; i < 4; ++i)
      if (*nodes[i]) graphics->RemoveImage(nodeKeys[i]);
  }
  screen = crossfadeSource = current = partsSheet = nullptr;
  graphics = nullptr;
  window = nullptr;
  fullRedraw = 0;
  hovered = -1;
}

// Call this before LoadCurrent, which puts the next picture under the same key.
int GalleryView::KeepCurrentPicture() {
  if (!graphics || !current || !crossfadeSource) return 0;
  return Surface::Blit(SurfaceOf(current), nullptr, nullptr, SurfaceOf(crossfadeSource), 255);
}

int GalleryView::LoadCurrent(const char* archive, u32 entry) {
  if (!graphics || !graphics->LoadPakImage(archive, entry, ImageKind::Image, keys.current)) return 0;
  current = graphics->FindImage(keys.current);
  return current != nullptr;
}

int GalleryView::CopyFromSheet(const Rect& sheet, const Rect& place) {
  return current && Surface::Blit(SurfaceOf(partsSheet), &sheet, &place, SurfaceOf(current), 255);
}

int GalleryView::CopyFromSheetMasked(const Rect& sheet, const Rect& place) {
  // The arguments run the other way round from Blit: target before source, and place before sheet.
  return current && Surface::BlitMasked(SurfaceOf(current), SurfaceOf(partsSheet), &place, &sheet, 255);
}

// --- fades, grid and pointer ------------------------------------------------------------

void GalleryView::StartFade(bool resetLevel) {
  if (resetLevel) alpha = 0;
  fadeStart = plat::TimeMs();
  fadeEnd = fadeStart + kGalleryFadeMs;
}

bool GalleryView::StepFade(u32 now) {
  alpha = FadeLevel(fadeStart, fadeEnd, now);
  return now >= fadeEnd;
}

void GalleryView::EnterGrid() {
  hovered = -1;
  alpha = 0;
  fadeStart = fadeEnd = 0;
  fullRedraw = 1;
  if (!window) return;
  // The item under a pointer that did not move lights without waiting for
  // the next move.
  const Point at = plat::GetPointerPos(window);
  // Sent after the fields are reset, so that the hover it brings about is not wiped again.
  plat::SendMessage(window, plat::WM_MOUSEMOVE, 0, plat::MakePointParam(at.x, at.y));
}

void GalleryView::AdvancePulse() { ::AdvancePulse(&alpha); }

int GalleryView::OnPointerMove(intptr_t lParam, u32 liveThumbnails, i32 pageCount, i32 page) {
  const u32 x = plat::LowWord(uintptr_t(lParam));
  const u32 y = plat::HighWord(uintptr_t(lParam));
  const i32 now = GalleryHitTest(x, y, liveThumbnails, pageCount, page);
  // Moves within one item stop here, which keeps the pulse from starting over at each of them.
  if (now == hovered) return 0;
  hovered = now;
  alpha = 0;  // the pulse starts again
  fullRedraw = 1;
  return now >= 0 ? 1 : 0;
}

// --- drawing ----------------------------------------------------------------------------

int GalleryView::PresentWhole() { return PresentRect(kWholeFrame); }

int GalleryView::PresentRect(const Rect& rect) { return graphics->Present(&rect, SurfaceOf(screen), &rect); }

int GalleryView::DrawGrid() {
  Surface* frame = SurfaceOf(screen);
  // When the hover ends, OnPointerMove has set the flag, so this full copy also wipes the old
  // highlight.
  if (fullRedraw && !Surface::Blit(SurfaceOf(current), nullptr, nullptr, frame, 255)) return 0;
  const bool lit = hovered >= 0 && hovered < kGalleryItems;
  const Rect hit = GalleryItemRect(hovered);
  if (lit) {
    // Last frame's highlight goes before this frame's is drawn.
    if (!Surface::Blit(SurfaceOf(current), &hit, &hit, frame, 255)) return 0;
    if (hovered < kGalleryThumbnails) {
      if (!Surface::FillBlend(&hit, kWhite, frame, PulseAlpha(alpha, 128))) return 0;
    } else {
      const Rect sheet = GalleryLitButton(hovered);
      // The lit form is blended over the plain button just restored, so the pulse swings between
      // the two.
      if (!Surface::Blit(SurfaceOf(partsSheet), &sheet, &hit, frame, PulseAlpha(alpha, 255))) return 0;
    }
  }
  if (fullRedraw) {
    if (!PresentWhole()) return 0;
    fullRedraw = 0;
    return 1;
  }
  return lit ? PresentRect(hit) : 1;
}

int GalleryView::DrawCrossfade() {
  Surface* frame = SurfaceOf(screen);
  // The opaque copy hides the last frame; at `alpha` 0 only the old picture shows, at 255 only the
  // new one.
  return Surface::Blit(SurfaceOf(crossfadeSource), nullptr, nullptr, frame, 255) &&
         Surface::Blit(SurfaceOf(current), nullptr, nullptr, frame, alpha) && PresentWhole();
}

int GalleryView::DrawFadeToBlack() {
  Surface* frame = SurfaceOf(screen);
  Surface::Clear(frame);
  return Surface::Blit(SurfaceOf(current), nullptr, nullptr, frame, 255 - alpha) && PresentWhole();
}

int GalleryView::DrawPicture() {
  if (!fullRedraw) return 1;
  if (!Surface::Blit(SurfaceOf(current), nullptr, nullptr, SurfaceOf(screen), 255) || !PresentWhole()) return 0;
  // Cleared only after both calls worked, so a failed frame is tried again.
  fullRedraw = 0;
  return 1;
}
