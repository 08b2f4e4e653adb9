// The story's text window: the frame picture over a snapshot of the scene at
// the bottom of the frame, the page text drawn white with a one-pixel black
// shadow, revealed glyph by glyph with in-text pauses and speed changes, a
// four-frame click icon once the page is complete, and the quick bar over
// every frame it presents. It also keeps the history of shown messages.
//
// Pictures (keys in the graphics object's image list): 0xFFFF0000 the 800 x
// 600 composition that goes to the screen, 0xFFFF0001 the frame picture
// (loaded by the game), 0xFFFF0002 the page (frame area with the whole text),
// 0xFFFF0003 the click-icon strip, 0xFFFF0004 the icon frames over their
// background, 0xFFFF0005 the picture-glyph sheet.
//
// Canvas pixel (c, r) lies at page pixel (84 + c, 18 + r), frame pixel
// (84 + c, 456 + r); the frame's top-left is at (0, 438).
#pragma once
#include <deque>

#include "graphics/Graphics.h"
#include "platform/Types.h"
#include "text/MessageRecord.h"
#include "text/QuickBar.h"
#include "text/TextCanvas.h"

namespace plat {
struct Window;
}

enum class TextPhase : i32 {
  Idle = 0,
  PageShown = 1,
  Typing = 2,
  KeyWait = 3,
  TimedWait = 4,
};

constexpr u32 kMessageCompositionKey = 0xFFFF0000u;
constexpr u32 kMessageFrameKey = 0xFFFF0001u;
constexpr u32 kMessagePageKey = 0xFFFF0002u;
constexpr u32 kMessageIconStripKey = 0xFFFF0003u;
constexpr u32 kMessageIconWorkKey = 0xFFFF0004u;
constexpr u32 kMessageGlyphSheetKey = 0xFFFF0005u;

struct HistoryNode {
  MessageRecord record;
};

class MessageWindow {
 public:
  static constexpr i32 kFrameTop = 438;
  static constexpr i32 kTextLeft = 84;  // page coordinates of canvas pixel (0, 0)
  static constexpr i32 kTextTop = 18;
  static constexpr i32 kCanvasWidth = 780;
  static constexpr i32 kCanvasHeight = 160;
  static constexpr i32 kFontHeight = 26;
  static constexpr i32 kLineAdvance = 32;
  // The two codes drawn from the glyph sheet, each 28 x 28 from the cell's
  // top-left whatever the cell size.
  static constexpr u16 kStarCode = 0x819A;
  static constexpr u16 kHeartCode = 0x9C63;
  static constexpr i32 kSheetGlyphSize = 28;
  static constexpr i32 kIconX = 728;
  static constexpr i32 kIconY = 528;
  static constexpr i32 kIconSize = 16;

  MessageWindow() = default;
  ~MessageWindow() { Release(); }
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // Needs the frame picture loaded; creates the composition and the page,
  // sets the default font, loads the icon strip and the glyph sheet. Idle,
  // speed 10.
  int Init(plat::Window* window, Graphics* graphics, QuickBar* quickBar);
  // Removes the window's own pictures, empties the history and the message;
  // phase, speed and opacity stay.
  void Release();
  ImageEntry* FindFrameImage();
  // Face in code page 932 (a null face is the default Gothic face).
  int SetFont(const char* face);
  // 0 -> 0, 16 -> 255, otherwise level * 8 modulo 256.
  void SetOpacity(u8 level);
  void ClearMessage() { message.Clear(); }

  int ComposePage();
  // Records the message in the history and shows it as a new page.
  int ShowMessage(const MessageRecord* record);
  // After a font or opacity change: the page again, shown complete.
  int Recompose();
  // The page again, copied complete onto the composition (under a choice).
  int RestorePage();
  int EnterPhase(TextPhase next);
  void ContinueAfterPause();
  int PrepareClickIcon();
  int DrawClickIcon();

  int AppendHistory(const MessageRecord* record);
  HistoryNode* GetHistoryEntry(u32 index);  // 0 = the oldest
  const HistoryNode* GetHistoryEntry(u32 index) const;
  u32 CountHistory() const { return static_cast<u32>(history.size()); }
  void ClearHistory() { history.clear(); }

  int TickTyping();
  int TickTimedWait();
  // Per frame: 0 or 1 normally, 2 for a phase value outside TextPhase.
  int Update();
  int DrawWaitingClick();
  int DrawTyping();
  int Redraw();

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
  i32 fullRedraw = 0;
  QuickBar* quickBar = nullptr;
  ImageEntry* composition = nullptr;
  ImageEntry* page = nullptr;
  ImageEntry* iconStrip = nullptr;
  ImageEntry* iconWork = nullptr;
  ImageEntry* glyphPicture = nullptr;
  TextCanvas canvas;
  i32 drawn = 0;
  MessageRecord message;
  u32 step = 0;
  u8 opacity = 255;
  TextPhase phase = TextPhase::Idle;
  i32 speed = 0;  // milliseconds per glyph; 0 = the page at once
  // When the current glyph or timed wait ends, on the 32-bit millisecond
  // clock; it has passed once (i32)(now - due) > 0, so any argument works
  // across the clock's wrap.
  u32 due = 0;
  i32 iconVisible = 0;
  i32 iconCountdown = 0;
  i32 iconFrame = 0;
  std::deque<HistoryNode> history;  // oldest first

 private:
  bool DuePassed() const;
  void SetDue(i64 milliseconds);
  int CopyPageToComposition();
  void DrawTextPasses(Surface* target);
  int PresentThroughBar(const Rect* rect);
};
