// Select window: text and picture choices, drawing, hover by mouse and keys.
#include "text/SelectWindow.h"

#include <cstring>
#include <limits>
#include <string>

#include "graphics/DisplayScaling.h"
#include "platform/Codepage.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "text/MessageWindow.h"

namespace {

// Builds a normal and a hover picture for each choice over a snapshot of the scene, then shows one
// of the two depending on the mouse and the arrow keys. Init takes the snapshot and has to succeed
// before choices are added, because their pictures are cut from it. OnInput changes hovered, an
// index into buttons in the order they were added, and raises fullRedraw. Draw then composes the
// whole frame anew; otherwise it refreshes only the strip with the quick bar.
constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr u32 kChoiceFrameEntry = 6;
constexpr TextColour kWhite{255, 255, 255};
constexpr TextColour kYellow{0, 255, 255};

const char* DefaultFace() {
  // Static, so the conversion runs once and the returned pointer stays valid after the call.
  static const std::string face = plat::Utf8ToCp932("ＭＳ ゴシック");
  return face.c_str();
}

const Rect kWholeFrame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};

// False for the empty rectangle that BuildSheetPicture leaves for a choice without a picture.
bool HasPicture(const Rect& dst) { return dst.left < dst.right; }

// Little-endian: the bytes 10 02 00 00 (hex) give 528. Each byte is widened to u32 first, so
// shifting the top one by 24 cannot overflow a signed int.
i32 ReadI32(const u8* p) { return static_cast<i32>(u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24); }
u32 ReadU32(const u8* p) { return static_cast<u32>(ReadI32(p)); }
Rect ReadRect(const u8* p) { return Rect{ReadI32(p), ReadI32(p + 4), ReadI32(p + 8), ReadI32(p + 12)}; }

// For sums already made in 64 bits, checked before they are narrowed into a Rect.
bool FitsI32(i64 v) { return v >= std::numeric_limits<i32>::min() && v <= std::numeric_limits<i32>::max(); }

// One blend pass over the map; `apply` turns (pixel, level) into the pixel.
template <typename Apply>
void BlendPass(Surface* surface, const u8* map, i64 x, i64 y, Apply apply) {
  // The map must hold the full choice canvas, row after row. Pixels that fall outside the surface
  // are skipped one by one, so x and y may be negative or far too large.
  for (i64 r = 0; r < kChoiceCanvasHeight; ++r) {
    const i64 sy = y + r;
    if (sy < 0 || sy >= surface->height) continue;
    for (i64 c = 0; c < kChoiceCanvasWidth; ++c) {
      const u8 v = map[r * kChoiceCanvasWidth + c];
      const i64 sx = x + c;
      if (v == 0 || sx < 0 || sx >= surface->width) continue;
      u32& p = surface->bits[sy * surface->width + sx];
      p = apply(p, v);
    }
  }
}

// Keeps the top byte of the old pixel and replaces the three colour bytes, blue lowest.
u32 Pack(u32 keep, u32 b, u32 g, u32 r) { return (keep & 0xFF000000u) | r << 16 | g << 8 | b; }

}  // namespace

int BlendTextCoverage(Surface* surface, const u8* map, const TextColour* colour, i64 x, i64 y) {
  if (!surface || !surface->bits || !map || !colour) return 0;
  // Two passes at the same place: this one darkens the picture under the glyph, the next mixes the
  // colour into the darkened result, so their order matters. With level 8 and a channel of 200,
  // this pass gives 200 * 7 >> 4 = 87, and the next, for white, gives (87 * 7 + 255 * 8) >> 4 =
  // 165.
  BlendPass(surface, map, x, y, [](u32 p, u8 v) {
    if (v >= 15) return p & 0xFF000000u;
    auto dark = [v](u32 ch) { return ch * (15u - v) >> 4; };
    return Pack(p, dark(p & 0xFF), dark(p >> 8 & 0xFF), dark(p >> 16 & 0xFF));
  });
  const TextColour k = *colour;
  BlendPass(surface, map, x, y, [k](u32 p, u8 v) {
    // The mix divides by 16, not 15, so level 15 would only reach 239 for white; this case gives
    // the full colour. It also keeps 15 - v from wrapping for higher levels.
    if (v >= 15) return Pack(p, k.blue, k.green, k.red);
    auto mix = [v](u32 ch, u32 kc) { return (ch * (15u - v) + kc * v) >> 4; };
    return Pack(p, mix(p & 0xFF, k.blue), mix(p >> 8 & 0xFF, k.green), mix(p >> 16 & 0xFF, k.red));
  });
  return 1;
}

std::vector<std::string> SplitChoiceTexts(const u8* bytes, size_t count) {
  std::vector<std::string> choices;
  if (!bytes) return choices;
  size_t start = 0;
  // A choice is added when its two-byte marker, a backslash and the digit 0, is found: A\0BB\0
  // gives "A" and "BB". Text after the last marker is not returned, and two markers in a row give
  // an empty choice. Writing i + 1 < count avoids the wrap that count - 1 would have for a count
  // of 0.
  for (size_t i = 0; i + 1 < count; ++i) {
    if (bytes[i] != 0x5C || bytes[i + 1] != 0x30) continue;
    choices.emplace_back(reinterpret_cast<const char*>(bytes + start), i - start);
    start = i + 2;
    ++i;
  }
  return choices;
}

void SelectButton::Init() {
  Surface::Release(&normal);
  Surface::Release(&hover);
}

int SelectWindow::Init(plat::Window* win, Graphics* g, QuickBar* bar, i32 m) {
  // Done through the old graphics pointer, before it is replaced below, so a second Init leaves no
  // pictures behind in the previous object.
  if (graphics) {
    graphics->RemoveImage(kSelectWorkKey);
    graphics->RemoveImage(kSelectBackgroundKey);
  }
  work = background = nullptr;
  FreeButtons();
  fullRedraw = 0;
  hovered = -1;
  window = win;
  graphics = g;
  quickBar = bar;
  mode = m;
  if (!graphics || !quickBar) return 0;
  work = graphics->AcquireImage(kSelectWorkKey);
  if (!work || !Surface::Create(&work->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight)) return 0;
  background = graphics->AcquireImage(kSelectBackgroundKey);
  if (!background ||
      !Surface::Create(&background->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return 0;
  // Stays null when mode is not 1 and no message composition exists; the background is then
  // cleared instead. The scene is copied because both the choice pictures and each full redraw
  // start from it.
  const Surface* under = nullptr;
  if (mode == 1) {
    under = &graphics->backBuffer;
  } else if (ImageEntry* composition = graphics->FindImage(kMessageCompositionKey)) {
    under = &composition->slot.surface;
  }
  if (under && under->bits) {
    if (!Surface::Blit(under, &kWholeFrame, &kWholeFrame, &background->slot.surface, 255)) return 0;
  } else {
    Surface::Clear(&background->slot.surface);
  }
  fullRedraw = 1;
  return 1;
}

void SelectWindow::Release() {
  if (graphics) {
    if (work) graphics->RemoveImage(kSelectWorkKey);
    if (background) graphics->RemoveImage(kSelectBackgroundKey);
  }
  // With these and graphics null, Draw, AddTextChoice and LoadImageChoices return 0 until the next
  // Init.
  work = background = nullptr;
  FreeButtons();
  window = nullptr;
  graphics = nullptr;
  quickBar = nullptr;
  fullRedraw = 0;
  hovered = -1;
}

SelectButton* SelectWindow::AddButton() {
  auto button = std::make_unique<SelectButton>();
  button->Init();
  // The list holds pointers, so a button's address stays the same while more are added; it ends
  // with FreeButtons or when the button is taken off again.
  buttons.push_back(std::move(button));
  return buttons.back().get();
}

SelectButton* SelectWindow::GetButton(i32 index) {
  return index >= 0 && index < ButtonCount() ? buttons[static_cast<size_t>(index)].get() : nullptr;
}

void SelectWindow::FreeButtons() { buttons.clear(); }

int SelectWindow::BuildTextPicture(Surface* picture, const Rect& area, const Surface& frame, const u8* coverage,
                                   i64 x0, i64 y0, const TextColour& colour) {
  const i32 w = area.right - area.left;
  const i32 h = area.bottom - area.top;
  if (!Surface::Create(picture, window, w, h)) return 0;
  const Rect local{0, 0, w, h};
  // Layers go from back to front: the scene from the place where the choice will stand, the frame,
  // then the text. Since the scene is already in the picture, Draw can copy it opaquely.
  if (!Surface::Blit(&background->slot.surface, &area, &local, picture, 255)) return 0;
  if (!Surface::BlitMasked(picture, &frame, &local, &local, 255)) return 0;
  return BlendTextCoverage(picture, coverage, &colour, x0, y0);
}

int SelectWindow::AddTextChoice(const char* text, const char* face) {
  if (!graphics || !background || !text) return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kChoiceFrameEntry, ImageKind::Image, kSelectFrameKey)) return 0;
  // Once the frame picture is loaded, every return goes through this, so it is removed on failure
  // as well as on success.
  auto done = [this](int result) {
    graphics->RemoveImage(kSelectFrameKey);
    return result;
  };
  ImageEntry* frameEntry = graphics->FindImage(kSelectFrameKey);
  if (!frameEntry) return done(0);
  const Surface& frame = frameEntry->slot.surface;
  const i32 w = frame.width;
  const i32 h = frame.height;

  TextCanvas canvas;
  const FontSpec spec{face ? face : DefaultFace(), kChoiceFontHeight, -1};
  if (!canvas.Create(window, kChoiceCanvasWidth, kChoiceCanvasHeight, &spec)) return done(0);
  if (glyphSource_.fetch) canvas.SetGlyphSource(glyphSource_);
  if (!canvas.Layout(text)) return done(0);
  // Centred by the byte count (two bytes a full cell); both differences are
  // halved as unsigned numbers, so text wider than the frame (or a frame
  // lower than a cell) lands beyond the picture and does not show.
  const u64 bytes = std::strlen(text);
  // An odd byte is dropped: 11 bytes count as five cells. For a frame 200 wide and text 210 wide,
  // the difference wraps to 4294967286 and its half is 2147483643, which BlendPass skips as
  // outside the surface.
  const i64 x0 = (u32(w) - u32(bytes / 2 * kChoiceFontHeight)) / 2;
  const i64 y0 = (u32(h) - u32(kChoiceFontHeight)) / 2;

  // Counted before AddButton, so the first choice stands at kTextTop and the third two spacings
  // below it.
  const i64 index = ButtonCount();
  const i64 top = kTextTop + kTextSpacing * index;
  if (!FitsI32(top + h)) return done(0);
  const Rect area{kTextLeft, static_cast<i32>(top), kTextLeft + w, static_cast<i32>(top + h)};
  SelectButton* button = AddButton();
  // A choice gets both pictures or is taken off again, so a failed call leaves the indices of the
  // list as they were.
  if (!BuildTextPicture(&button->normal, area, frame, canvas.coverage.get(), x0, y0, kWhite) ||
      !BuildTextPicture(&button->hover, area, frame, canvas.coverage.get(), x0, y0, kYellow)) {
    buttons.pop_back();
    return done(0);
  }
  button->normalDst = area;
  button->hoverDst = area;
  button->hit = area;
  fullRedraw = 1;
  return done(1);
}

// Cuts one picture out of the sheet and lays it over the scene at (x, y). The destination is
// emptied first and set only once the picture is complete, so after a failure it still reads as no
// picture.
int SelectWindow::BuildSheetPicture(Surface* picture, Rect* dst, const Surface* sheet, const Rect& source, i32 x,
                                    i32 y) {
  *dst = Rect{};
  if (!sheet || source.left >= source.right) return 1;  // no picture
  // The corners come from a file, so the subtraction is made in 64 bits: 2147483647 minus -1 would
  // overflow an i32.
  const i64 w = i64{source.right} - source.left;
  const i64 h = i64{source.bottom} - source.top;
  // A button picture larger than the frame can never show whole: the file is broken.
  if (h <= 0 || w > Graphics::kFrameWidth || h > Graphics::kFrameHeight) return 0;
  // The position is from the file too; the right and bottom edges must fit before they are
  // narrowed.
  if (!FitsI32(i64{x} + w) || !FitsI32(i64{y} + h)) return 0;
  const Rect area{x, y, static_cast<i32>(x + w), static_cast<i32>(y + h)};
  const Rect local{0, 0, static_cast<i32>(w), static_cast<i32>(h)};
  if (!Surface::Create(picture, window, local.right, local.bottom)) return 0;
  if (!Surface::Blit(&background->slot.surface, &area, &local, picture, 255)) return 0;
  if (!Surface::BlitMasked(picture, sheet, &local, &source, 255)) return 0;
  *dst = area;
  return 1;
}

// Reads the header, loads the sheet it names and adds one button per entry. The sheet is reported
// through sheetLoaded as soon as it is in the image list, so the caller can remove it even when a
// later entry fails.
int SelectWindow::ReadImageChoices(const char* fileName, bool* sheetLoaded) {
  plat::ReadFile file;
  if (!fileName || !file.Open(fileName)) return 0;
  u8 header[kIcdHeaderSize];
  if (file.Size() < kIcdHeaderSize || !file.ReadExact(header, sizeof header)) return 0;
  if (std::memcmp(header, "_ICD", 4) != 0) return 0;
  const u32 count = ReadU32(header + 4);
  // The file must be long enough for all its entries before the first button is added. The count
  // is widened so that the product cannot wrap.
  if (count > kIcdMaxEntries || file.Size() < kIcdHeaderSize + u64{count} * kIcdEntrySize) return 0;
  char path[kIcdPathSize];
  std::memcpy(path, header + 8, kIcdPathSize);
  // The path may fill its whole field in the file, so the end is forced before it is used as a
  // string.
  path[kIcdPathSize - 1] = '\0';
  const i32 sheetIndex = ReadI32(header + 264);

  const Surface* sheet = nullptr;
  // With index -1 or an empty path the sheet stays null; the choices then have hit areas but no
  // pictures, which is not an error.
  if (sheetIndex != -1 && path[0] != '\0') {
    if (!graphics->LoadPakImage(path, static_cast<u32>(sheetIndex), ImageKind::Image, kSelectSheetKey)) return 0;
    *sheetLoaded = true;
    ImageEntry* entry = graphics->FindImage(kSelectSheetKey);
    if (!entry) return 0;
    sheet = &entry->slot.surface;
  }
  for (u32 i = 0; i < count; ++i) {
    // Layout of an entry: normal source rectangle at 0 and its position at 16 and 20, hover source
    // at 24 and its position at 40 and 44, hit area at 48.
    u8 e[kIcdEntrySize];
    if (!file.ReadExact(e, sizeof e)) return 0;
    SelectButton* button = AddButton();
    button->hit = ReadRect(e + 48);
    if (!BuildSheetPicture(&button->normal, &button->normalDst, sheet, ReadRect(e), ReadI32(e + 16), ReadI32(e + 20)))
      return 0;
    if (!BuildSheetPicture(&button->hover, &button->hoverDst, sheet, ReadRect(e + 24), ReadI32(e + 40),
                           ReadI32(e + 44)))
      return 0;
  }
  return 1;
}

int SelectWindow::LoadImageChoices(const char* fileName) {
  if (!graphics || !background) return 0;
  bool sheetLoaded = false;
  const int result = ReadImageChoices(fileName, &sheetLoaded);
  // Removed on success as well: the buttons keep their own blended pictures and no longer need the
  // sheet.
  if (sheetLoaded) graphics->RemoveImage(kSelectSheetKey);
  if (result) fullRedraw = 1;
  return result;
}

int SelectWindow::Draw() {
  if (!work || !graphics || !quickBar || !background) return 0;
  Surface* target = &work->slot.surface;
  // The work picture still holds the last composed frame without the bar, which the quick bar
  // draws elsewhere. Handing over rows 536 to 599 is therefore enough to keep the bar moving while
  // the choices stand still.
  if (fullRedraw != 1) {
    const Rect band{0, 536, Graphics::kFrameWidth, Graphics::kFrameHeight};
    if (!quickBar->Draw(target, &band)) return 0;
    return quickBar->Present(&band);
  }
  fullRedraw = 0;
  // Starting from the background wipes the previously lit picture, which may have a different
  // place or size from the normal one.
  if (!Surface::Blit(&background->slot.surface, &kWholeFrame, &kWholeFrame, target, 255)) return 0;
  for (i32 i = 0; i < ButtonCount(); ++i) {
    const SelectButton& b = *buttons[static_cast<size_t>(i)];
    const bool lit = i == hovered;
    const Surface& picture = lit ? b.hover : b.normal;
    const Rect& dst = lit ? b.hoverDst : b.normalDst;
    // A choice may have only one of its pictures: with just a hover picture it appears only while
    // it is hovered.
    if (!HasPicture(dst) || !picture.bits) continue;
    if (!Surface::Blit(&picture, nullptr, &dst, target, 255)) return 0;
  }
  if (!quickBar->Draw(target)) return 0;
  return quickBar->Present(nullptr);
}

i32 SelectWindow::HitTest(u32 x, u32 y) const {
  for (i32 i = 0; i < ButtonCount(); ++i) {
    const Rect& r = buttons[static_cast<size_t>(i)]->hit;
    // All four edges count as inside, and where areas overlap the lowest index wins. Compared in
    // 64 bits because an edge may be negative: a left of -5 taken as unsigned would be 4294967291
    // and never match.
    if (i64{x} >= r.left && i64{x} <= r.right && i64{y} >= r.top && i64{y} <= r.bottom) return i;
  }
  return -1;
}

void SelectWindow::MoveHoverByKey(bool forward) {
  const i32 count = ButtonCount();
  if (count == 0) return;  // nothing to move to
  // With nothing hovered, either direction starts at the first choice. Otherwise the ends wrap: of
  // three choices, forward from 2 gives 0 and backward from 0 gives 2.
  i32 next = 0;
  if (hovered >= 0 && hovered < count) {
    if (forward) next = hovered == count - 1 ? 0 : hovered + 1;
    else next = hovered == 0 ? count - 1 : hovered - 1;
  }
  const Rect& r = buttons[static_cast<size_t>(next)]->hit;
  // The middle of the hit area, halved downward: 100 to 301 gives 100 + 100 = 200.
  const i64 cx = i64{r.left} + ((i64{r.right} - r.left) >> 1);
  const i64 cy = i64{r.top} + ((i64{r.bottom} - r.top) >> 1);
  i64 x = cx;
  i64 y = cy;
  // The hit areas are in frame pixels while the pointer needs client pixels. With a scale of 1.5
  // and an x offset of 240, an x of 400 becomes 840; y is only scaled.
  if (DisplayScaling.enabled == 1 && graphics && graphics->displayMode == 1) {
    x = static_cast<i64>(static_cast<double>(cx) * DisplayScaling.scale) + DisplayScaling.xOffset;
    y = static_cast<i64>(static_cast<double>(cy) * DisplayScaling.scale);
  }
  const Point client{static_cast<i32>(x), static_cast<i32>(y)};
  if (window) {
    // The warp queues its own move; the move sent here at once carries the
    // same point, so the hover is found again before the key's handling ends.
    plat::WarpPointer(window, client);
    plat::SendMessage(window, plat::WM_MOUSEMOVE, 0, plat::MakePointParam(client.x, client.y));
  }
  // Set after the move was sent, so the key's choice stands even without a window or when
  // overlapping areas made the move find another button.
  hovered = next;
  fullRedraw = 1;
}

void SelectWindow::OnInput(u32 message, uintptr_t wParam, intptr_t lParam) {
  if (message == plat::WM_MOUSEMOVE) {
    const i32 now = HitTest(plat::LowWord(uintptr_t(lParam)), plat::HighWord(uintptr_t(lParam)));
    // Moves within one choice cause no redraw. Leaving all of them gives -1, which also counts as
    // a change and puts the normal picture back.
    if (now != hovered) fullRedraw = 1;
    hovered = now;
    return;
  }
  if (message != plat::WM_KEYDOWN) return;
  // Left acts like up and right like down: the keys follow the order of the list, not where the
  // choices stand on the screen.
  if (wParam == plat::VK_LEFT || wParam == plat::VK_UP) MoveHoverByKey(false);
  if (wParam == plat::VK_RIGHT || wParam == plat::VK_DOWN) MoveHoverByKey(true);
}
