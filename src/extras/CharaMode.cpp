// The character composer: entry and exit, the states and their fades, the
// composition of the scene and its caption, the panel and its buttons.
#include "extras/CharaMode.h"

#include <cstring>

#include "graphics/Widgets.h"
#include "platform/Codepage.h"
#include "platform/Time.h"
#include "platform/Window.h"

namespace {

// Runs a picture composer as a small state machine: Enter prepares the surfaces, OnMouse changes
// the choices and the state, Update moves the fade or pulse on, and Draw presents the result.
// Background, figures and caption are composed into the scene surface, which the panel view then
// darkens and covers in place. Panel and fade frames are built from it on the output surface,
// while the hidden-panel view presents the scene directly. The fullRedraw flag links the mouse and
// state code to drawing: changes set it and a completed draw clears it. SetState never stores the
// state itself, so callers write it first.
constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr Rect kWholeFrame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};

// The panel and the save-and-leave button on the sheet, and where they stand.
constexpr Rect kPanelSource{0, 0, 224, 544};
// Must stay the same size as kPanelSource, 224 x 544, because ComposeWithPanel hands both
// rectangles to one blit. The hit rectangles in kCharaButtons are frame coordinates over this
// place, so moving the panel means moving them too.
constexpr Rect kPanelPlace{568, 10, 792, 554};
constexpr Rect kLeaveSource{0, 544, 136, 576};
constexpr Rect kLeavePlace{656, 560, 792, 592};

// What the panel shows of the edited slot.
constexpr Rect kNameLabelPlace{624, 120, 736, 152};
// Same 112 x 32 size as a name label, so an empty slot's label can go to kNameLabelPlace as well.
constexpr Rect kEmptyLabelSource{720, 576, 832, 608};
// Only the left and top are used when drawing; the size comes from the source rectangle.
constexpr Rect kGroupLabelPlace{8, 8, 160, 72};
constexpr i32 kDigitWidth = 24;
constexpr i32 kDigitHeight = 32;
constexpr i32 kPoseDigitsY = 192;
constexpr i32 kVariantDigitsY = 264;
constexpr i32 kBackgroundDigitsY = 336;
constexpr i32 kDigitsX = 656;
// The edited slot's character shown again beside the panel.
constexpr i32 kPreviewCentreX = 256;

constexpr i32 kSlotCentres[3] = {160, 400, 640};
constexpr i32 kSlotDrawOrder[3] = {0, 2, 1};  // the centre slot last, on top

// The caption box: the frame's top edge in the scene, the canvas and where
// its text and shadow fall in the frame.
constexpr i32 kCaptionTop = 438;
constexpr i32 kCaptionCanvasWidth = 780;
constexpr i32 kCaptionCanvasHeight = 160;
constexpr i32 kCaptionTextX = 84;
constexpr i32 kCaptionTextY = 18;
constexpr i32 kCaptionFrameAlpha = 200;
constexpr i32 kPanelDarkenAlpha = 180;

// "ＭＳ ゴシック" in code page 932.
constexpr char kCaptionFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// Labels run down columns of 18. Character 20 is in column 1, row 2: x = 384 + 112 = 496 and y =
// 32 * 3 = 96. The + 1 keeps the labels below the row of digits at the top of the sheet.
Rect NameLabelSource(i32 character) {
  const i32 x = 384 + 112 * (character / 18);
  const i32 y = 32 * (character % 18 + 1);
  return {x, y, x + 112, y + 32};
}

Rect GroupLabelSource(i32 group) { return {224, 224 + 64 * group, 376, 288 + 64 * group}; }

Rect DigitSource(i32 digit) { return {368 + kDigitWidth * digit, 0, 392 + kDigitWidth * digit, kDigitHeight}; }

// The selected form lies directly under the lit form of the same tab: slot 1 gives (272, 32, 320,
// 64), below (272, 0, 320, 32).
Rect SelectedTabSource(i32 slot) { return {224 + 48 * slot, 32, 272 + 48 * slot, 64}; }

// Passes a missing entry on as null, so callers test one pointer before they read the figure's
// size.
Surface* SurfaceOf(ImageEntry* entry) { return entry ? &entry->slot.surface : nullptr; }

// One step with wrap-around over 0..count-1.
i32 Step(i32 value, i32 delta, i32 count) {
  // An empty range yields 0 here, before the remainder below could divide by zero.
  if (count <= 0) return 0;
  // The second remainder brings negative values back into range: value 0, delta -1, count 5 gives
  // -1, then 4, then 4.
  return ((value + delta) % count + count) % count;
}

// Trail bytes overlap ASCII letters and signs, so a byte can't be classed on its own. WrapCaption
// therefore walks from the start of the text and takes pairs whole.
bool IsTrail(u8 b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
bool IsLead(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE); }

}  // namespace

// Indexed by the value of CharaButton, so the rows must keep the order of that enum. The three
// tabs must stay first: HitTest and DrawPanel use currentSlot directly as a row number. The four
// previous buttons share one lit picture, as do the four next buttons.
const CharaButtonRow kCharaButtons[kCharaButtonCount] = {
    {{592, 48, 640, 80}, {224, 0, 272, 32}},       // slot tab 0
    {{656, 48, 704, 80}, {272, 0, 320, 32}},       // slot tab 1
    {{720, 48, 768, 80}, {320, 0, 368, 32}},       // slot tab 2
    {{584, 120, 616, 152}, {224, 64, 256, 96}},    // previous character
    {{744, 120, 776, 152}, {256, 64, 288, 96}},    // next character
    {{584, 192, 616, 224}, {224, 64, 256, 96}},    // previous pose
    {{744, 192, 776, 224}, {256, 64, 288, 96}},    // next pose
    {{584, 264, 616, 296}, {224, 64, 256, 96}},    // previous variant
    {{744, 264, 776, 296}, {256, 64, 288, 96}},    // next variant
    {{584, 336, 616, 368}, {224, 64, 256, 96}},    // previous background
    {{744, 336, 776, 368}, {256, 64, 288, 96}},    // next background
    {{612, 384, 748, 416}, {224, 96, 360, 128}},   // hide the panel
    {{612, 424, 748, 456}, {224, 128, 360, 160}},  // snapshot
    {{612, 464, 748, 496}, {224, 160, 360, 192}},  // caption
    {{612, 504, 748, 536}, {224, 192, 360, 224}},  // reset
    {{656, 560, 792, 592}, {0, 576, 136, 608}},    // save and leave
};

// Copies the text one character at a time, counting bytes per line and line ends in all. Forty-six
// single-byte characters with nothing after them come out followed by CR LF, because filling a
// line ends it at once.
std::string WrapCaption(std::string_view text) {
  std::string out;
  i32 lineBytes = 0;
  i32 lineEnds = 0;
  // A line end: CR LF, except the third, which ends the text. True at the end.
  auto endLine = [&]() {
    // The third end returns before anything is appended, so the result holds at most two CR LF
    // pairs and whatever follows in the text is dropped.
    if (++lineEnds == kCaptionLines) return true;
    out += "\r\n";
    lineBytes = 0;
    return false;
  };
  auto crlfAt = [&](size_t i) { return i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n'; };
  size_t i = 0;
  while (i < text.size()) {
    // Handled before the length checks, so a typed line end never counts towards the bytes of a
    // line.
    if (crlfAt(i)) {
      if (endLine()) break;
      i += 2;
      continue;
    }
    const u8 b = u8(text[i]);
    // A lead byte without a valid trail byte, or at the very end of the text, is taken as a single
    // byte, which keeps the read inside the text.
    const size_t size = IsLead(b) && i + 1 < text.size() && IsTrail(u8(text[i + 1])) ? 2 : 1;
    // Reached with 45 bytes on the line and a two-byte character next: 45 + 2 = 47 exceeds 46, so
    // the character moves whole to the next line. On the third line it is dropped with the rest.
    if (lineBytes + i32(size) > kCaptionLineBytes && endLine()) break;
    out.append(text.substr(i, size));
    lineBytes += i32(size);
    i += size;
    // A full line ends here, unless a CR LF follows at once to end it.
    if (lineBytes == kCaptionLineBytes && !crlfAt(i) && endLine()) break;
  }
  return out;
}

// --- life cycle -------------------------------------------------------------------------

CharaMode::CharaMode() = default;

CharaMode::~CharaMode() {
  Leave();
  captionCanvas.Release();
}

int CharaMode::Enter(const CharaModeArgs* args) {
  if (!args || !args->window || !args->graphics) return 0;
  // Has to come before the new graphics pointer is stored, since Leave removes the old pictures
  // through the old pointer.
  Leave();
  window = args->window;
  graphics = args->graphics;

  output = graphics->AcquireImage(kCharaOutputKey);
  if (!output || !Surface::Create(&output->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return 0;
  scene = graphics->AcquireImage(kCharaSceneKey);
  if (!scene || !Surface::Create(&scene->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight)) return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kCharaPanelSheetEntry, ImageKind::Image, kCharaPanelSheetKey)) return 0;
  panelSheet = graphics->FindImage(kCharaPanelSheetKey);
  if (!panelSheet) return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kCharaCaptionFrameEntry, ImageKind::Image, kCharaCaptionFrameKey))
    return 0;
  captionFrame = graphics->FindImage(kCharaCaptionFrameKey);
  if (!captionFrame) return 0;
  captionWork = graphics->AcquireImage(kCharaCaptionWorkKey);
  const Surface& frame = captionFrame->slot.surface;
  // The work surface takes the caption frame's size, so the frame must be loaded first.
  // DrawCaption relies on the match when it blends the frame over the whole work surface.
  if (!captionWork || !Surface::Create(&captionWork->slot.surface, window, frame.width, frame.height)) return 0;

  FontSpec font;
  font.face = kCaptionFace;
  font.height = 26;
  font.lineAdvance = 32;
  if (!captionCanvas.Create(window, kCaptionCanvasWidth, kCaptionCanvasHeight, &font)) return 0;

  // LoadSet can fail after it has already copied numbers from the file, for instance when the
  // background does not load. That is why the background number and all three slots are reset
  // here.
  if (!LoadSet()) {
    backgroundNumber = 0;
    if (!LoadBackground(0)) return 0;
    for (CharaSlot& slot : slots) slot = {-1, 0, 0};
  }
  state = i32(CharaModeState::FadeIn);
  return SetState(CharaModeState::FadeIn);
}

void CharaMode::Leave() {
  caption.clear();
  if (graphics) {
    // The composer's keys are consecutive, with the output first and the panel sheet last, so this
    // one loop covers the three slot pictures too. A new key must fall inside that range to be
    // removed.
    for (u32 key = kCharaOutputKey; key <= kCharaPanelSheetKey; ++key) graphics->RemoveImage(key);
  }
  output = captionFrame = scene = panelSheet = background = captionWork = nullptr;
  for (ImageEntry*& picture : slotPictures) picture = nullptr;
  window = nullptr;
  graphics = nullptr;
  backgroundNumber = 0;
  // These zeros, with background number 0, are also what LoadSet starts from on the next Enter: a
  // set file shorter than the full record leaves them in place for the missing part.
  for (CharaSlot& slot : slots) slot = {0, 0, 0};
  state = 0;
  alpha = 0;
  fadeStart = fadeEnd = 0;
  hovered = -1;
  currentSlot = 0;
  captionCanvas.Release();
}

// --- states -------------------------------------------------------------------------------

int CharaMode::SetState(CharaModeState next) {
  switch (next) {
    case CharaModeState::FadeIn:
    case CharaModeState::FadeOut: {
      // Composed before the clock is read, so the time spent composing is not taken from the fade.
      if (!ComposeWithPanel()) return 0;
      alpha = 0;
      fadeStart = plat::TimeMs();
      fadeEnd = fadeStart + kCharaFadeMs;
      fullRedraw = 1;
      return 1;
    }
    case CharaModeState::Panel:
    case CharaModeState::PanelHidden: {
      // The scene surface holds one view at a time, so each switch between shown and hidden panel
      // composes it anew. The fields below are reset even when composing fails.
      const int composed = next == CharaModeState::Panel ? ComposeWithPanel() : ComposeScene();
      hovered = -1;
      alpha = 0;
      fadeStart = fadeEnd = 0;
      fullRedraw = 1;
      return composed ? 1 : 0;
    }
  }
  return 0;
}

// The leading :: selects the free function; the bare name would find this one-argument member.
i32 CharaMode::FadeLevel(u32 now) const { return ::FadeLevel(fadeStart, fadeEnd, now); }

int CharaMode::Update() {
  const u32 now = plat::TimeMs();
  switch (CharaModeState(state)) {
    case CharaModeState::FadeIn:
      alpha = FadeLevel(now);
      // With a start at 1000 ms the fade ends at 1300 ms. The switch to Panel then resets alpha,
      // which serves as the fade level before and as the button pulse after.
      if (now >= fadeEnd) {
        state = i32(CharaModeState::Panel);
        if (!SetState(CharaModeState::Panel)) return 2;
      }
      return 0;
    case CharaModeState::Panel:
    case CharaModeState::PanelHidden:
      AdvancePulse(&alpha);
      return 0;
    case CharaModeState::FadeOut:
      alpha = FadeLevel(now);
      // The state stays FadeOut once the time is over; closing the composer is left to the caller
      // that receives the 1.
      return now >= fadeEnd ? 1 : 0;
  }
  return 2;
}

// --- composition ----------------------------------------------------------------------------

int CharaMode::ComposeScene() {
  if (!graphics || !scene || !background) return 0;
  Surface* picture = &scene->slot.surface;
  // The background covers the whole frame at full opacity, which wipes the previous figures,
  // caption and panel. This is what lets the scene be composed again and again on one surface.
  if (!Surface::Blit(&background->slot.surface, &kWholeFrame, &kWholeFrame, picture, 255)) return 0;
  for (i32 slot : kSlotDrawOrder) {
    // Only the character number marks a slot as empty. Its picture pointer may still refer to the
    // last figure loaded, so it must not be used as the test.
    if (slots[slot].character == -1) continue;
    Surface* figure = SurfaceOf(slotPictures[slot]);
    if (!figure) return 0;
    // Figures are centred on the slot and start at the top edge: a width of 300 in slot 0 spans
    // 160 - 150 = 10 to 310.
    const i32 left = kSlotCentres[slot] - figure->width / 2;
    const Rect place{left, 0, left + figure->width, figure->height};
    if (!Surface::BlitMasked(picture, figure, &place, nullptr, 255)) return 0;
  }
  if (!caption.empty()) DrawCaption();
  return 1;
}

// Builds the caption on the work surface from a copy of the scene, then puts the band back. An
// early return leaves the scene without a caption, and ComposeScene still reports success.
void CharaMode::DrawCaption() {
  if (!captionCanvas.Layout(caption.c_str()) || !captionCanvas.Ready() || !captionFrame || !captionWork) return;
  Surface* work = &captionWork->slot.surface;
  const i32 w = work->width, h = work->height;
  const Rect band{0, kCaptionTop, w, kCaptionTop + h};
  const Rect whole{0, 0, w, h};
  // Rows of the band below the scene are left as they are: the copy is
  // clipped to the scene, and so is the way back.
  if (!Surface::Blit(&scene->slot.surface, &band, &whole, work, 255)) return;
  if (!Surface::BlitMasked(work, &captionFrame->slot.surface, nullptr, nullptr, kCaptionFrameAlpha)) return;
  // The shadow one pixel right and down, then the text, each at its
  // coverage level over what lies beneath.
  auto each = [&](i32 dx, i32 dy, u32 ink) {
    for (i32 y = 0; y < kCaptionCanvasHeight; ++y) {
      const i32 py = y + dy;
      // Coverage rows and columns that fall outside the work surface are skipped, so the canvas
      // may be larger than the caption frame without writes leaving the surface.
      if (py < 0 || py >= h) continue;
      for (i32 x = 0; x < kCaptionCanvasWidth; ++x) {
        const u32 level = captionCanvas.CoverageAt(x, y);
        const i32 px = x + dx;
        if (level == 0 || px < 0 || px >= w) continue;
        u8* p = reinterpret_cast<u8*>(work->bits + i64(py) * w + px);
        // The weights add up to 15 but the shift divides by 16, so full coverage takes the ink
        // directly; the formula would turn 255 into 239. At level 8, ink 255 over 100 gives (2040
        // + 700) >> 4 = 171. The fourth byte of the pixel is left alone.
        for (int c = 0; c < 3; ++c) p[c] = level >= 15 ? u8(ink) : u8((level * ink + u32(p[c]) * (15 - level)) >> 4);
      }
    }
  };
  // The shadow goes first so that the text covers it where the two overlap.
  each(kCaptionTextX + 1, kCaptionTextY + 1, 0);
  each(kCaptionTextX, kCaptionTextY, 255);
  Surface::Blit(work, &whole, &band, &scene->slot.surface, 255);
}

// Starts from a fresh scene each time because the darkening works in place; applied to an already
// darkened picture it would add up. The panel and leave button come after it and so keep their
// full brightness.
int CharaMode::ComposeWithPanel() {
  if (!ComposeScene()) return 0;
  Surface* picture = &scene->slot.surface;
  if (!panelSheet) return 0;
  return Surface::FillBlend(nullptr, 0, picture, kPanelDarkenAlpha) &&
         Surface::BlitMasked(picture, &panelSheet->slot.surface, &kPanelPlace, &kPanelSource, 255) &&
         Surface::BlitMasked(picture, &panelSheet->slot.surface, &kLeavePlace, &kLeaveSource, 255);
}

// --- drawing ------------------------------------------------------------------------------------

int CharaMode::PresentRect(const Rect& rect) {
  Rect r = rect;
  return graphics->Present(&r, &output->slot.surface, &r);
}

int CharaMode::Draw() {
  if (!graphics || !output || !panelSheet || !background || !scene) return 0;
  switch (CharaModeState(state)) {
    case CharaModeState::FadeIn:
      return DrawFade(alpha);
    case CharaModeState::FadeOut:
      return DrawFade(255 - alpha);
    case CharaModeState::Panel:
      return DrawPanel();
    case CharaModeState::PanelHidden:
      return DrawHidden();
  }
  return 0;
}

int CharaMode::DrawFade(i32 level) {
  Surface* frame = &output->slot.surface;
  // The scene is blended at a partial level, so without clearing, the previous frame would show
  // through.
  Surface::Clear(frame);
  if (!Surface::Blit(&scene->slot.surface, nullptr, nullptr, frame, level)) return 0;
  return PresentRect(kWholeFrame);
}

// Nothing moves while the panel is hidden, so the scene is presented once and later calls return 1
// without drawing. The output surface is bypassed here and rebuilt by the full redraw when the
// panel returns.
int CharaMode::DrawHidden() {
  if (!fullRedraw) return 1;
  fullRedraw = 0;
  Rect whole = kWholeFrame;
  return graphics->Present(&whole, &scene->slot.surface, &whole);
}

// A full redraw rebuilds the output from the scene and adds what depends on the edited slot;
// otherwise only the pulsing button is touched. The flag is cleared at the end, so a draw that
// fails midway is tried in full again next time.
int CharaMode::DrawPanel() {
  Surface* frame = &output->slot.surface;
  Surface* sheet = &panelSheet->slot.surface;
  auto put = [&](const Rect& source, i32 x, i32 y) {
    const Rect place{x, y, x + source.right - source.left, y + source.bottom - source.top};
    return Surface::BlitMasked(frame, sheet, &place, &source, 255);
  };
  auto twoDigits = [&](i32 n, i32 y) {
    // Shows the last two decimal digits with a leading zero: 7 appears as 07.
    return put(DigitSource(n / 10 % 10), kDigitsX, y) && put(DigitSource(n % 10), kDigitsX + kDigitWidth, y);
  };
  if (fullRedraw) {
    if (!Surface::Blit(&scene->slot.surface, nullptr, nullptr, frame, 255)) return 0;
    const Rect& tab = kCharaButtons[currentSlot].hit;
    if (!put(SelectedTabSource(currentSlot), tab.left, tab.top)) return 0;
    const CharaSlot& slot = slots[currentSlot];
    if (slot.character != -1) {
      // Guards the kCharaTable lookup below; the unsigned comparison also rejects negative numbers
      // other than the -1 handled above.
      if (u32(slot.character) >= u32(kCharaCharacterCount)) return 0;
      Surface* figure = SurfaceOf(slotPictures[currentSlot]);
      if (!figure) return 0;
      const i32 left = kPreviewCentreX - figure->width / 2;
      // Unlike in the scene, the preview stands on the bottom edge: a figure 500 high starts at y
      // = 100.
      const Rect place{left, Graphics::kFrameHeight - figure->height, left + figure->width, Graphics::kFrameHeight};
      if (!Surface::BlitMasked(frame, figure, &place, nullptr, 255)) return 0;
      if (!put(NameLabelSource(slot.character), kNameLabelPlace.left, kNameLabelPlace.top)) return 0;
      // Pose and variant count from 0 inside and from 1 on the panel, while the background number
      // below is shown as it is stored.
      if (!twoDigits(slot.pose + 1, kPoseDigitsY) || !twoDigits(slot.variant + 1, kVariantDigitsY)) return 0;
      const Rect group = GroupLabelSource(kCharaTable[slot.character]->group);
      if (!put(group, kGroupLabelPlace.left, kGroupLabelPlace.top)) return 0;
    } else if (!put(kEmptyLabelSource, kNameLabelPlace.left, kNameLabelPlace.top)) {
      return 0;
    }
    if (!twoDigits(backgroundNumber % 100, kBackgroundDigitsY)) return 0;
  }
  if (hovered >= 0 && hovered < kCharaButtonCount) {
    const CharaButtonRow& button = kCharaButtons[hovered];
    // Puts back the unlit button from the scene before the lit one is blended in. Otherwise
    // successive pulses would pile up and the button could not fade down again.
    if (!Surface::Blit(&scene->slot.surface, &button.hit, &button.hit, frame, 255)) return 0;
    const i32 pulse = PulseAlpha(alpha, 255);
    if (!Surface::BlitMasked(frame, sheet, &button.hit, &button.lit, pulse)) return 0;
    // During a full redraw the button goes out with the whole frame below, so it is not presented
    // separately.
    if (!fullRedraw && !PresentRect(button.hit)) return 0;
  }
  if (fullRedraw) {
    fullRedraw = 0;
    return PresentRect(kWholeFrame);
  }
  return 1;
}

// --- mouse ----------------------------------------------------------------------------------

i32 CharaMode::HitTest(i32 x, i32 y) const {
  for (i32 i = 0; i < kCharaButtonCount; ++i) {
    const Rect& r = kCharaButtons[i].hit;
    // The edges themselves do not hit: for tab 0, x = 592 misses and 593 hits. Comparing the row
    // with currentSlot works because rows 0 to 2 are the tabs.
    if (r.left < x && x < r.right && r.top < y && y < r.bottom) return i == currentSlot ? -1 : i;
  }
  return -1;
}

int CharaMode::OnMouse(u32 message, intptr_t lParam) {
  switch (CharaModeState(state)) {
    case CharaModeState::Panel:
      return OnMouseActive(message, lParam);
    case CharaModeState::PanelHidden:
      // Either button only brings the panel back; the click is not passed on to whatever panel
      // button lies under the pointer.
      if (message == plat::WM_LBUTTONDOWN || message == plat::WM_RBUTTONDOWN) {
        state = i32(CharaModeState::Panel);
        if (!SetState(CharaModeState::Panel)) return 3;
      }
      return 0;
    case CharaModeState::FadeIn:
    case CharaModeState::FadeOut:
      return 0;
  }
  return 3;
}

int CharaMode::OnMouseActive(u32 message, intptr_t lParam) {
  switch (message) {
    case plat::WM_MOUSEMOVE: {
      const i32 now = HitTest(plat::PointX(lParam), plat::PointY(lParam));
      if (now == hovered) return 0;
      hovered = now;
      alpha = 0;
      // DrawPanel restores only the button now under the pointer, so a full redraw is needed to
      // remove the lit form of the one just left.
      fullRedraw = 1;
      return now >= 0 ? 1 : 0;
    }
    case plat::WM_RBUTTONDOWN:
      state = i32(CharaModeState::PanelHidden);
      return SetState(CharaModeState::PanelHidden) ? 2 : 3;
    case plat::WM_LBUTTONDOWN:
      // The click acts on the button found by the last move, not on its own coordinates. After
      // hovered is reset to -1, as on a tab or state change, the pointer must move before another
      // click counts.
      if (hovered < 0 || hovered >= kCharaButtonCount) return 0;
      return OnClick(CharaButton(hovered));
    default:
      return 0;
  }
}

int CharaMode::ReloadSlot() {
  const CharaSlot s = slots[currentSlot];
  if (s.character != -1 && !LoadCharacter(currentSlot, s.character, s.pose, s.variant)) return 3;
  if (!ComposeWithPanel()) return 3;
  fullRedraw = 1;
  return 2;
}

// Each case changes the choices first and then recomposes, so the scene always follows the fields.
// Editing applies to currentSlot, while background, caption, reset and leaving concern the whole
// picture.
int CharaMode::OnClick(CharaButton button) {
  CharaSlot& slot = slots[currentSlot];
  const i32 last = CharaTable::CharacterCount() - 1;
  switch (button) {
    case CharaButton::SlotTab0:
    case CharaButton::SlotTab1:
    case CharaButton::SlotTab2:
      if (!ComposeWithPanel()) return 3;
      hovered = -1;
      currentSlot = i32(button) - i32(CharaButton::SlotTab0);
      fullRedraw = 1;
      return 2;
    case CharaButton::PrevCharacter:
      // Empty is one more stop in the cycle of characters: going back from 0 gives the empty slot,
      // and going back from there gives the last character. NextCharacter runs the same ring the
      // other way.
      if (slot.character == 0) {
        slot = {-1, -1, -1};
      } else {
        slot.character = slot.character == -1 ? last : slot.character - 1;
        slot.pose = slot.variant = 0;
      }
      return ReloadSlot();
    case CharaButton::NextCharacter:
      if (slot.character == last) {
        slot = {-1, -1, -1};
      } else {
        slot.character = slot.character == -1 ? 0 : slot.character + 1;
        slot.pose = slot.variant = 0;
      }
      return ReloadSlot();
    case CharaButton::PrevPose:
    case CharaButton::NextPose: {
      if (slot.character == -1) return 2;
      const i32 delta = button == CharaButton::NextPose ? 1 : -1;
      slot.pose = Step(slot.pose, delta, CharaTable::PoseCount(slot.character));
      // Variants are counted for the new pose, so this must follow the step above. Variant 3
      // carried to a pose with two variants becomes 1; a variant that still exists is kept.
      const i32 variants = CharaTable::VariantCount(slot.character, slot.pose);
      if (slot.variant >= variants) {
        if (variants == 0) return 0;
        slot.variant = variants - 1;
      }
      return ReloadSlot();
    }
    case CharaButton::PrevVariant:
    case CharaButton::NextVariant: {
      if (slot.character == -1) return 2;
      const i32 delta = button == CharaButton::NextVariant ? 1 : -1;
      slot.variant = Step(slot.variant, delta, CharaTable::VariantCount(slot.character, slot.pose));
      return ReloadSlot();
    }
    case CharaButton::PrevBackground:
    case CharaButton::NextBackground: {
      const i32 delta = button == CharaButton::NextBackground ? 1 : -1;
      // The number is stored here because LoadBackground only loads the picture. Stepping back
      // from 0 wraps to the last background.
      backgroundNumber = Step(backgroundNumber, delta, CharaTable::BackgroundCount());
      if (!LoadBackground(backgroundNumber) || !ComposeWithPanel()) return 3;
      fullRedraw = 1;
      return 2;
    }
    case CharaButton::HidePanel:
      state = i32(CharaModeState::PanelHidden);
      return SetState(CharaModeState::PanelHidden) ? 2 : 3;
    case CharaButton::Snapshot:
      // A cancelled chooser also counts as 1 and so as an acted-on click. SaveSnapshot puts the
      // panel view back into the scene itself.
      return SaveSnapshot() == 1 ? 2 : 0;
    case CharaButton::EditCaption:
      if (EditCaption() && !ComposeWithPanel()) return 3;
      return 2;
    case CharaButton::Reset:
      // The slot pictures stay loaded, but composing skips them because their character is now -1.
      // The edited slot remains selected.
      for (CharaSlot& s : slots) s = {-1, 0, 0};
      backgroundNumber = 0;
      if (!LoadBackground(0)) return 3;
      caption.clear();
      if (!ComposeWithPanel()) return 3;
      fullRedraw = 1;
      return 2;
    case CharaButton::SaveAndLeave:
      // Saved while the fields still hold the choices; Leave sets them back to zero.
      SaveSet();
      state = i32(CharaModeState::FadeOut);
      return SetState(CharaModeState::FadeOut) ? 2 : 3;
  }
  return 0;
}
