/*
 * Paints numbered backgrounds, character figures and a panel sheet from formulas, so the same
 * numbers give the same picture on each run. WriteCharaPictures saves the backgrounds and the
 * sheet, then goes through the composer's tables archive by archive, saving the poses of its
 * characters and noting which slot shows which file. That slot list is built while the figures are
 * saved and written after them. A failed save ends the loops over backgrounds, characters and
 * archives early.
 */
#include "CharaArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Canvas.h"
#include "extras/CharaTables.h"

namespace fs = std::filesystem;

namespace demo {

namespace {

bool Save(const Canvas& c, const fs::path& path, bool alpha) {
  if (c.WritePng(path.string(), alpha)) return true;
  std::fprintf(stderr, "demo_art: cannot write %s\n", path.string().c_str());
  return false;
}

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// A colour around the hue wheel.
Rgba Hue(double h, double light) {
  auto channel = [&](double shift) {
    // The cosine repeats every whole turn, so h may exceed 1, and h + 0.5 gives the opposite
    // colour. Values run from 40 up to 40 + 200 * light; Hue(0, 1) is red 240 with green and blue
    // about 90.
    const double v = 0.5 + 0.5 * std::cos(2 * M_PI * (h + shift));
    return u8(std::clamp(40.0 + v * 200.0 * light, 0.0, 255.0));
  };
  return {channel(0), channel(1.0 / 3), channel(2.0 / 3)};
}

const char* const kGroupNames[kCharaGroupCount] = {"丘の家", "港町", "学園", "商店街", "旅の一座", "森の民"};

// The composer's place of archive entry `entry`: the number its panel shows
// while that background is chosen.
int PanelNumber(int entry) {
  for (int i = 0; i < kCharaBackgroundCount; ++i)
    if (kCharaBackgroundTable[i] == entry) return i;
  // Background leaves its plate blank for an entry the table does not hold.
  return -1;
}

Canvas Background(int number) {
  Canvas c(800, 600);
  const double h = number / 103.0;
  c.VerticalGradient(0, 600, Hue(h, 1.0), Hue(h + 0.15, 0.45));
  for (int i = 0; i < 5; ++i) {
    const double x = 80 + 160 * i + 40 * std::sin(number + i);
    c.Ellipse(x, 470 + 20 * std::cos(number * 0.7 + i), 120, 50, Hue(h + 0.5, 0.35));
  }
  c.RoundRect(300, 40, 500, 110, 16, {255, 255, 255, 170});
  const int shown = PanelNumber(number);
  if (shown >= 0) c.CentredText(400, 52, "背景 " + Two(shown), 44, {40, 40, 60});
  return c;
}

Canvas Figure(int character, int pose) {
  // The figure stands on the bottom edge of a 600-pixel picture, as the
  // composer draws every slot from the top of the frame; the empty rows
  // above it cost next to nothing in the archive.
  Canvas c(160, 600);
  const double top = 240;
  const double h = character / 62.0;
  const Rgba hair = Hue(h, 0.7), dress = Hue(h + 0.4, 0.9), skin{250, 224, 200};
  // Pose 0 leans 12 pixels left, pose 2 stands straight, pose 4 leans 12 right. The dress hem
  // keeps its place while shoulders and head move.
  const double lean = (pose - 2) * 6.0;  // each pose stands a little differently
  c.Polygon({55 + lean, top + 130, 105 + lean, top + 130, 140, top + 330, 20, top + 330}, dress);
  // The order matters: back hair, then the face over it, then the fringe over the face.
  c.Ellipse(80 + lean, top + 70, 40, 46, hair);
  c.Ellipse(80 + lean, top + 76, 32, 38, skin);
  c.Ellipse(80 + lean, top + 46, 38, 20, hair);
  c.Ellipse(40 + lean * 1.5, top + 210, 10, 60, skin);
  c.Ellipse(120 + lean * 0.5, top + 210 - pose * 8.0, 10, 60, skin);
  c.RoundRect(8, top + 296, 152, top + 356, 8, {255, 255, 255, 220});
  c.CentredText(80, i32(top) + 300, "No." + Two(character), 24, {30, 30, 50});
  c.CentredText(80, i32(top) + 328, "ポーズ" + std::to_string(pose + 1), 22, {30, 30, 50});
  return c;
}

// text may be null; Arrow uses that to get the bare plate.
void Button(Canvas& c, i32 x, i32 y, i32 w, i32 h, const char* text, bool lit) {
  c.RoundRect(x + 1, y + 1, x + w - 1, y + h - 1, 8, lit ? Rgba{230, 140, 60, 240} : Rgba{40, 50, 90, 230}, 1.5,
              {255, 255, 255, 180});
  if (text) c.CentredText(x + w / 2, y + (h - 20) / 2, text, 20, {255, 255, 255});
}

void Arrow(Canvas& c, i32 x, i32 y, bool next, bool lit) {
  Button(c, x, y, 32, 32, nullptr, lit);
  const double l = x + 9, r = x + 23, m = y + 16;
  if (next)
    c.Polygon({l, m - 8, r, m, l, m + 8}, {255, 255, 255});
  else
    c.Polygon({r, m - 8, l, m, r, m + 8}, {255, 255, 255});
}

Canvas PanelSheet() {
  Canvas c(832, 608);
  // The panel at (568, 10) of the frame: every place below is frame - (568, 10).
  c.RoundRect(0, 0, 224, 544, 14, {20, 24, 50, 220}, 2, {200, 210, 255, 200});
  const char* const tabs[3] = {"左", "中", "右"};
  // Each tab is drawn three times: plain on the panel itself, lit to the right of it at the top,
  // and selected in the row below the lit ones.
  for (int k = 0; k < 3; ++k) {
    Button(c, 24 + 64 * k, 38, 48, 32, tabs[k], false);
    Button(c, 224 + 48 * k, 0, 48, 32, tabs[k], true);  // lit
    c.RoundRect(224 + 48 * k + 1, 33, 224 + 48 * k + 47, 63, 8, {250, 250, 250, 250}, 2, {230, 140, 60, 255});
    c.CentredText(224 + 48 * k + 24, 38, tabs[k], 20, {40, 40, 80});  // selected
  }
  const char* const rows[4] = {"キャラクター", "ポーズ", "表情", "背景"};
  for (int r = 0; r < 4; ++r) {
    const i32 y = 110 + 72 * r;
    c.CentredText(112, y - 22, rows[r], 18, {200, 210, 255});
    Arrow(c, 16, y, false, false);
    Arrow(c, 176, y, true, false);
  }
  Arrow(c, 224, 64, false, true);
  Arrow(c, 256, 64, true, true);
  const char* const buttons[4] = {"パネルを隠す", "スナップ", "文章", "リセット"};
  for (int b = 0; b < 4; ++b) {
    Button(c, 44, 374 + 40 * b, 136, 32, buttons[b], false);
    Button(c, 224, 96 + 32 * b, 136, 32, buttons[b], true);
  }
  Button(c, 0, 544, 136, 32, "保存して戻る", false);
  Button(c, 0, 576, 136, 32, "保存して戻る", true);
  for (int d = 0; d < 10; ++d) c.CentredText(368 + 24 * d + 12, 2, std::to_string(d), 28, {255, 255, 255});
  for (int ch = 0; ch < kCharaCharacterCount; ++ch) {
    // Names fill columns of 18 cells, 112 by 32, from the second 32-pixel row down: character 20
    // is in column 1, at x = 496, y = 96.
    const i32 x = 384 + 112 * (ch / 18), y = 32 * (ch % 18 + 1);
    c.CentredText(x + 56, y + 5, "キャラ" + Two(ch), 20, {255, 255, 255});
  }
  // This is the last cell of the fourth name column, at x = 720, y = 576; a character 71 would
  // land on it.
  c.CentredText(776, 581, "(なし)", 20, {180, 180, 200});
  for (int g = 0; g < kCharaGroupCount; ++g) {
    c.RoundRect(225, 225 + 64 * g, 375, 287 + 64 * g, 10, {255, 255, 255, 200});
    c.CentredText(300, 236 + 64 * g, kGroupNames[g], 28, {40, 40, 80});
  }
  return c;
}

}  // namespace

bool WriteCharaPictures(const fs::path& out) {
  bool ok = true;
  fs::create_directories(out / "bg");
  fs::create_directories(out / "sys");
  for (int n = 4; n <= 102 && ok; ++n) ok &= Save(Background(n), out / "bg" / (Two(n) + ".png"), false);
  ok &= Save(PanelSheet(), out / "sys/29.png", true);
  for (int a = 0; a < kCharaArchiveCount && ok; ++a) {
    const fs::path dir = out / "chara" / Two(a);
    fs::create_directories(dir);
    std::vector<std::string> slots;
    for (int ch = 0; ch < kCharaCharacterCount && ok; ++ch) {
      if (kCharaTable[ch]->archive != a) continue;
      // The list of poses ends with a null pointer, and each pose's list of slots with -1.
      for (int p = 0; kCharaTable[ch]->poses[p]; ++p) {
        const fs::path file = dir / (Two(ch) + "_" + std::to_string(p) + ".png");
        ok &= Save(Figure(ch, p), file, true);
        for (const i32* v = kCharaTable[ch]->poses[p]; *v != -1; ++v) {
          // Slots may come in any order, so the list grows to the highest one seen and fills holes
          // with a dash: slot 3 first makes entries 0 to 2 dashes. A slot named twice keeps the
          // later file.
          if (slots.size() <= size_t(*v)) slots.resize(size_t(*v) + 1, "-");
          slots[size_t(*v)] = file.string();
        }
      }
    }
    // The line's position is the slot number, so an unused slot needs its own line or all that
    // follow would shift. The file paths start with out.
    std::ofstream list(out / "chara" / (Two(a) + ".list"));
    for (const std::string& s : slots) list << s << "\n";
    // A list that could not be opened makes the whole result false.
    ok &= bool(list);
  }
  return ok;
}

}  // namespace demo
