// The right-click menu: the panel picture, drawing, hit test and clicks.
#include "screens/PopupMenu.h"

#include "graphics/Widgets.h"
#include "platform/Window.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr Rect kWholeFrame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};
// Black over the scene at half weight.
constexpr i32 kDarkenAlpha = 128;

// An 800 x 600 picture under `key`, made anew.
ImageEntry* FramePicture(Graphics& graphics, plat::Window* window, u32 key) {
  // When creation fails, the entry stays listed under its key; Release removes by key, so it goes
  // even though the caller only got null.
  ImageEntry* entry = graphics.AcquireImage(key);
  if (!entry || !Surface::Create(&entry->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return nullptr;
  return entry;
}

}  // namespace

bool PopupMenu::Greyed(int button) const { return sceneReplay == 1 && button >= kFirstGreyed && button <= kLastGreyed; }

Rect PopupMenu::SheetForm(int button, bool lit) const {
  // Button 5 has its top at 256 + 32 * 5 = 416: plain from column 0, lit from 136, greyed from
  // 272.
  const i32 left = lit ? kLitColumn : 0;
  if (button == kQuitButton && sceneReplay == 1)
    return {left, kSceneSelectRowTop, left + kButtonWidth, kSceneSelectRowTop + kButtonHeight};
  const i32 top = kSheetRowTop + kButtonHeight * button;
  const i32 column = !lit && Greyed(button) ? kGreyedColumn : left;
  return {column, top, column + kButtonWidth, top + kButtonHeight};
}

int PopupMenu::Init(plat::Window* win, Graphics* g, const i32* replayFlag) {
  // Must come before the members are overwritten, because the old pictures are removed through the
  // old graphics object.
  Release();
  if (!win || !g || !replayFlag) return 0;
  window = win;
  graphics = g;
  // Copied once: the greyed forms painted into the panel and the later hit tests then follow the
  // same mode until the next Init.
  sceneReplay = *replayFlag;

  composition = FramePicture(*graphics, window, kPopupCompositionKey);
  if (!composition) return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kPopupSheetEntry, ImageKind::Image, kPopupSheetKey)) return 0;
  sheet = graphics->FindImage(kPopupSheetKey);
  if (!sheet) return 0;
  panel = FramePicture(*graphics, window, kPopupPanelKey);
  if (!panel) return 0;

  // The composed scene without the message window, darkened, the panel over
  // it, then every button in the form it keeps while the menu is open.
  Surface* picture = &panel->slot.surface;
  const Surface* forms = &sheet->slot.surface;
  if (!Surface::Blit(&graphics->backBuffer, &kWholeFrame, &kWholeFrame, picture, 255)) return 0;
  if (!Surface::FillBlend(&kWholeFrame, 0, picture, kDarkenAlpha)) return 0;
  if (!Surface::BlitMasked(picture, forms, &kPanel, &kSheetPanel, 255)) return 0;
  for (int i = 0; i < kButtonCount; ++i) {
    const Rect form = SheetForm(i, false);
    if (!Surface::BlitMasked(picture, forms, &kHitRects[i], &form, 255)) return 0;
  }
  // The composition does not hold the panel yet, so the first Draw has to copy and present all of
  // it.
  fullRedraw = 1;
  hovered = -1;
  return 1;
}

void PopupMenu::Release() {
  if (graphics) {
    graphics->RemoveImage(kPopupCompositionKey);
    graphics->RemoveImage(kPopupPanelKey);
    graphics->RemoveImage(kPopupSheetKey);
  }
  // The entries are gone from the list, so the pointers are dropped too; Draw then returns 0.
  composition = nullptr;
  panel = nullptr;
  sheet = nullptr;
  window = nullptr;
  graphics = nullptr;
  fullRedraw = 0;
}

int PopupMenu::Draw() {
  if (!graphics || !composition || !panel || !sheet) return 0;
  Surface* screen = &composition->slot.surface;
  if (fullRedraw && !Surface::Blit(&panel->slot.surface, &kWholeFrame, &kWholeFrame, screen, 255)) return 0;
  const bool lit = hovered >= 0 && hovered < kButtonCount;
  if (lit) {
    const Rect& place = kHitRects[hovered];
    const Rect form = SheetForm(hovered, true);
    if (!Surface::Blit(&panel->slot.surface, &place, &place, screen, 255)) return 0;
    // An opaque copy: the sheet's alpha mask does not apply to the lit form.
    if (!Surface::Blit(&sheet->slot.surface, &form, &place, screen, 255)) return 0;
  }
  if (fullRedraw) {
    // Reached only after the copies succeeded; a failed copy returns earlier and leaves the full
    // redraw pending.
    fullRedraw = 0;
    return graphics->Present(&kWholeFrame, screen, &kWholeFrame);
  }
  if (!lit) return 1;
  return graphics->Present(&kHitRects[hovered], screen, &kHitRects[hovered]);
}

i32 PopupMenu::HitTest(u32 x, u32 y) const {
  for (int i = 0; i < kButtonCount; ++i) {
    // The rectangles lie 4 or more pixels apart, so at most one matches. Point (300, 290) gives
    // button 4, or -1 during a replay.
    if (PointInRect(kHitRects[i], x, y)) return Greyed(i) ? -1 : i;
  }
  return -1;
}

int PopupMenu::OnMouse(u32 message, intptr_t lParam) {
  const u32 x = plat::LowWord(uintptr_t(lParam));
  const u32 y = plat::HighWord(uintptr_t(lParam));
  switch (message) {
    case plat::WM_MOUSEMOVE: {
      const i32 now = HitTest(x, y);
      // Copying the whole panel is what wipes the previously lit button, so each change of hover
      // needs it; moving within one button does not.
      if (now != hovered) fullRedraw = 1;
      hovered = now;
      return kPopupNothing;
    }
    case plat::WM_LBUTTONDOWN: {
      // The click's own position only tells inside from outside the panel, edges inside: x = 176
      // does nothing, x = 175 closes. A greyed button counts as plain panel.
      if (hovered < 0 || hovered >= kButtonCount) {
        const bool outside =
            x < u32(kPanel.left) || x > u32(kPanel.right) || y < u32(kPanel.top) || y > u32(kPanel.bottom);
        return outside ? kPopupClose : kPopupNothing;
      }
      const int button = hovered;
      // A second click without a mouse move in between cannot choose the button again.
      hovered = -1;
      if (button == kQuitButton && sceneReplay == 1) return kPopupSceneSelect;
      // Shifted by one because 0 means nothing was chosen.
      return button + 1;
    }
    case plat::WM_RBUTTONDOWN:
      return kPopupClose;
    default:
      return kPopupNothing;
  }
}
