/*
 * Drives the CG gallery as a state machine over a GalleryView. The mouse handlers choose the next
 * state, SetState starts its fade or redraw, Update moves on when a fade ends, and Draw picks the
 * view's routine for the state. The members page, group and pictureIndex name the catalogue entry
 * on show, while the view holds the pictures. Both BuildPage and LoadCg replace the current
 * picture, so the handlers call KeepCurrentPicture first to give the crossfade its source.
 */
#include "extras/CgMode.h"

#include "extras/GalleryTables.h"
#include "platform/Time.h"
#include "platform/Window.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";

}  // namespace

int CgMode::Enter(const CgModeArgs* args) {
  if (!args) return 0;
  // Only the pointer is kept, so the flag array must outlive the gallery's use of it; the args
  // struct itself is not needed after Enter.
  flags = args->flags;
  if (!view.Open(args->window, args->graphics, kCgModeKeys)) return 0;
  if (!BuildPage(0)) return 0;
  SetState(CgModeState::FadeToPage);
  return 1;
}

void CgMode::Leave() {
  view.Close();
  state = i32(CgModeState::Grid);
  group = pictureIndex = -1;
}

void CgMode::SetState(CgModeState next) {
  state = i32(next);
  switch (next) {
    case CgModeState::Grid:
      // The group chosen by a click survives FadeToPicture and PictureShown, where LoadCg still
      // needs it, and is dropped here once the grid is back.
      group = pictureIndex = -1;
      view.EnterGrid();
      break;
    case CgModeState::FadeToPage:
      view.StartFade(true);
      break;
    case CgModeState::FadeToPicture:
    case CgModeState::FadeOut:
      view.StartFade(false);
      break;
    case CgModeState::PictureShown:
      view.fullRedraw = 1;
      break;
  }
}

int CgMode::BuildPage(i32 p) {
  const i32 groups = CgCatalogue::GroupCount(p);
  if (groups == 0 || !view.LoadCurrent(kSystemPictures, kCgModeFirstPageEntry + u32(p))) return 0;
  for (i32 g = 0; g < groups && g < kGalleryThumbnails; ++g) {
    const i32 total = CgCatalogue::CgCount(p, g);
    i32 unlocked = 0;
    for (i32 i = 0; i < total; ++i) unlocked += CgCatalogue::IsUnlocked(flags, p, g, i) ? 1 : 0;
    // Four thumbnails a row: group 6 lands in column 2, row 1, so its counter starts at y 154 +
    // 152 = 306.
    const i32 c = g & 3, r = g >> 2;
    const i32 top = 154 + 152 * r;
    // Two digits each, a slash between them on the page picture.
    const i32 digits[4] = {unlocked / 10 % 10, unlocked % 10, total / 10 % 10, total % 10};
    // Digits are 8 pixels wide, which leaves x 108 to 116 free for the slash. For group 6 the
    // offset is 384, so its first digit spans 476 to 484.
    const i32 lefts[4] = {92, 100, 116, 124};
    for (int d = 0; d < 4; ++d) {
      const i32 x = lefts[d] + 192 * c;
      if (!view.CopyFromSheetMasked(GalleryDigit(digits[d]), Rect{x, top, x + 8, top + 16})) return 0;
    }
    if (unlocked == 0 && !view.CopyFromSheet(GalleryPlaceholderCell(g), GalleryItemRect(g))) return 0;
  }
  page = p;
  group = pictureIndex = -1;
  return 1;
}

// Searches forward from the start or from just after pictureIndex, skipping locked pictures. With
// only 0 and 3 of four unlocked, First loads 0, Next loads 3, and another Next returns 2.
int CgMode::LoadCg(CgLoadMode mode) {
  const i32 n = CgCatalogue::CgCount(page, group);
  if (n == 0) return 3;
  const i32 from = mode == CgLoadMode::First ? 0 : pictureIndex + 1;
  if (from >= n) return 2;
  for (i32 i = from < 0 ? 0 : from; i < n; ++i) {
    if (!CgCatalogue::IsUnlocked(flags, page, group, i)) continue;
    const CgEntry* entry = CgCatalogue::Entry(page, group, i);
    // A negative picture number is refused before the cast to u32, which would turn it into a huge
    // entry number.
    if (!entry || entry->picture < 0 || !view.LoadCurrent(kEventPictures, u32(entry->picture))) return 3;
    pictureIndex = i;
    return 0;
  }
  return 2;
}

// Index -1 asks about the group as a whole. Groups 0 and 3 alone give the mask 1 + 8 = 9, worked
// out afresh from the flags on each call.
u32 CgMode::LiveThumbnails() const {
  u32 live = 0;
  for (i32 g = 0; g < CgCatalogue::GroupCount(page) && g < kGalleryThumbnails; ++g)
    if (CgCatalogue::IsUnlocked(flags, page, g, -1)) live |= 1u << g;
  return live;
}

i32 CgMode::HitTest(u32 x, u32 y) const {
  return GalleryHitTest(x, y, LiveThumbnails(), CgCatalogue::PageCount(), page);
}

int CgMode::Update() {
  const u32 now = plat::TimeMs();
  switch (CgModeState(state)) {
    case CgModeState::Grid:
      view.AdvancePulse();
      return 0;
    case CgModeState::FadeToPage:
      if (view.StepFade(now)) SetState(CgModeState::Grid);
      return 0;
    case CgModeState::FadeToPicture:
      if (view.StepFade(now)) SetState(CgModeState::PictureShown);
      return 0;
    case CgModeState::PictureShown:
      return 0;
    case CgModeState::FadeOut:
      // The state stays FadeOut and the pictures stay held after the 1; the caller still has to
      // close the gallery through Leave.
      return view.StepFade(now) ? 1 : 0;
  }
  return 2;
}

int CgMode::Draw() {
  if (!view.screen || !view.partsSheet) return 0;
  switch (CgModeState(state)) {
    case CgModeState::Grid:
      return view.DrawGrid();
    case CgModeState::FadeToPage:
    case CgModeState::FadeToPicture:
      return view.DrawCrossfade();
    case CgModeState::PictureShown:
      return view.DrawPicture();
    case CgModeState::FadeOut:
      return view.DrawFadeToBlack();
  }
  return 0;
}

int CgMode::OnMouse(u32 message, intptr_t lParam) {
  switch (CgModeState(state)) {
    case CgModeState::Grid:
      return OnGridMouse(message, lParam);
    case CgModeState::PictureShown:
      return OnPictureMouse(message);
    default:
      return 0;  // the fades take no input
  }
}

int CgMode::OnGridMouse(u32 message, intptr_t lParam) {
  switch (message) {
    case plat::WM_MOUSEMOVE:
      return view.OnPointerMove(lParam, LiveThumbnails(), CgCatalogue::PageCount(), page);
    case plat::WM_LBUTTONDOWN: {
      // The item the last move found, not a fresh hit test.
      const i32 item = view.hovered;
      if (item >= 0 && item < kGalleryThumbnails) {
        if (!view.KeepCurrentPicture()) return 0;
        // LoadCg reads the group from this member, so it is set first and taken back if nothing
        // could be loaded.
        group = item;
        if (LoadCg(CgLoadMode::First) != 0) {
          group = -1;
          return 0;
        }
        SetState(CgModeState::FadeToPicture);
        return 2;
      }
      if (item >= kGalleryFirstPageButton && item < kGalleryReturnButton) {
        // The old page crossfades into the new one once it is built.
        if (view.KeepCurrentPicture() && BuildPage(item - kGalleryFirstPageButton)) SetState(CgModeState::FadeToPage);
        return 0;
      }
      if (item == kGalleryReturnButton) SetState(CgModeState::FadeOut);
      return 0;
    }
    case plat::WM_RBUTTONDOWN:
      SetState(CgModeState::FadeOut);
      return 0;
    default:
      return 0;
  }
}

int CgMode::OnPictureMouse(u32 message) {
  switch (message) {
    case plat::WM_LBUTTONDOWN: {
      // Kept before the outcome is known, because either result that leads on, the next picture or
      // the page, fades from the picture now shown. A result of 3 changes no state.
      if (!view.KeepCurrentPicture()) return 0;
      const int loaded = LoadCg(CgLoadMode::Next);
      if (loaded == 0) {
        // The shown picture crossfades into the next one.
        SetState(CgModeState::FadeToPicture);
        return 2;
      }
      if (loaded == 2) ReturnToPage();
      return 0;
    }
    case plat::WM_RBUTTONDOWN:
      if (view.KeepCurrentPicture()) ReturnToPage();
      return 0;
    default:
      return 0;
  }
}

void CgMode::ReturnToPage() {
  // The page is built again from the flags; a page that cannot be built
  // leaves the picture shown.
  if (BuildPage(page)) SetState(CgModeState::FadeToPage);
}
