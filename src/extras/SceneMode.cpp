/*
 * Runs the scene gallery as a small state machine on top of a GalleryView, which does the fading
 * and drawing. Enter copies the flags and builds a page, Update turns a finished fade-in into the
 * grid or reports a finished exit fade, and OnMouse starts the next fade. BuildPage and
 * LiveThumbnails read the same flagCopy, so covered scenes and clickable ones agree.
 */
#include "extras/SceneMode.h"

#include <cstring>

#include "extras/GalleryTables.h"
#include "platform/Time.h"
#include "platform/Window.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";

}  // namespace

int SceneMode::Enter(const SceneModeArgs* args) {
  if (!args) return 0;
  // Must come before BuildPage, which reads flagCopy to decide which scenes to cover.
  std::memcpy(flagCopy, args->flags, sizeof(flagCopy));
  if (!view.Open(args->window, args->graphics, kSceneModeKeys)) return 0;
  if (!BuildPage(0)) return 0;
  SetState(SceneModeState::FadeIn);
  return 1;
}

void SceneMode::Leave() {
  view.Close();
  // Set directly, since SetState would start a fade on the closed view.
  state = i32(SceneModeState::FadeIn);
}

void SceneMode::SetState(SceneModeState next) {
  state = i32(next);
  if (next == SceneModeState::Grid) {
    view.EnterGrid();
  } else {
    view.StartFade(true);
  }
}

int SceneMode::BuildPage(i32 p) {
  const i32 scenes = SceneTable::EntryCount(p);
  // An unknown page has no scenes and stops here before a picture is loaded. Page 1 is entry 33 +
  // 1 = 34.
  if (scenes == 0 || !view.LoadCurrent(kSystemPictures, kSceneModeFirstPageEntry + u32(p))) return 0;
  for (i32 i = 0; i < scenes && i < kGalleryThumbnails; ++i) {
    if (SceneTable::IsUnlocked(flagCopy, p, i)) continue;
    const Rect thumbnail = GalleryItemRect(i);
    // The strip is 24 pixels high and starts 2 below the thumbnail: a bottom of 100 gives 102 to
    // 126.
    const Rect caption{thumbnail.left, thumbnail.bottom + 2, thumbnail.right, thumbnail.bottom + 26};
    if (!view.CopyFromSheet(GalleryPlaceholderCell(i), thumbnail) ||
        !view.CopyFromSheet(GalleryCaptionStrip(i), caption))
      return 0;
  }
  // The old choice is dropped with the old page, because selected only has meaning together with
  // page.
  page = p;
  selected = -1;
  return 1;
}

u32 SceneMode::LiveThumbnails() const {
  u32 live = 0;
  // Bit i stands for scene i: with only scenes 0 and 2 unlocked the mask is 5.
  for (i32 i = 0; i < SceneTable::EntryCount(page) && i < kGalleryThumbnails; ++i)
    if (SceneTable::IsUnlocked(flagCopy, page, i)) live |= 1u << i;
  return live;
}

i32 SceneMode::HitTest(u32 x, u32 y) const {
  return GalleryHitTest(x, y, LiveThumbnails(), SceneTable::PageCount(), page);
}

int SceneMode::Update() {
  const u32 now = plat::TimeMs();
  switch (SceneModeState(state)) {
    case SceneModeState::Grid:
      view.AdvancePulse();
      return 0;
    case SceneModeState::FadeIn:
      if (view.StepFade(now)) SetState(SceneModeState::Grid);
      return 0;
    case SceneModeState::FadeToScene:
      // The state stays as it is when the fade ends; the caller has to act on the result.
      return view.StepFade(now) ? 1 : 0;
    case SceneModeState::FadeOut:
      return view.StepFade(now) ? 2 : 0;
  }
  return 3;
}

int SceneMode::Draw() {
  if (!view.graphics || !view.screen || !view.partsSheet) return 0;
  switch (SceneModeState(state)) {
    case SceneModeState::Grid:
      return view.DrawGrid();
    case SceneModeState::FadeIn:
      return view.DrawCrossfade();
    case SceneModeState::FadeToScene:
    case SceneModeState::FadeOut:
      return view.DrawFadeToBlack();
  }
  return 0;
}

int SceneMode::OnMouse(u32 message, intptr_t lParam) {
  if (state != i32(SceneModeState::Grid)) return 0;
  switch (message) {
    case plat::WM_MOUSEMOVE:
      return view.OnPointerMove(lParam, LiveThumbnails(), SceneTable::PageCount(), page);
    case plat::WM_LBUTTONDOWN: {
      // The click acts on the hovered item, not on the coordinates in lParam.
      const i32 item = view.hovered;
      if (item >= 0 && item < kGalleryThumbnails) {
        if (!view.KeepCurrentPicture()) return 0;
        selected = item;
        SetState(SceneModeState::FadeToScene);
      } else if (item >= kGalleryFirstPageButton && item < kGalleryReturnButton) {
        // The old picture is kept before BuildPage loads the new one, so that the crossfade has
        // its source. If either step fails, the grid state stays.
        if (view.KeepCurrentPicture() && BuildPage(item - kGalleryFirstPageButton)) SetState(SceneModeState::FadeIn);
      } else if (item == kGalleryReturnButton) {
        SetState(SceneModeState::FadeOut);
      }
      return 0;
    }
    case plat::WM_RBUTTONDOWN:
      SetState(SceneModeState::FadeOut);
      return 0;
    default:
      return 0;
  }
}
