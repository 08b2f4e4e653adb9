// demo_art OUTDIR: draws every picture of the demo game as PNG files,
//   OUTDIR/bg/NN.png     backgrounds (800x600)
//   OUTDIR/ch/NN.png     sprites with alpha
//   OUTDIR/rule/NN.png   rule masks (800x600, grey)
//   OUTDIR/sys/NN.png    system pictures (message frames, icons, button sheets, the title
//                        screen's pictures: TitleArt.cpp, the end roll: EndRollArt.cpp, the
//                        configuration screen's: ConfigArt.cpp, the dialogs': DialogArt.cpp, the save
//                        screen's: SaveLoadArt.cpp, the
//                        galleries': GalleryArt.cpp, the
//                        music room's: BgmArt.cpp)
//   OUTDIR/ev/NN.png     the CG gallery's event pictures (GalleryArt.cpp)
// and the synthesized sounds as WAV files (Sounds.cpp). Everything is drawn
// from code and the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BgmArt.h"
#include "Canvas.h"
#include "CharaArt.h"
#include "ChoiceArt.h"
#include "GalleryArt.h"
#include "PopupArt.h"
#include "EndRollArt.h"
#include "ConfigArt.h"
#include "DialogArt.h"
#include "SaveLoadArt.h"
#include "Sounds.h"
#include "TitleArt.h"

namespace fs = std::filesystem;
using demo::Canvas;
using demo::Rgba;

namespace {

constexpr i32 kW = 800, kH = 600;

// A small deterministic generator (the pictures must not change between builds).
struct Random {
  // Must start nonzero: the shifts and XORs in Next would keep a zero state at zero for good.
  u32 state;
  explicit Random(u32 seed) : state(seed) {}
  u32 Next() {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return state;
  }
  // The low 24 bits over 2^24 give 0 up to, but not including, 1.
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
};

bool Save(const Canvas& c, const fs::path& path, bool alpha) { return SavePicture(c, path.string(), alpha); }

// Fills from a wavy ridge down to the bottom edge, so hills drawn later cover earlier ones. The
// sine weights add up to 1, which keeps the ridge within amplitude of base: 430 and 40 give 390 to
// 470.
void Hills(Canvas& c, i32 base, double amplitude, double phase, Rgba colour) {
  for (i32 x = 0; x < kW; ++x) {
    const double top = base - amplitude * (0.6 * std::sin(x / 130.0 + phase) + 0.4 * std::sin(x / 53.0 + 2 * phase));
    // The ridge's first pixel is weighted by how much of it lies under the curve, which smooths
    // the edge: top 412.25 paints row 412 at 0.75 and the rows below in full.
    for (i32 y = i32(top); y < kH; ++y) c.Blend(x, y, colour, y == i32(top) ? 1 - (top - i32(top)) : 1.0);
  }
}

Canvas Dusk() {
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, 520, {58, 40, 110}, {250, 150, 90});
  c.Disc(560, 380, 70, {255, 220, 150});
  c.Disc(560, 380, 110, {255, 200, 120, 50});
  Hills(c, 430, 40, 0.3, {90, 50, 80});
  Hills(c, 480, 30, 1.7, {50, 30, 55});
  c.FillRect(0, 520, kW, kH, {35, 22, 40});
  return c;
}

Canvas Room() {
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, 440, {236, 222, 196}, {214, 196, 166});
  c.VerticalGradient(440, kH, {150, 110, 80}, {110, 78, 56});
  for (i32 x = 0; x < kW; x += 100) c.FillRect(x, 440, x + 3, kH, {90, 64, 46});
  // A window with sky and clouds.
  c.FillRect(440, 80, 740, 330, {120, 90, 60});
  c.FillRect(452, 92, 728, 318, {150, 200, 245});
  c.Ellipse(540, 180, 60, 22, {255, 255, 255, 220});
  c.Ellipse(640, 240, 70, 18, {255, 255, 255, 200});
  // The bars come after the clouds, which must stay behind them. They cross in the pane's middle:
  // (452 + 728) / 2 = 590 and (92 + 318) / 2 = 205.
  c.FillRect(586, 92, 594, 318, {120, 90, 60});
  c.FillRect(452, 201, 728, 209, {120, 90, 60});
  // A desk and a lamp.
  c.RoundRect(60, 360, 360, 390, 6, {130, 90, 60});
  c.FillRect(80, 390, 96, 520, {110, 76, 50});
  c.FillRect(324, 390, 340, 520, {110, 76, 50});
  c.Polygon({110, 300, 170, 300, 190, 350, 90, 350}, {250, 210, 120});
  return c;
}

Canvas Night() {
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, kH, {6, 10, 40}, {30, 40, 90});
  Random rnd(7);
  for (int i = 0; i < 260; ++i) {
    // Each star takes four draws in the order x, y, radius, alpha; adding, dropping or swapping
    // one changes the stars that follow.
    const double x = rnd.Unit() * kW, y = rnd.Unit() * 430, r = 0.6 + rnd.Unit() * 1.4;
    c.Disc(x, y, r, {255, 255, 230, u8(120 + rnd.Unit() * 135)});
  }
  c.Disc(180, 130, 46, {250, 246, 220});
  // Tied to the gradient above: at y = 118 its green is 10 + 30 * 118 / 600, about 16. New sky
  // colours need a new value here.
  c.Disc(200, 118, 42, {11, 16, 50});  // the crescent's shadow, the colour of the sky there
  Hills(c, 500, 25, 2.4, {10, 14, 30});
  return c;
}

Canvas Sea() {
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, 300, {120, 180, 240}, {210, 235, 250});
  c.VerticalGradient(300, kH, {40, 120, 180}, {10, 50, 100});
  for (i32 row = 0; row < 24; ++row) {
    const i32 y = 310 + row * row / 2 + row * 4;
    for (i32 x = 0; x < kW; ++x) {
      const double dy = 3 * std::sin(x / (18.0 + row) + row);
      c.Blend(x, i32(y + dy), {230, 245, 255}, 0.35);
    }
  }
  c.Ellipse(200, 120, 90, 26, {255, 255, 255, 230});
  c.Ellipse(620, 70, 120, 30, {255, 255, 255, 200});
  return c;
}

// A standing figure centred in a 320x520 picture; its alpha mask is the figure.
// Who speaks is written in the text ("【ミナ】"), not on the picture.
Canvas Figure(Rgba hair, Rgba dress) {
  Canvas c(320, 520);
  const Rgba skin{250, 224, 200};
  // Parts are painted back to front: the face must cover the hair behind it, and the fringe the
  // top of the face. The fringe ends at y = 116, clear of the eyes, which start at 126.
  c.Polygon({110, 200, 210, 200, 270, 500, 50, 500}, dress);            // dress
  c.RoundRect(130, 170, 190, 215, 12, skin);                            // neck
  c.Ellipse(160, 120, 66, 76, hair);                                    // hair behind
  c.Ellipse(160, 128, 54, 62, skin);                                    // face
  c.Ellipse(160, 82, 62, 34, hair);                                     // fringe
  c.Ellipse(138, 136, 7, 10, {60, 40, 50});                             // eyes
  c.Ellipse(182, 136, 7, 10, {60, 40, 50});
  c.Ellipse(160, 166, 10, 4, {220, 120, 130});                          // mouth
  c.Ellipse(96, 330, 18, 90, skin);                                     // arms
  c.Ellipse(224, 330, 18, 90, skin);
  return c;
}

Canvas Star() {
  Canvas c(160, 160);
  std::vector<double> pts;
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, alternating between the outer and inner radius. Starting at
    // -90 degrees puts the first tip straight up, at (80, 6), since y grows downward.
    const double r = i % 2 ? 32 : 74, a = -M_PI / 2 + i * M_PI / 5;
    pts.push_back(80 + r * std::cos(a)), pts.push_back(80 + r * std::sin(a));
  }
  c.Polygon(pts, {255, 220, 80});
  return c;
}

// Rule masks: the grey level is the order in which pixels change.
template <typename F>
Canvas Rule(F level) {
  Canvas c(kW, kH, {0, 0, 0, 255});
  for (i32 y = 0; y < kH; ++y)
    for (i32 x = 0; x < kW; ++x) {
      // The clamp comes before the cast because a level outside 0..1 would wrap around in a u8. A
      // level of 0.5 becomes 128.
      const u8 v = u8(std::lround(std::clamp(level(x, y), 0.0, 1.0) * 255));
      c.Set(x, y, {v, v, v, 255});
    }
  return c;
}

Canvas MessageFrame(Rgba body, Rgba line) {
  Canvas c(kW, 162);
  c.RoundRect(6, 6, 794, 158, 14, body, 3, line);
  return c;
}

Canvas ClickIcons() {
  Canvas c(64, 16);
  // Downward offsets of the arrow in its four 16-pixel cells. The last equals the second, so
  // playing the cells in a loop bobs without a jump; the lowest tip, 12 + 3 = 15, still fits the
  // height.
  const double drop[4] = {0, 1.5, 3, 1.5};
  for (int i = 0; i < 4; ++i)
    c.Polygon({i * 16 + 2.0, 3 + drop[i], i * 16 + 14.0, 3 + drop[i], i * 16 + 8.0, 12 + drop[i]}, {255, 255, 255});
  return c;
}

Canvas QuickBarSheet() {
  static const char* kLabels[11] = {"機能なし", "セーブ", "ロード", "Qセーブ", "Qロード", "消去",
                                    "オート", "スキップ", "音声", "ログ", "設定"};
  Canvas c(512, 11 * 32);
  // One column per look: the button's fill, then its label's colour.
  const Rgba looks[4][2] = {{{40, 50, 90, 210}, {255, 255, 255}},
                            {{90, 120, 200, 230}, {255, 255, 255}},
                            {{230, 140, 60, 240}, {255, 255, 240}},
                            {{60, 60, 60, 150}, {150, 150, 150}}};
  for (int row = 0; row < 11; ++row)
    for (int look = 0; look < 4; ++look) {
      const double x = look * 128, y = row * 32;
      c.RoundRect(x + 1, y + 2, x + 119, y + 30, 8, looks[look][0], 1.5, {255, 255, 255, 120});
      // Centred on x + 60, the middle of the button (1 to 119), not on the middle of the 128-wide
      // cell.
      c.CentredText(i32(x + 60), i32(y + 6), kLabels[row], 20, looks[look][1]);
    }
  return c;
}

Canvas ChoiceFrame() {
  Canvas c(560, 48);
  c.RoundRect(1, 1, 559, 47, 12, {20, 30, 70, 200}, 2, {200, 210, 255, 230});
  return c;
}

Canvas ReturnButton() {
  Canvas c(136, 64);
  c.RoundRect(1, 1, 135, 31, 8, {40, 50, 90, 220}, 1.5, {255, 255, 255, 140});
  // The second look repeats the first 32 rows lower, label included (5 and 37), so the word does
  // not shift when one replaces the other.
  c.RoundRect(1, 33, 135, 63, 8, {230, 140, 60, 240}, 1.5, {255, 255, 255, 200});
  c.CentredText(68, 5, "戻る", 22, {255, 255, 255});
  c.CentredText(68, 37, "戻る", 22, {255, 255, 255});
  return c;
}

// Picture glyphs: a star at column 0 and a heart at column 28, 28x28 each.
Canvas GlyphSheet() {
  Canvas c(64, 28);
  std::vector<double> star;
  for (int i = 0; i < 10; ++i) {
    // Radius 13 about (14, 15) keeps the star inside its 28x28 cell; the top tip is at y = 2.
    const double r = i % 2 ? 5.5 : 13, a = -M_PI / 2 + i * M_PI / 5;
    star.push_back(14 + r * std::cos(a)), star.push_back(15 + r * std::sin(a));
  }
  c.Polygon(star, {255, 255, 255});
  // The heart is two discs over a triangle whose point is at y = 25; they overlap so that no gap
  // shows.
  c.Disc(28 + 9, 11, 6.5, {255, 255, 255});
  c.Disc(28 + 19, 11, 6.5, {255, 255, 255});
  c.Polygon({28 + 3.0, 13, 28 + 25.0, 13, 28 + 14.0, 25}, {255, 255, 255});
  return c;
}

bool WritePictures(const fs::path& out) {
  for (const char* dir : {"bg", "ch", "rule", "sys"}) fs::create_directories(out / dir);
  bool ok = true;
  // With &= a failed save is remembered but the pictures after it are still written.
  ok &= Save(Dusk(), out / "bg/00.png", false);
  ok &= Save(Room(), out / "bg/01.png", false);
  ok &= Save(Night(), out / "bg/02.png", false);
  ok &= Save(Sea(), out / "bg/03.png", false);
  ok &= Save(Figure({200, 80, 110}, {250, 170, 190}), out / "ch/00.png", true);
  ok &= Save(Figure({50, 70, 140}, {120, 170, 240}), out / "ch/01.png", true);
  ok &= Save(Figure({60, 110, 60}, {150, 210, 140}), out / "ch/02.png", true);
  ok &= Save(Star(), out / "ch/03.png", true);
  // Divided by kW - 1 so that the last column, 799, reaches exactly 1.
  ok &= Save(Rule([](i32 x, i32) { return x / double(kW - 1); }), out / "rule/00.png", false);
  // Grows outward from the centre; the corner (0, 0) is hypot(400, 300) = 500 away and so gets 1.
  ok &= Save(Rule([](i32 x, i32 y) { return std::hypot(x - 400.0, y - 300.0) / 500.0; }), out / "rule/01.png", false);
  // Diagonal stripes 80 wide on a slow ramp. The weights 0.25 and 0.75 keep the sum under 1: x + y
  // is at most 1398.
  ok &= Save(Rule([](i32 x, i32 y) { return std::fmod((x + y) / 80.0, 1.0) * 0.25 + (x + y) / 1400.0 * 0.75; }),
             out / "rule/02.png", false);
  // Both waves swing by at most 0.25 about 0.5, so the level stays within 0..1 without being
  // clipped.
  ok &= Save(Rule([](i32 x, i32 y) {
               return 0.5 + 0.25 * std::sin(x / 37.0) * std::cos(y / 29.0) + 0.25 * std::sin((x + 2 * y) / 61.0);
             }),
             out / "rule/03.png", false);
  ok &= Save(MessageFrame({16, 24, 60, 255}, {150, 170, 255}), out / "sys/00.png", true);
  ok &= Save(MessageFrame({60, 16, 30, 255}, {255, 160, 180}), out / "sys/01.png", true);
  ok &= Save(ClickIcons(), out / "sys/02.png", true);
  ok &= Save(QuickBarSheet(), out / "sys/03.png", true);
  ok &= Save(ChoiceFrame(), out / "sys/06.png", true);
  ok &= Save(ReturnButton(), out / "sys/07.png", true);
  ok &= Save(GlyphSheet(), out / "sys/10.png", true);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_art OUTDIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::error_code ec;
  fs::create_directories(out, ec);
  // WritePictures must run first: it makes the sys folder that writers such as WriteDialogPictures
  // and WriteEndRollPicture save into without creating it. Unlike the &= inside it, this chain
  // stops at the first writer that fails, and the later ones do not run.
  const bool ok = WritePictures(out) && demo::WriteTitlePictures(out) && demo::WriteEndRollPicture(out) &&
                  demo::WriteChoicePictures(out) && demo::WritePopupPictures(out) &&
                  demo::WriteConfigPictures(out) && demo::WriteDialogPictures(out) &&
                  demo::WriteSaveLoadPictures(out) && demo::WriteGalleryPictures(out) &&
                  demo::WriteBgmRoomPictures(out) && demo::WriteCharaPictures(out) &&
                  demo::WriteSounds(out);
  return ok ? 0 : 1;
}
