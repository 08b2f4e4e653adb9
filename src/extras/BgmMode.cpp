// Music room: the track table, entry and exit with the volumes, the fades, the
// buttons and the slider, and the track that ends by itself.
#include "extras/BgmMode.h"

#include <algorithm>
#include <iterator>

#include "graphics/Widgets.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "sound/SoundSystem.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr Rect kWholeFrame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};

// --- the tracks ----------------------------------------------------------------------
// Each group a list ended by null, the groups ended by null.
constexpr const char* kGroup0[] = {"sound\\select00_00.ogg", "sound\\select00_01.ogg", "sound\\select00_02.ogg",
                                   "sound\\select00_03.ogg", nullptr};
constexpr const char* kGroup1[] = {"sound\\select01_00.ogg", "sound\\select01_01.ogg", "sound\\select01_02.ogg",
                                   nullptr};
constexpr const char* kGroup2[] = {"sound\\select02_00.ogg", "sound\\select02_01.ogg", "sound\\select02_02.ogg",
                                   "sound\\select02_03.ogg", "sound\\select02_04.ogg", nullptr};
constexpr const char* kGroup3[] = {"sound\\select03_00.ogg", "sound\\select03_01.ogg", "sound\\select03_02.ogg",
                                   "sound\\select03_03.ogg", nullptr};
constexpr const char* kGroup4[] = {"sound\\select04_00.ogg", "sound\\select04_01.ogg", "sound\\select04_02.ogg",
                                   "sound\\select04_03.ogg", "sound\\select04_04.ogg", nullptr};
constexpr const char* kGroup5[] = {"sound\\select05_00.ogg", "sound\\select05_01.ogg", "sound\\select05_02.ogg",
                                   "sound\\select05_03.ogg", "sound\\select05_04.ogg", nullptr};
constexpr const char* const* kTrackTable[] = {kGroup0, kGroup1, kGroup2, kGroup3, kGroup4, kGroup5, nullptr};

// --- the parts sheet -------------------------------------------------------------------
constexpr i32 kGroupFormStep = 80, kGroupFormWidth = 382, kGroupFormHeight = 76;  // lit group button k at y 80k
constexpr Rect kTransportForms[4] = {
    {0, 480, 40, 520}, {40, 480, 80, 520}, {80, 480, 120, 520}, {120, 480, 160, 520}};  // previous, play, stop, next
constexpr Rect kPlayingForm{160, 480, 200, 520};
constexpr Rect kReturnForm{0, 520, 136, 552};
constexpr i32 kBarTop = 552, kBarBottom = 560;  // the volume bar, 8 pixels a level
constexpr i32 kRowHeight = 40;
constexpr i32 kRowFirst[kBgmGroupCount - 1] = {0, 160, 280, 480, 640};  // groups 0..4: the first row's top
constexpr i32 kRowLitLeft = 384, kRowMarkedLeft = 680, kRowWidth = 296;
constexpr i32 kLastGroupRowTop = 576, kLastGroupMarkedLeft = 168;
constexpr i32 kLastGroupRowWidths[kBgmMaxTracks] = {168, 168, 168, 112, 112};

// The slider's bar on the screen.
constexpr i32 kSliderLeft = 416, kSliderRight = 616, kSliderTop = 568, kSliderBottom = 576;

// The sheet's form of a track row: lit (hover) or marked (the current track).
Rect RowForm(i32 group, i32 row, bool marked) {
  if (group == BgmMode::kLastGroup) {
    const i32 left = marked ? kLastGroupMarkedLeft : 0;
    const i32 top = kLastGroupRowTop + kRowHeight * row;
    return {left, top, left + kLastGroupRowWidths[row], top + kRowHeight};
  }
  const i32 left = marked ? kRowMarkedLeft : kRowLitLeft;
  const i32 top = kRowFirst[group] + kRowHeight * row;
  return {left, top, left + kRowWidth, top + kRowHeight};
}

// The sheet's lit form of button `button` (0..11 but the slider, or a row).
Rect LitForm(i32 group, i32 button) {
  if (button < BgmMode::kPrevious) {
    const i32 top = kGroupFormStep * button;
    return {0, top, kGroupFormWidth, top + kGroupFormHeight};
  }
  if (button <= BgmMode::kNext) return kTransportForms[button - BgmMode::kPrevious];
  if (button == BgmMode::kReturn) return kReturnForm;
  return RowForm(group, button - BgmMode::kFirstRow, false);
}

const Surface* SurfaceOf(const ImageEntry* entry) { return entry ? &entry->slot.surface : nullptr; }

float LevelVolume(i32 level) { return level > 0 ? float(level) / float(kBgmLevels - 1) : 0.0f; }

}  // namespace

const Rect BgmMode::kButtons[kButtonCount] = {
    {16, 26, 398, 102},   {16, 110, 398, 186},  {16, 194, 398, 270},  {16, 278, 398, 354},  {16, 362, 398, 438},
    {16, 446, 398, 522},  {232, 552, 272, 592}, {276, 552, 316, 592}, {320, 552, 360, 592}, {364, 552, 404, 592},
    {416, 568, 616, 576}, {656, 560, 792, 592}, {416, 40, 712, 80},   {416, 88, 712, 128},  {416, 136, 712, 176},
    {416, 184, 712, 224}, {416, 232, 712, 272},
};

const Rect BgmMode::kButtonsLastGroup[kButtonCount] = {
    {16, 26, 398, 102},   {16, 110, 398, 186},  {16, 194, 398, 270},  {16, 278, 398, 354},  {16, 362, 398, 438},
    {16, 446, 398, 522},  {232, 552, 272, 592}, {276, 552, 316, 592}, {320, 552, 360, 592}, {364, 552, 404, 592},
    {416, 568, 616, 576}, {656, 560, 792, 592}, {416, 88, 584, 128},  {416, 136, 584, 176}, {416, 184, 584, 224},
    {416, 280, 528, 320}, {416, 328, 528, 368},
};

const char* BgmTrackFile(i32 group, i32 track) {
  if (track < 0 || track >= BgmMode::TrackCount(group)) return nullptr;
  return kTrackTable[group][track];
}

i32 BgmMode::TrackCount(i32 group) {
  if (group < 0 || group >= kBgmGroupCount) return 0;
  i32 n = 0;
  while (kTrackTable[group][n]) ++n;
  return n;
}

i32 BgmMode::VolumeFromX(i32 x) { return SliderLevel(x, kSliderLeft, kSliderRight, kBgmLevels - 1); }

// --- life cycle ------------------------------------------------------------------------

int BgmMode::Enter(plat::Window* window_, Graphics* graphics_, SoundSystem* sound_) {
  if (!window_ || !graphics_ || !sound_) return 0;
  window = window_;
  graphics = graphics_;
  sound = sound_;
  // Saved before anything can fail: Leave gives back what was found here,
  // whether the entry went through or not.
  savedMasterVolume = sound->masterVolume;
  savedBgmVolume = sound->bgmVolume;
  // A slider press whose release never reached the room (a right click or
  // the fade-out came first) must not carry over.
  dragging = 0;
  // Until the fade-in starts the room is in no fade: an entry that fails
  // below goes to the running state at the next update, whose draw then
  // fails for the missing pictures, rather than finishing a fade-out left
  // from the last visit.
  state = i32(BgmModeState::FadeIn);
  fadeStart = fadeEnd = 0;

  screen = graphics->AcquireImage(kBgmScreenKey);
  if (!screen || !Surface::Create(&screen->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kBgmPartsSheetEntry, ImageKind::Image, kBgmPartsSheetKey)) return 0;
  partsSheet = graphics->FindImage(kBgmPartsSheetKey);
  if (!partsSheet) return 0;

  sound->SetMasterVolume(1.0f);
  hovered = -1;
  group = 0;
  track = 0;
  playing = 0;
  level = kBgmLevels - 1;
  if (!LoadGroupPage(0)) return 0;
  SetState(BgmModeState::FadeIn);
  return 1;
}

void BgmMode::Leave() {
  if (graphics) {
    for (u32 key : {kBgmScreenKey, kBgmGroupPageKey, kBgmPartsSheetKey}) graphics->RemoveImage(key);
    screen = groupPage = partsSheet = nullptr;
  }
  if (sound) {
    sound->StopBgm();
    sound->SetBgmVolume(savedBgmVolume);
    sound->SetMasterVolume(savedMasterVolume);  // re-applies music, effects and voice
  }
  window = nullptr;
  graphics = nullptr;
  sound = nullptr;
  fullRedraw = 0;
  playing = 0;
}

int BgmMode::LoadGroupPage(i32 g) {
  if (!graphics) return 0;
  groupPage = nullptr;
  // The page of the group shown before is dropped first: a page that cannot
  // be loaded must leave no page at all, not the old group's under the same key.
  graphics->RemoveImage(kBgmGroupPageKey);
  if (g < 0 || g >= kBgmGroupCount) return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kBgmFirstGroupPageEntry + u32(g), ImageKind::Image, kBgmGroupPageKey))
    return 0;
  groupPage = graphics->FindImage(kBgmGroupPageKey);
  return groupPage != nullptr;
}

void BgmMode::SetState(BgmModeState next) {
  const u32 now = plat::TimeMs();
  switch (next) {
    case BgmModeState::FadeIn:
      alpha = 0;
      fadeStart = now;
      fadeEnd = now + kBgmRoomFadeMs;
      track = 0;
      break;
    case BgmModeState::Running:
      alpha = 0;
      fadeStart = fadeEnd = 0;
      group = 0;
      track = 0;
      playing = 0;
      hovered = -1;
      fullRedraw = 1;
      break;
    case BgmModeState::FadeOut:
      StopTrack();
      // The release of a slider press may never come: the room takes no
      // input while it fades out.
      dragging = 0;
      alpha = 0;
      fadeStart = now;
      fadeEnd = now + kBgmRoomFadeMs;
      break;
  }
  state = i32(next);
}

// --- the music ---------------------------------------------------------------------------

int BgmMode::PlayTrack(i32 g, i32 t) {
  if (!sound) return 1;
  // The room plays at its own level, whatever the configuration's switch says.
  sound->SetBgmVolume(LevelVolume(level));
  const char* file = BgmTrackFile(g, t);
  if (!file || !sound->PlayBgm(file, 0)) return 0;
  track = t;
  playing = 1;
  return 1;
}

void BgmMode::StopTrack() {
  if (sound) sound->FadeOutBgm(kBgmRoomTrackFadeMs);
  playing = 0;
}

// --- frames ------------------------------------------------------------------------------

// A click cuts the fade short by setting both times to 0: the level is then 255.
i32 BgmMode::FadeLevel(u32 now) const { return ::FadeLevel(fadeStart, fadeEnd, now); }

int BgmMode::Update() {
  switch (BgmModeState(state)) {
    case BgmModeState::FadeIn:
      return UpdateFadeIn();
    case BgmModeState::Running:
      return UpdateRunning();
    case BgmModeState::FadeOut:
      return UpdateFadeOut();
  }
  return 2;
}

int BgmMode::UpdateFadeIn() {
  const u32 now = plat::TimeMs();
  alpha = FadeLevel(now);
  if (now >= fadeEnd) SetState(BgmModeState::Running);
  return 0;
}

int BgmMode::UpdateRunning() {
  AdvancePulse(&alpha);
  if (playing == 1) {
    // Neither playing nor lost: the track has ended by itself (or its status
    // could not be read, which counts the same).
    const u32 status = sound ? sound->GetBgmStatus() : 0;
    if ((status & 3) == 0) {
      StopTrack();
      fullRedraw = 1;
    }
  }
  return 0;
}

int BgmMode::UpdateFadeOut() {
  const u32 now = plat::TimeMs();
  alpha = FadeLevel(now);
  return now >= fadeEnd ? 1 : 0;
}

// --- the mouse ---------------------------------------------------------------------------

i32 BgmMode::HitIn(const Rect* layout, bool rowsByCount, i32 x, i32 y) const {
  i32 hit = -1;
  for (i32 i = 0; i < kButtonCount && hit < 0; ++i)
    if (PointInRect(layout[i], x, y)) hit = i;
  if (hit < 0 || hit == group) return -1;
  if (hit == kPlay && playing == 1) return -1;
  if (hit == kStop && playing == 0) return -1;
  if (hit >= kFirstRow) {
    const i32 row = hit - kFirstRow;
    if (row == track && playing == 1) return -1;
    if (rowsByCount && row >= TrackCount(group)) return -1;
  }
  return hit;
}

i32 BgmMode::HitTest(i32 x, i32 y) const { return HitIn(kButtons, true, x, y); }

// The last group fills all five rows.
i32 BgmMode::HitTestGroup5(i32 x, i32 y) const { return HitIn(kButtonsLastGroup, false, x, y); }

void BgmMode::SetLevelFromX(i32 x) {
  level = VolumeFromX(x);
  if (sound) sound->SetBgmVolume(LevelVolume(level));
}

void BgmMode::OnMouse(intptr_t lParam, u32 event) {
  // Signed: while the slider is held the pointer is captured, and a drag past
  // the window's left edge brings negative x.
  const i32 x = plat::PointX(lParam);
  const i32 y = plat::PointY(lParam);
  switch (event) {
    case 0:
      if (dragging == kDragging) {
        SetLevelFromX(x);
        fullRedraw = 1;
        return;
      }
      {
        const i32 now = group == kLastGroup ? HitTestGroup5(x, y) : HitTest(x, y);
        if (now != hovered) {
          hovered = now;
          alpha = 0;
          fullRedraw = 1;
        }
      }
      return;
    case 1:
      OnLeftPress(x);
      return;
    case 2:
      dragging = -1;
      return;
    case 4:
      SetState(BgmModeState::FadeOut);
      return;
    default:
      return;
  }
}

void BgmMode::OnLeftPress(i32 x) {
  // The button the last move found, not a fresh hit test.
  if (hovered < 0 || hovered >= kButtonCount) return;
  const i32 count = TrackCount(group);
  if (hovered < kPrevious) {
    group = hovered;
    track = 0;
    StopTrack();
    LoadGroupPage(group);  // a page that cannot be loaded fails the next draw
  } else if (hovered == kPrevious) {
    track = track > 0 ? track - 1 : count - 1;
    if (playing) PlayTrack(group, track);
  } else if (hovered == kPlay) {
    PlayTrack(group, track);
  } else if (hovered == kStop) {
    StopTrack();
  } else if (hovered == kNext) {
    track = track + 1 < count ? track + 1 : 0;
    if (playing) PlayTrack(group, track);
  } else if (hovered == kSlider) {
    dragging = kDragging;
    SetLevelFromX(x);
  } else if (hovered == kReturn) {
    SetState(BgmModeState::FadeOut);
  } else if (hovered - kFirstRow < count) {
    // The marked row moves only when its track opens.
    PlayTrack(group, hovered - kFirstRow);
  }
  hovered = -1;
  fullRedraw = 1;
}

// --- drawing -----------------------------------------------------------------------------

int BgmMode::Draw() {
  if (!graphics || !screen || !groupPage || !partsSheet) return 0;
  switch (BgmModeState(state)) {
    case BgmModeState::FadeIn:
      return DrawFadeIn();
    case BgmModeState::Running:
      return group == kLastGroup ? DrawHoverGroup5() : DrawHover();
    case BgmModeState::FadeOut:
      return DrawFadeOut();
  }
  return 0;
}

int BgmMode::PresentRect(const Rect& rect) { return graphics->Present(&rect, &screen->slot.surface, &rect); }

int BgmMode::DrawBase() {
  if (group < 0 || group >= kBgmGroupCount) return 0;
  Surface* frame = &screen->slot.surface;
  const Surface* sheet = SurfaceOf(partsSheet);
  if (!Surface::Blit(SurfaceOf(groupPage), nullptr, nullptr, frame, 255)) return 0;
  const Rect* layout = group == kLastGroup ? kButtonsLastGroup : kButtons;
  if (track >= 0 && track < kBgmMaxTracks) {
    const Rect marked = RowForm(group, track, true);
    if (!Surface::Blit(sheet, &marked, &layout[kFirstRow + track], frame, 255)) return 0;
  }
  if (level > 0) {
    const Rect bar{0, kBarTop, kSliderStep * level, kBarBottom};
    const Rect place{kSliderLeft, kSliderTop, kSliderLeft + kSliderStep * level, kSliderBottom};
    if (!Surface::BlitMasked(frame, sheet, &place, &bar, 255)) return 0;
  }
  if (playing == 1 && !Surface::Blit(sheet, &kPlayingForm, &layout[kPlay], frame, 255)) return 0;
  return 1;
}

int BgmMode::DrawFadeIn() {
  if (!DrawBase()) return 0;
  if (!Surface::FillBlend(nullptr, 0, &screen->slot.surface, 255 - alpha)) return 0;
  return PresentRect(kWholeFrame);
}

int BgmMode::DrawFadeOut() {
  if (alpha < 255) {
    if (!DrawBase() || !Surface::FillBlend(nullptr, 0, &screen->slot.surface, alpha)) return 0;
  } else {
    Surface::Clear(&screen->slot.surface);
  }
  return PresentRect(kWholeFrame);
}

int BgmMode::DrawHover() { return DrawRunning(kButtons); }
int BgmMode::DrawHoverGroup5() { return DrawRunning(kButtonsLastGroup); }

int BgmMode::DrawRunning(const Rect* layout) {
  if (fullRedraw == 1 && !DrawBase()) return 0;
  const bool lit = hovered >= 0 && hovered < kButtonCount;
  if (lit && hovered != kSlider) {
    const Rect& place = layout[hovered];
    const Rect form = LitForm(group, hovered);
    const i32 pulse = PulseAlpha(std::clamp(alpha, 0, kPulseSteps - 1), 255);
    Surface* frame = &screen->slot.surface;
    if (!Surface::Blit(SurfaceOf(groupPage), &place, &place, frame, 255) ||
        !Surface::Blit(SurfaceOf(partsSheet), &form, &place, frame, pulse))
      return 0;
  }
  int ok = 1;
  if (fullRedraw == 1)
    ok = PresentRect(kWholeFrame);
  else if (lit)
    ok = PresentRect(layout[hovered]);
  fullRedraw = 0;
  return ok;
}
