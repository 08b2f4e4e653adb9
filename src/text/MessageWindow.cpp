// Message window: page composition, typing, pauses, the click icon and the
// message history.
#include "text/MessageWindow.h"

#include <algorithm>
#include <string>

#include "platform/Codepage.h"
#include "platform/Time.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr u32 kIconStripEntry = 2;
constexpr u32 kGlyphSheetEntry = 10;
// Milliseconds between one glyph and the next until a speed command in a text changes them; a
// speed of 0 makes ShowMessage show the page at once.
constexpr i32 kInitialSpeed = 10;
constexpr i32 kIconFrames = 4;

// The glyph sheet's rows are 64 bytes apart.
constexpr i32 kSheetStride = 64;

const char* DefaultFace() {
  static const std::string face = plat::Utf8ToCp932("ＭＳ ゴシック");
  return face.c_str();
}

// The shift runs before the mask: 0x00336699 with shift 8 gives 0x66.
u32 Channel(u32 p, int shift) { return p >> shift & 0xFF; }

// Shadow: level 15 is black, otherwise each channel darkens by the level.
inline u32 Shadow(u32 p, u32 v) {
  // Levels must stay within 0 to 15, since 15 - v is unsigned and would wrap above that. Level 5
  // keeps 10 sixteenths of a channel: 200 becomes 2000 >> 4 = 125. The top byte of the pixel is
  // kept.
  if (v == 15) return p & 0xFF000000u;
  u32 k = 15 - v;
  return (p & 0xFF000000u) | (Channel(p, 16) * k >> 4) << 16 | (Channel(p, 8) * k >> 4) << 8 | (Channel(p, 0) * k >> 4);
}

// Body: level 15 is white, otherwise each channel moves towards white.
inline u32 Body(u32 p, u32 v) {
  // This case is needed: the formula below tops out at 255 * 15 >> 4 = 239, which is light grey
  // and not white. That same ceiling keeps each channel inside its own byte. Level 8 turns a
  // channel of 100 into (700 + 2040) >> 4 = 171.
  if (v == 15) return p | 0x00FFFFFFu;
  u32 k = 15 - v;
  u32 w = 255 * v;
  return (p & 0xFF000000u) | ((Channel(p, 16) * k + w) >> 4) << 16 | ((Channel(p, 8) * k + w) >> 4) << 8 |
         ((Channel(p, 0) * k + w) >> 4);
}

}  // namespace

// Copying the strings can throw when memory runs out, and the exception is turned into 0 here. The
// fields are assigned one after another, so a failed copy may leave the destination partly
// overwritten.
int MessageRecord::CopyFrom(MessageRecord* destination, const MessageRecord* source) {
  if (!destination || !source) return 0;
  if (destination == source) return 1;
  try {
    *destination = *source;
  } catch (...) {
    return 0;
  }
  return 1;
}

void MessageRecord::Clear() {
  text = std::string();
  name = std::string();
  voiceArchive = std::string();
  readIndex = 0;
  character = 0;
  voiceNumber = 0;
}

// Starts with Release, so it can run again on a window already in use. The frame picture must be
// in the image list beforehand, because the page takes its size from it. A failed step returns 0
// and leaves the earlier pictures in place until Release or the next Init removes them.
int MessageWindow::Init(plat::Window* win, Graphics* g, QuickBar* bar) {
  Release();
  window = win;
  graphics = g;
  quickBar = bar;
  // The window is kept for surface creation, which works without one.
  if (!graphics || !quickBar) return 0;
  ImageEntry* frame = FindFrameImage();
  if (!frame) return 0;
  composition = graphics->AcquireImage(kMessageCompositionKey);
  if (!composition ||
      !Surface::Create(&composition->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return 0;
  page = graphics->AcquireImage(kMessagePageKey);
  if (!page || !Surface::Create(&page->slot.surface, window, frame->slot.surface.width, frame->slot.surface.height))
    return 0;
  if (!SetFont(DefaultFace())) return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kIconStripEntry, ImageKind::Image, kMessageIconStripKey)) return 0;
  iconStrip = graphics->FindImage(kMessageIconStripKey);
  if (!iconStrip) return 0;
  iconWork = graphics->AcquireImage(kMessageIconWorkKey);
  if (!iconWork || !Surface::Create(&iconWork->slot.surface, window, iconStrip->slot.surface.width,
                                    iconStrip->slot.surface.height))
    return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kGlyphSheetEntry, ImageKind::Image, kMessageGlyphSheetKey)) return 0;
  glyphPicture = graphics->FindImage(kMessageGlyphSheetKey);
  if (!glyphPicture) return 0;
  phase = TextPhase::Idle;
  speed = kInitialSpeed;
  return 1;
}

// The pictures have to go before graphics is cleared, since removal runs through it. The frame
// picture is not in the list: this class only looks it up and leaves its removal to others.
void MessageWindow::Release() {
  canvas.Release();
  if (graphics) {
    const std::pair<ImageEntry*, u32> own[] = {{composition, kMessageCompositionKey},
                                               {page, kMessagePageKey},
                                               {iconStrip, kMessageIconStripKey},
                                               {iconWork, kMessageIconWorkKey},
                                               {glyphPicture, kMessageGlyphSheetKey}};
    for (const auto& [entry, key] : own)
      if (entry) graphics->RemoveImage(key);
  }
  composition = page = iconStrip = iconWork = glyphPicture = nullptr;
  ClearHistory();
  window = nullptr;
  graphics = nullptr;
  quickBar = nullptr;
  ClearMessage();
}

// Looked up by key on each call, so a frame replaced under the same key is used by the next
// ComposePage. The page surface keeps the size it got in Init.
ImageEntry* MessageWindow::FindFrameImage() { return graphics ? graphics->FindImage(kMessageFrameKey) : nullptr; }

int MessageWindow::SetFont(const char* face) {
  FontSpec spec{face ? face : DefaultFace(), kFontHeight, kLineAdvance};
  if (!canvas.Create(window, kCanvasWidth, kCanvasHeight, &spec)) return 0;
  // The sheet is read with a fixed stride: only a sheet that holds two whole
  // glyphs at that stride can give them.
  const Surface* sheet = glyphPicture ? &glyphPicture->slot.surface : nullptr;
  if (sheet && sheet->mask && sheet->width >= kSheetStride && sheet->height >= kSheetGlyphSize) {
    // The two glyphs lie side by side in the sheet: the heart's rows start kSheetGlyphSize bytes
    // after the star's, with the same stride.
    PictureGlyph star{kStarCode, kSheetGlyphSize, kSheetGlyphSize, kSheetStride, sheet->mask};
    PictureGlyph heart{kHeartCode, kSheetGlyphSize, kSheetGlyphSize, kSheetStride, sheet->mask + kSheetGlyphSize};
    canvas.AddPictureGlyph(&star);
    canvas.AddPictureGlyph(&heart);
  }
  return 1;
}

void MessageWindow::SetOpacity(u8 level) {
  if (level == 0) opacity = 0;
  else if (level == 16) opacity = 255;
  else opacity = static_cast<u8>(level * 8);
}

// Both text passes over the page: the shadow one pixel right and down, then
// the body, each cut at the page's edges.
void MessageWindow::DrawTextPasses(Surface* target) {
  if (!target->bits || !canvas.Ready()) return;
  struct Pass {
    i32 dx, dy;
    bool shadow;
  } passes[] = {{kTextLeft + 1, kTextTop + 1, true}, {kTextLeft, kTextTop, false}};
  // The shadow pass covers the whole text before the body pass starts, so the shadow of one glyph
  // cannot darken the body of its neighbour.
  for (const Pass& pass : passes) {
    // The bounds are in canvas coordinates and keep r + dy and c + dx inside the target. With dx
    // 20 and a target 100 wide, only columns below 80 are drawn; a dx of -3 would start at column
    // 3.
    i32 r0 = std::max(0, -pass.dy);
    i32 r1 = std::min(canvas.height, target->height - pass.dy);
    i32 c0 = std::max(0, -pass.dx);
    i32 c1 = std::min(canvas.width, target->width - pass.dx);
    for (i32 r = r0; r < r1; ++r) {
      const u8* src = canvas.coverage.get() + static_cast<size_t>(r) * canvas.width;
      u32* dst = target->bits + static_cast<size_t>(r + pass.dy) * target->width + pass.dx;
      for (i32 c = c0; c < c1; ++c) {
        u32 v = src[c];
        if (v == 0) continue;
        dst[c] = pass.shadow ? Shadow(dst[c], v) : Body(dst[c], v);
      }
    }
  }
}

// Leaves two pictures behind: the composition with the scene and the bare frame, and the page with
// the same frame area plus all of the text. Typing uncovers the text by copying glyph cells from
// the page into the composition. The layout made here also supplies the nodes that step walks
// through.
int MessageWindow::ComposePage() {
  ImageEntry* frame = FindFrameImage();
  if (!graphics || !composition || !page || !frame) return 0;
  Surface* comp = &composition->slot.surface;
  if (!Surface::Blit(&graphics->backBuffer, nullptr, nullptr, comp, 255)) return 0;
  const Surface& frameSurface = frame->slot.surface;
  Rect frameRect{0, kFrameTop, frameSurface.width, kFrameTop + frameSurface.height};
  if (!Surface::BlitMasked(comp, &frameSurface, &frameRect, nullptr, opacity)) return 0;
  // The page is refreshed even without text, so that no earlier page's text
  // can show through it.
  Surface* pageSurface = &page->slot.surface;
  Rect pageRect{0, 0, pageSurface->width, pageSurface->height};
  Rect areaRect{0, kFrameTop, pageSurface->width, kFrameTop + pageSurface->height};
  if (message.text.empty()) {
    canvas.ClearLayout();
    return Surface::Blit(comp, &areaRect, &pageRect, pageSurface, 255);
  }
  if (!canvas.Layout(message.text.c_str())) return 0;
  if (!Surface::Blit(comp, &areaRect, &pageRect, pageSurface, 255)) return 0;
  DrawTextPasses(pageSurface);
  return 1;
}

// The message enters the history before the page is composed, so a failure after that returns 0
// but leaves the entry there. To build the same page again use Recompose, which adds no entry.
int MessageWindow::ShowMessage(const MessageRecord* record) {
  if (!record || !graphics || !composition || !page) return 0;
  ClearMessage();
  if (!MessageRecord::CopyFrom(&message, record)) return 0;
  if (!AppendHistory(record)) return 0;
  if (!ComposePage()) return 0;
  step = 0;
  // The icon takes its background from the composition, so this runs after ComposePage and before
  // EnterPhase can copy the page's text over it.
  if (!PrepareClickIcon()) return 0;
  iconVisible = 0;
  iconCountdown = 4;
  iconFrame = 0;
  // A page without any node has nothing to type: it is complete at once.
  EnterPhase(speed == 0 || canvas.NodeCount() == 0 ? TextPhase::PageShown : TextPhase::Typing);
  return 1;
}

// Rebuilds the current message from the back buffer and goes straight to the finished page, with
// no typing and no new history entry.
int MessageWindow::Recompose() {
  if (!graphics || !composition || !page) return 0;
  if (!ComposePage() || !PrepareClickIcon()) return 0;
  iconVisible = 0;
  iconCountdown = 4;
  iconFrame = 0;
  return EnterPhase(TextPhase::PageShown);
}

// Leaves phase, step and the icon counters alone. With an empty text the copy can be skipped,
// because the page then equals the frame area already in the composition.
int MessageWindow::RestorePage() {
  if (!ComposePage()) return 0;
  return message.text.empty() ? 1 : CopyPageToComposition();
}

int MessageWindow::CopyPageToComposition() {
  if (!composition || !page) return 0;
  const Surface& p = page->slot.surface;
  Rect dst{0, kFrameTop, p.width, kFrameTop + p.height};
  return Surface::Blit(&p, nullptr, &dst, &composition->slot.surface, 255);
}

// The signed difference keeps working when the clock wraps: due 0xFFFFFFF0 and a time of 0x10 give
// 32, which has passed. It holds while the two are less than 2^31 milliseconds, about 24 days,
// apart. The due millisecond itself does not count as passed.
bool MessageWindow::DuePassed() const { return static_cast<i32>(plat::TimeMs() - due) > 0; }

void MessageWindow::SetDue(i64 milliseconds) {
  // A negative time has passed already; the unsigned sum wraps with the clock.
  due = plat::TimeMs() + static_cast<u32>(std::max<i64>(milliseconds, -1));
}

// Entering Typing looks at the node at step: a glyph starts its wait, while a pause command passes
// straight on to its own phase. phase may therefore differ from next when this returns.
int MessageWindow::EnterPhase(TextPhase next) {
  phase = next;
  switch (next) {
    case TextPhase::PageShown:
      fullRedraw = 1;
      return CopyPageToComposition();
    case TextPhase::Typing: {
      const LayoutNode* node = canvas.GetNode(step);
      if (!node) return 0;
      if (node->kind == 0) {
        SetDue(speed);
        // TickTyping waits until DrawTyping has set this back to 1, so no glyph is stepped over
        // before it has been shown, even when updates run faster than drawing.
        drawn = 0;
        fullRedraw = 1;
        return 1;
      }
      switch (node->command.type) {
        case TextCommandType::KeyWait: return EnterPhase(TextPhase::KeyWait);
        case TextCommandType::TimedWait:
          SetDue(node->command.argument);
          return EnterPhase(TextPhase::TimedWait);
        // Sets neither a new due time nor drawn, so after a glyph that was shown and whose time
        // has passed, the next update moves on to the following node.
        case TextCommandType::Speed: speed = node->command.argument; return 1;
      }
      return 0;
    }
    case TextPhase::KeyWait:
    case TextPhase::TimedWait: fullRedraw = 1; return 1;
    case TextPhase::Idle: return 1;
  }
  return 1;
}

// Steps over the pause command itself; if it was the last node, the page is complete.
void MessageWindow::ContinueAfterPause() {
  ++step;
  EnterPhase(step < canvas.NodeCount() ? TextPhase::Typing : TextPhase::PageShown);
}

// Each cell gets the background first and the icon frame over it. DrawClickIcon can then copy a
// cell without a mask, and each copy fully replaces the frame before it.
int MessageWindow::PrepareClickIcon() {
  if (!composition || !iconWork || !iconStrip) return 0;
  Rect spot{kIconX, kIconY, kIconX + kIconSize, kIconY + kIconSize};
  for (i32 k = 0; k < kIconFrames; ++k) {
    Rect cell{kIconSize * k, 0, kIconSize * (k + 1), kIconSize};
    if (!Surface::Blit(&composition->slot.surface, &spot, &cell, &iconWork->slot.surface, 255)) return 0;
    if (!Surface::BlitMasked(&iconWork->slot.surface, &iconStrip->slot.surface, &cell, &cell, 255)) return 0;
  }
  return 1;
}

int MessageWindow::DrawClickIcon() {
  // A hidden icon counts as success, so the caller goes on to present the picture.
  if (!iconVisible || !iconWork) return 1;
  if (!composition) return 0;
  Rect cell{kIconSize * iconFrame, 0, kIconSize * (iconFrame + 1), kIconSize};
  Rect spot{kIconX, kIconY, kIconX + kIconSize, kIconY + kIconSize};
  return Surface::Blit(&iconWork->slot.surface, &cell, &spot, &composition->slot.surface, 255);
}

int MessageWindow::AppendHistory(const MessageRecord* record) {
  if (!record) return 0;
  try {
    history.push_back(HistoryNode{*record});
  } catch (...) {
    return 0;
  }
  return 1;
}

HistoryNode* MessageWindow::GetHistoryEntry(u32 index) { return index < history.size() ? &history[index] : nullptr; }

// The pointer reaches into the history's own storage, so use it before the history changes. An
// index past the end gives null, which is how the backlog finds the end of a page.
const HistoryNode* MessageWindow::GetHistoryEntry(u32 index) const {
  return index < history.size() ? &history[index] : nullptr;
}

// Returns 1 when typing has moved on to another node, and 0 while it waits or when the page has
// just been completed.
int MessageWindow::TickTyping() {
  if (!DuePassed() || drawn != 1) return 0;
  ++step;
  if (step < canvas.NodeCount()) {
    EnterPhase(TextPhase::Typing);
    return 1;
  }
  EnterPhase(TextPhase::PageShown);
  return 0;
}

int MessageWindow::TickTimedWait() {
  if (DuePassed()) ContinueAfterPause();
  return 0;
}

int MessageWindow::Update() {
  switch (phase) {
    case TextPhase::Idle:
    case TextPhase::KeyWait: return 0;
    case TextPhase::PageShown:
      // A countdown of 4 falls below zero on the fifth update, so the first frame lasts longest.
      // Resetting it to 2 then changes the frame on every third update, and after frame 3 comes
      // frame 0.
      if (--iconCountdown < 0) {
        iconFrame = (iconFrame + 1) % kIconFrames;
        iconCountdown = 2;
      }
      return 0;
    case TextPhase::Typing: return TickTyping();
    case TextPhase::TimedWait: return TickTimedWait();
  }
  return 2;
}

// The bar is drawn into the composition itself before it is presented. A null rect stands for the
// whole frame. The composition is not checked here, so callers must have done that.
int MessageWindow::PresentThroughBar(const Rect* rect) {
  if (!quickBar || !quickBar->Draw(&composition->slot.surface, rect)) return 0;
  return quickBar->Present(rect);
}

// Between whole redraws only the strip from the icon's top down to the bottom of the frame is
// presented, because nothing above it changes while the icon runs.
int MessageWindow::DrawWaitingClick() {
  bool whole = fullRedraw == 1;
  if (whole) {
    fullRedraw = 0;
    if (!composition || !page) return 0;
  } else if (!composition) {
    return 0;
  }
  if (!DrawClickIcon()) return 0;
  Rect bottom{0, kIconY, Graphics::kFrameWidth, Graphics::kFrameHeight};
  return PresentThroughBar(whole ? nullptr : &bottom);
}

int MessageWindow::DrawTyping() {
  if (!composition || !page) return 0;
  const LayoutNode* node = canvas.GetNode(step);
  if (!node) {
    EnterPhase(TextPhase::PageShown);
    return 0;
  }
  if (node->kind == 0) {
    // The cell on the page, cut to the page; the composition holds the page
    // at the frame's top.
    const GlyphRecord& g = node->glyph;
    const Surface& p = page->slot.surface;
    // The sums are done in 64 bits so that a large glyph position cannot overflow before it is cut
    // to the page. A cell that lies wholly outside ends up with left >= right or top >= bottom and
    // is skipped.
    i64 left = std::max<i64>(i64{g.x} + kTextLeft, 0);
    i64 top = std::max<i64>(i64{g.y} + kTextTop, 0);
    i64 right = std::min<i64>(i64{g.x} + kTextLeft + g.advance, p.width);
    i64 bottom = std::min<i64>(i64{g.y} + kTextTop + g.size, p.height);
    if (left < right && top < bottom) {
      Rect src{static_cast<i32>(left), static_cast<i32>(top), static_cast<i32>(right), static_cast<i32>(bottom)};
      Rect dst{src.left, src.top + kFrameTop, src.right, src.bottom + kFrameTop};
      if (!Surface::Blit(&p, &src, &dst, &composition->slot.surface, 255)) return 0;
    }
  }
  Rect lower{0, kFrameTop, Graphics::kFrameWidth, Graphics::kFrameHeight};
  if (!PresentThroughBar(fullRedraw == 1 ? nullptr : &lower)) return 0;
  // Set only once the presentation has succeeded; after a failure TickTyping stays on this node
  // and the drawing can be tried again.
  drawn = 1;
  return 1;
}

int MessageWindow::Redraw() {
  fullRedraw = 1;
  switch (phase) {
    case TextPhase::PageShown: return DrawWaitingClick();
    case TextPhase::Typing:
    // During a timed wait step points at the command and not at a glyph, so DrawTyping copies no
    // cell and presents the composition as typed so far.
    case TextPhase::TimedWait: return DrawTyping();
    case TextPhase::Idle:
    case TextPhase::KeyWait: return 1;
  }
  return 0;
}
