/*
 * Draws the save and load screen's two pictures from one shared set of boxes in frame coordinates.
 * Background paints the whole screen at rest, and Sheet then draws the other forms of its parts
 * over copies of that finished picture and cuts out their boxes. Each patch so brings along the
 * pixels that lie behind it on the screen. Moving a box therefore moves both the resting part and
 * its patch, while the places on the sheet are fixed numbers that must not overlap.
 */
#include "SaveLoadArt.h"

#include <string>

#include "Canvas.h"

namespace fs = std::filesystem;

namespace demo {

namespace {

constexpr i32 kW = 800, kH = 600;
constexpr i32 kSheetW = 400, kSheetH = 256;

struct Box {
  i32 left, top, right, bottom;
  i32 Width() const { return right - left; }
  i32 Height() const { return bottom - top; }
};

// Where the screen looks for its parts (frame coordinates).
i32 SlotX(int i) { return 24 + 192 * (i % 4); }
// Slots fill the grid row by row, four to a row: slot 5 gives column 1 and row 1, so its corner is
// (216, 248).
i32 SlotY(int i) { return 40 + 208 * (i / 4); }
Box Tab(int k) { return {32 + 48 * k, 488, 72 + 48 * k, 528}; }
const Box kBack{656, 560, 792, 592};
const Box kQuickLoad{600, 488, 776, 528};
const Box kHeading{8, 536, 144, 600};

const Rgba kInk{240, 236, 250};
const Rgba kWarm{255, 214, 150};

// The box of src at (x, y) of dst.
void Put(Canvas& dst, const Canvas& src, const Box& b, i32 x, i32 y) {
  dst.CopyFrom(src, b.left, b.top, b.Width(), b.Height(), x, y);
}

// A button's face inside its box.
void ButtonFace(Canvas& c, const Box& b, const char* label, i32 size, bool lit) {
  c.RoundRect(b.left + 2, b.top + 2, b.right - 2, b.bottom - 2, 8,
              lit ? Rgba{200, 120, 70, 240} : Rgba{40, 44, 90, 230}, 1.5,
              lit ? Rgba{255, 230, 180, 255} : Rgba{170, 170, 230, 200});
  c.CentredText((b.left + b.right) / 2, b.top + (b.Height() - size) / 2, label, size, lit ? Rgba{255, 248, 225} : kInk);
}

void TabFace(Canvas& c, const Box& b, int k, int form) {  // form 0 plain, 1 hovered, 2 current
  // The fill is opaque in all three forms, because Sheet draws the hovered and current tabs over a
  // background that already shows the plain tab and its number.
  const Rgba fill = form == 2 ? Rgba{230, 170, 90, 255} : form == 1 ? Rgba{120, 90, 160, 255} : Rgba{36, 40, 80, 255};
  c.RoundRect(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, 6, fill, 1.5,
              form ? Rgba{255, 240, 210, 255} : Rgba{150, 150, 210, 220});
  c.CentredText((b.left + b.right) / 2, b.top + 10, std::to_string(k + 1), 20, form == 2 ? Rgba{40, 20, 10} : kInk);
}

Canvas Backdrop() {
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, kH, {20, 26, 60}, {70, 46, 96});
  return c;
}

Canvas Background() {
  Canvas c = Backdrop();
  c.Text(24, 8, "セーブ／ロード", 22, {255, 236, 246});
  for (int i = 0; i < 8; ++i) {
    const i32 x = SlotX(i), y = SlotY(i);
    c.RoundRect(x, y, x + 176, y + 200, 10, {16, 18, 44, 220}, 1.5, {160, 160, 230, 200});
    c.Text(x + 38, y + 12, "番", 14, {180, 180, 220});
    c.FillRect(x + 7, y + 31, x + 169, y + 153, {8, 8, 20, 255});
    // The separators between the date fields the screen draws.
    c.Text(x + 49, y + 155, "/", 14, {200, 200, 230});
    c.Text(x + 73, y + 155, "/", 14, {200, 200, 230});
    c.Text(x + 138, y + 155, ":", 14, {200, 200, 230});
    c.FillRect(x + 12, y + 174, x + 164, y + 175, {120, 120, 180, 160});
  }
  for (int k = 0; k < 10; ++k) TabFace(c, Tab(k), k, 0);
  ButtonFace(c, kBack, "もどる", 20, false);
  c.Text(kHeading.left + 12, kHeading.top + 18, "セーブ", 28, kWarm);
  return c;
}

// A digit centred in a cell of the sheet, on transparency.
void Digit(Canvas& c, const Box& b, int d, i32 size, Rgba colour) {
  c.CentredText((b.left + b.right) / 2, b.top + (b.Height() - size) / 2, std::to_string(d), size, colour);
}

Canvas Sheet(const Canvas& bg) {
  Canvas c(kSheetW, kSheetH, {0, 0, 0, 0});
  for (int k = 0; k < 10; ++k) {
    // The forms are copied opaque over the tab: the background behind them.
    Canvas lit = bg, current = bg;
    TabFace(lit, Tab(k), k, 1);
    TabFace(current, Tab(k), k, 2);
    // A tab is 40 x 40, so ten of them take up the sheet's full width of 400: tab 3 is cut from x
    // = 176 and lands at x = 120.
    Put(c, lit, Tab(k), 40 * k, 0);
    Put(c, current, Tab(k), 40 * k, 40);
  }
  // The load heading covers the save heading of the background.
  Canvas heading = Backdrop();
  // Drawn on a fresh backdrop because bg already carries the save heading, which would show
  // through between the strokes. The gradient is the same, so the patch meets the background
  // without a seam.
  heading.Text(kHeading.left + 12, kHeading.top + 18, "ロード", 28, kWarm);
  Put(c, heading, kHeading, 0, 80);
  // The background has no quick-load button, so both of its forms go on the sheet. The back
  // button's plain form is already there, and only the lit one is needed.
  Canvas quick = bg, quickLit = bg, back = bg;
  ButtonFace(quick, kQuickLoad, "クイックロード", 20, false);
  ButtonFace(quickLit, kQuickLoad, "クイックロード", 20, true);
  ButtonFace(back, kBack, "もどる", 20, true);
  Put(c, quick, kQuickLoad, 0, 144);
  Put(c, quickLit, kQuickLoad, 0, 184);
  Put(c, back, kBack, 0, 224);
  for (int d = 0; d < 10; ++d) {
    // The larger digits end at x = 256, exactly where the last-saved mark begins, so wider cells
    // would run into it.
    Digit(c, {136 + 12 * d, 80, 148 + 12 * d, 96}, d, 16, kWarm);
    Digit(c, {136 + 8 * d, 96, 144 + 8 * d, 112}, d, 14, kInk);
  }
  // The empty label covers the date line whole, separators included.
  c.FillRect(136, 112, 288, 128, {16, 18, 44, 255});
  c.CentredText(212, 113, "― データなし ―", 14, {170, 170, 210});
  c.RoundRect(256, 80, 304, 104, 8, {220, 80, 90, 240}, 1, {255, 220, 220, 255});
  c.CentredText(280, 84, "NEW", 16, {255, 255, 255});
  return c;
}

}  // namespace

// The sheet must be cut from the same background that is saved. If saving the background fails,
// the sheet is neither drawn nor written.
bool WriteSaveLoadPictures(const fs::path& out) {
  const Canvas bg = Background();
  return SavePicture(bg, (out / "sys/13.png").string(), false) &&
         SavePicture(Sheet(bg), (out / "sys/14.png").string(), true);
}

}  // namespace demo
