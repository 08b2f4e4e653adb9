/*
 * Pages through the message history on top of a picture of the scene and reports replay and close
 * requests as numbers. Open builds two full-frame layers that carry the same text on different
 * tints, so lighting a row is only a copy of its band from one layer over the other. OnMessage
 * changes top and hovered and raises rerender or fullRedraw, and Draw then composes the screen
 * picture from the layers. The layers hold the text of one page, so RenderText has to run after
 * top changes and before the next Draw. The graphics object and the message window are borrowed
 * and must stay alive until Close.
 */
#include "text/Backlog.h"

#include <algorithm>

#include "graphics/DisplayScaling.h"
#include "graphics/Widgets.h"
#include "platform/Codepage.h"
#include "platform/Font.h"
#include "platform/Window.h"
#include "text/MessageWindow.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr u32 kDimColour = 0x000000u;
constexpr u32 kHoverColour = 0x00007Fu;
// About half of 255, so the scene still shows through the colour laid over it.
constexpr i32 kLayerAlpha = 128;
constexpr Rect kReturnNormalCell{0, 0, 136, 32};
constexpr Rect kReturnLitCell{0, 32, 136, 64};

// The string is converted once and kept for the life of the program, so the returned pointer stays
// valid.
const char* BacklogFace() {
  static const std::string face = plat::Utf8ToCp932("ＭＳ ゴシック");
  return face.c_str();
}

// The gap from 0xA0 to 0xDF is left out because code page 932 keeps its one-byte katakana there;
// taking one for a lead byte would swallow the character after it.
bool IsLeadByte(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE); }

// The picture glyphs of the message window, which the backlog leaves out.
bool IsPictureGlyph(u8 lead, u8 trail) { return (lead == 0x81 && trail == 0x9A) || (lead == 0x9C && trail == 0x63); }

// Row 2 gives y 232 to 332 over the whole frame width. Draw uses the same rectangle as source and
// destination, which works because the layers and the screen have the same size.
Rect RowBand(i32 row) {
  const i32 top = Backlog::kRowTop + Backlog::kRowPitch * row;
  return Rect{0, top, Graphics::kFrameWidth, top + Backlog::kRowPitch};
}

}  // namespace

// --- the text walk ----------------------------------------------------------------

std::vector<std::string> Backlog::TextLines(std::string_view text) {
  // When there is no zero byte, find returns npos, the largest size_t, and min falls back to the
  // text's size.
  const size_t end = std::min(text.size(), text.find('\0'));
  std::vector<std::string> lines(1);
  // Set once a character of the current line has not fitted: the line is cut
  // there, and nothing after it joins the line, not even a single byte that
  // would still fit. A pair is never split.
  bool cut = false;
  // With 254 bytes in the line a pair would make 256, over the limit of 255, so the line stays at
  // 254 and is cut.
  auto append = [&](const char* bytes, size_t count) {
    std::string& line = lines.back();
    if (!cut && line.size() + count <= kLineBytes)
      line.append(bytes, count);
    else
      cut = true;
  };
  auto newLine = [&] {
    lines.emplace_back();
    cut = false;
  };
  size_t i = 0;
  while (i < end) {
    const u8 c = static_cast<u8>(text[i]);
    // Only the two bytes together break the line; a lone carriage return or line feed goes on as
    // an ordinary byte.
    if (c == '\r' && i + 1 < end && text[i + 1] == '\n') {
      newLine();
      i += 2;
      continue;
    }
    // A backslash that is the second byte of a pair never gets here, because the lead byte branch
    // steps over both bytes at once. Testing bytes without that pairing would take half a
    // character for an escape.
    if (c == '\\' && i + 1 < end) {
      const char escape = text[i + 1];
      if (escape == 'n') {
        newLine();
        i += 2;
        continue;
      }
      if (escape == 'c' || escape == 'p' || escape == 's' || escape == 'w') {
        // These escapes run up to a closing '>', which is dropped with them. Without one before
        // the end, the rest of the text is dropped too.
        const size_t close = text.find('>', i + 2);
        i = close == std::string_view::npos || close >= end ? end : close + 1;
        continue;
      }
      if (escape == 'k') {
        i += 2;
        continue;
      }
      // Any other backslash is an ordinary byte.
    }
    if (IsLeadByte(c)) {
      // A lead byte without its trail ends the text.
      if (i + 1 >= end) break;
      if (!IsPictureGlyph(c, static_cast<u8>(text[i + 1]))) append(&text[i], 2);
      i += 2;
      continue;
    }
    append(&text[i], 1);
    ++i;
  }
  return lines;
}

// --- opening and closing ------------------------------------------------------------

ImageEntry* Backlog::MakeLayer(u32 key) {
  ImageEntry* entry = graphics->AcquireImage(key);
  if (!entry || !Surface::Create(&entry->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return nullptr;
  return entry;
}

// The order matters: RenderText needs both layers, the font and top, and the button can be looked
// up by its key only after the picture is loaded. top is set to the last page first, so the newest
// entries are the ones drawn.
int Backlog::Open(plat::Window* w, Graphics* g, MessageWindow* messages) {
  if (!w || !g || !messages) return 0;
  window = w;
  graphics = g;
  messageWindow = messages;
  screen = MakeLayer(kBacklogScreenKey);
  if (!screen) return 0;
  dimLayer = MakeLayer(kBacklogDimKey);
  if (!dimLayer) return 0;
  hoverLayer = MakeLayer(kBacklogHoverKey);
  if (!hoverLayer) return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kBacklogReturnEntry, ImageKind::Image, kBacklogReturnKey)) return 0;
  returnButton = graphics->FindImage(kBacklogReturnKey);
  if (!returnButton) return 0;
  plat::FontRelease(font);
  font = plat::FontCreate(BacklogFace(), kFontHeight);
  if (!font) return 0;
  top = LastTop();
  if (!RenderText()) return 0;
  if (!MakeScrollBar()) return 0;
  rerender = 0;
  hovered = kHoverNone;
  return 1;
}

// Any earlier bar is destroyed before the new one is made, so one bar exists at a time. With 12
// entries the range runs from 0 to 11 with a page of 5, and the position starts at 7, the same
// value as top after Open.
int Backlog::MakeScrollBar() {
  Rect place{Graphics::kFrameWidth - kBarWidth, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};
  if (DisplayScaling.enabled == 1 && graphics->displayMode == 1) {
    // In scaled full screen the bar stands at the scaled frame's right edge
    // and runs the screen's height.
    place.right = DisplayScaling.scaledWidth + DisplayScaling.xOffset;
    place.left = place.right - kBarWidth;
    place.bottom = DisplayScaling.screenHeight;
  }
  if (scrollBar) plat::ScrollBarDestroy(scrollBar);
  scrollBar = plat::ScrollBarCreate(window, place);
  if (!scrollBar) return 0;
  const i32 count = static_cast<i32>(std::min<u32>(HistoryCount(), 0x7FFFFFFFu));
  scrollInfo = plat::ScrollRange{0, count - 1, kRows, LastTop()};
  return plat::ScrollBarSetRange(scrollBar, scrollInfo);
}

// The pictures are removed by key while graphics is still set; the entry pointers only tell which
// of them were made. Everything is null afterwards, so a second call, such as the one from the
// destructor, finds no pictures to remove.
void Backlog::Close() {
  if (scrollBar) plat::ScrollBarDestroy(scrollBar);
  scrollBar = nullptr;
  plat::FontRelease(font);
  font = nullptr;
  if (graphics) {
    const std::pair<ImageEntry*, u32> own[] = {{screen, kBacklogScreenKey},
                                               {dimLayer, kBacklogDimKey},
                                               {hoverLayer, kBacklogHoverKey},
                                               {returnButton, kBacklogReturnKey}};
    for (const auto& [entry, key] : own)
      if (entry) graphics->RemoveImage(key);
  }
  screen = dimLayer = hoverLayer = returnButton = nullptr;
  window = nullptr;
  graphics = nullptr;
  messageWindow = nullptr;
  scrollInfo = plat::ScrollRange{};
  fullRedraw = 0;
  rerender = 0;
  top = 0;
  hovered = kHoverNone;
}

// --- the text layers -------------------------------------------------------------------

u32 Backlog::HistoryCount() const { return messageWindow ? messageWindow->CountHistory() : 0; }

// The comparison comes before the subtraction because the count is unsigned and would wrap below
// five entries. 12 entries give 7, and 3 entries give 0.
i32 Backlog::LastTop() const {
  const u32 count = HistoryCount();
  return count > static_cast<u32>(kRows) ? static_cast<i32>(std::min<u32>(count - kRows, 0x7FFFFFFFu)) : 0;
}

// Both layers get the text at the same coordinates, so a band taken from the hover layer changes
// the background without shifting a letter. An empty line draws nothing but still moves y down by
// kLinePitch, which keeps blank lines in place.
int Backlog::DrawRowText(i32 row, std::string_view text) {
  const std::vector<std::string> lines = TextLines(text);
  i32 y = kRowTop + kRowPitch * row;
  for (const std::string& line : lines) {
    if (!line.empty()) {
      plat::FontDrawText(dimLayer->slot.surface.dc, font, kTextLeft, y, line.data(), line.size(), kTextColour);
      plat::FontDrawText(hoverLayer->slot.surface.dc, font, kTextLeft, y, line.data(), line.size(), kTextColour);
    }
    y += kLinePitch;
  }
  return 1;
}

// The scene is copied in again before the tint, which wipes the text of the previous page and
// keeps the tint from building up with each call. Rows are filled from top onwards until the
// history runs out, so a short history leaves the lower bands empty.
int Backlog::RenderText() {
  if (!graphics || !dimLayer || !hoverLayer || !font) return 0;
  const Surface& scene = graphics->backBuffer;
  if (!Surface::Blit(&scene, nullptr, nullptr, &dimLayer->slot.surface, 255) ||
      !Surface::FillBlend(nullptr, kDimColour, &dimLayer->slot.surface, kLayerAlpha) ||
      !Surface::Blit(&scene, nullptr, nullptr, &hoverLayer->slot.surface, 255) ||
      !Surface::FillBlend(nullptr, kHoverColour, &hoverLayer->slot.surface, kLayerAlpha))
    return 0;
  for (i32 row = 0; row < kRows; ++row) {
    if (top < 0) break;
    const HistoryNode* node = messageWindow ? messageWindow->GetHistoryEntry(static_cast<u32>(top) + row) : nullptr;
    if (!node) break;
    DrawRowText(row, node->record.text);
  }
  fullRedraw = 1;
  return 1;
}

// --- moving and pointing -------------------------------------------------------------------

int Backlog::Scroll(i32 move) {
  const i32 last = LastTop();
  switch (static_cast<BacklogMove>(move)) {
    case BacklogMove::PageUp:
      top = std::max(top - kRows, 0);
      break;
    case BacklogMove::PageDown:
      if (top == last) return 0;
      top = std::min(top + kRows, last);
      break;
    case BacklogMove::LineUp:
      top = std::max(top - 1, 0);
      break;
    case BacklogMove::LineDown:
      if (top == last) return 0;
      top = top + 1;
      break;
    case BacklogMove::First:
      top = 0;
      break;
    case BacklogMove::LastPage:
      top = last;
      break;
    default:
      return 0;
  }
  rerender = 1;
  return 1;
}

// Neighbouring bands share an edge, and the first match wins: y 132 belongs to row 0 and y 133 to
// row 1. The last band ends at y 532, above the button's area that starts at 544, so testing the
// rows first never hides the button.
i32 Backlog::HitTest(i32 x, i32 y) {
  for (i32 row = 0; row < kRows; ++row) {
    const i32 bandTop = kRowTop + kRowPitch * row;
    if (y >= bandTop && y <= bandTop + kRowPitch) return row;
  }
  if (PointInRect(kReturnHit, x, y)) return kHoverReturn;
  return kHoverNone;
}

// After a move another entry sits under the pointer, so the hover is dropped until the next mouse
// move. A click or Return in between then finds no row.
void Backlog::UpdateScrollBar() {
  scrollInfo.position = top;
  plat::ScrollBarSetRange(scrollBar, scrollInfo);
  hovered = kHoverNone;
}

int Backlog::OnMessage(u32 message, uintptr_t wParam, intptr_t lParam) {
  const bool keyDown = message == plat::WM_KEYDOWN;
  if (message == plat::WM_MOUSEMOVE) {
    const auto packed = static_cast<uintptr_t>(lParam);
    const i32 now = HitTest(static_cast<i32>(plat::LowWord(packed)), static_cast<i32>(plat::HighWord(packed)));
    // A whole redraw is needed to put the dim band or the normal button back where the old
    // highlight was.
    if (now != hovered) fullRedraw = 1;
    hovered = now;
    return 0;
  }
  if (message == plat::WM_LBUTTONDOWN || (keyDown && wParam == plat::VK_RETURN)) {
    // The row comes from the last mouse move, not from the click's own coordinates, so Return acts
    // on the same row as a click would.
    if (hovered >= 0 && hovered < kRows) return 1;
    return hovered == kHoverReturn ? 2 : 0;
  }
  if (message == plat::WM_RBUTTONDOWN) return 2;
  if (keyDown && (wParam == plat::VK_PRIOR || wParam == plat::VK_UP)) {
    Scroll(static_cast<i32>(wParam == plat::VK_PRIOR ? BacklogMove::PageUp : BacklogMove::LineUp));
    UpdateScrollBar();
    return 0;
  }
  if (keyDown && (wParam == plat::VK_NEXT || wParam == plat::VK_DOWN)) {
    // Down past the last page closes the screen.
    if (!Scroll(static_cast<i32>(wParam == plat::VK_NEXT ? BacklogMove::PageDown : BacklogMove::LineDown))) return 2;
    UpdateScrollBar();
    return 0;
  }
  if (message == plat::WM_MOUSEWHEEL) {
    // The wheel never closes the screen.
    Scroll(static_cast<i32>(plat::WheelDelta(wParam) > 0 ? BacklogMove::LineUp : BacklogMove::LineDown));
    UpdateScrollBar();
    return 0;
  }
  if (message == plat::WM_VSCROLL) {
    // What the bar asks for never closes the screen either.
    switch (plat::ScrollCode(wParam)) {
      case plat::SB_LINEUP:
        Scroll(static_cast<i32>(BacklogMove::LineUp));
        break;
      case plat::SB_LINEDOWN:
        Scroll(static_cast<i32>(BacklogMove::LineDown));
        break;
      case plat::SB_PAGEUP:
        Scroll(static_cast<i32>(BacklogMove::PageUp));
        break;
      case plat::SB_PAGEDOWN:
        Scroll(static_cast<i32>(BacklogMove::PageDown));
        break;
      case plat::SB_THUMBPOSITION: {
        // The full 32-bit position: the history has no length limit.
        const i32 wanted = std::clamp(plat::ScrollPosition(lParam), 0, LastTop());
        if (wanted != top) rerender = 1;
        top = wanted;
        break;
      }
      case plat::SB_TOP:
        Scroll(static_cast<i32>(BacklogMove::First));
        break;
      case plat::SB_BOTTOM:
        Scroll(static_cast<i32>(BacklogMove::LastPage));
        break;
      default:
        break;
    }
    UpdateScrollBar();
    return 0;
  }
  return 0;
}

// Fills out for any hovered row that has an entry, also one without a voice, so the caller has to
// check voiceNumber for -1. out is left untouched when the answer is 0.
int Backlog::GetHoveredVoice(BacklogVoice* out) const {
  if (!out || !messageWindow || hovered < 0 || hovered >= kRows || top < 0) return 0;
  const HistoryNode* node = messageWindow->GetHistoryEntry(static_cast<u32>(top) + static_cast<u32>(hovered));
  if (!node) return 0;
  out->character = node->record.character;
  out->voiceNumber = node->record.voiceNumber;
  out->voiceArchive = node->record.voiceArchive;
  return 1;
}

// --- drawing -------------------------------------------------------------------------------

int Backlog::Draw() {
  // fullRedraw is cleared only after the screen picture has been composed, so a failed copy leaves
  // the whole redraw pending for the next call. Without it only the lit rectangle is copied and
  // presented, and with nothing lit the call presents nothing and returns 1.
  if (!screen || !dimLayer || !returnButton || !graphics) return 0;
  Surface* out = &screen->slot.surface;
  const bool whole = fullRedraw == 1;
  if (whole) {
    if (!Surface::Blit(&dimLayer->slot.surface, nullptr, nullptr, out, 255) ||
        !Surface::BlitMasked(out, &returnButton->slot.surface, &kReturnPicture, &kReturnNormalCell, 255))
      return 0;
  }
  bool changed = false;
  Rect rect{};
  if (hovered >= 0 && hovered < kRows && hoverLayer && top >= 0) {
    const HistoryNode* node = messageWindow ? messageWindow->GetHistoryEntry(static_cast<u32>(top) + hovered) : nullptr;
    // Only an entry with a voice lights up.
    if (node && node->record.voiceNumber != -1) {
      rect = RowBand(hovered);
      if (!Surface::Blit(&hoverLayer->slot.surface, &rect, &rect, out, 255)) return 0;
      changed = true;
    }
  } else if (hovered == kHoverReturn) {
    rect = kReturnPicture;
    // The plain background goes in first, because the lit cell is blended through its mask and
    // would otherwise mix with the button already drawn there.
    if (!Surface::Blit(&dimLayer->slot.surface, &rect, &rect, out, 255) ||
        !Surface::BlitMasked(out, &returnButton->slot.surface, &rect, &kReturnLitCell, 255))
      return 0;
    changed = true;
  }
  if (whole) {
    fullRedraw = 0;
    const Rect frame{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};
    return graphics->Present(&frame, out, &frame);
  }
  if (changed) return graphics->Present(&rect, out, &rect);
  return 1;
}
