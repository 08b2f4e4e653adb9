#include "TitleArt.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Canvas.h"
#include "platform/Png.h"

namespace fs = std::filesystem;

namespace demo {

namespace {

constexpr i32 kW = 800, kH = 600;

// The items where the title screen looks for them (frame coordinates); the
// extras items stand on the panel, which the screen places at (24, 48).
const Box kMainItems[5] = {
    {24, 48, 232, 104}, {24, 104, 232, 160}, {24, 160, 160, 216}, {24, 216, 208, 272}, {24, 272, 128, 328}};
const char* const kMainLabels[5] = {"はじめから", "つづきから", "おまけ", "設定", "おわる"};
const Box kExtrasItems[5] = {
    {0, 0, 184, 56}, {0, 56, 200, 112}, {0, 112, 280, 168}, {0, 168, 360, 224}, {0, 224, 96, 280}};
const char* const kExtrasLabels[5] = {"CGモード", "シーン回想", "キャラクター合成", "ミュージックルーム", "もどる"};
const Box kPanelPlace{24, 48, 384, 328};
const Box kStartPanels[3] = {{24, 40, 264, 504}, {280, 40, 520, 504}, {536, 40, 776, 504}};
const Box kStartBack{680, 520, 776, 576};

// Where the lit forms go on the parts sheet.
constexpr i32 kSheetW = 928, kSheetH = 744;
constexpr i32 kLitMainX = 360, kLitExtrasX = 568;
const Box kLitStartBack{664, 224, 760, 280};

struct Opening {
  const char* background;  // the story's background it starts on
  const char* title;
  const char* lines[3];
};
const Opening kOpenings[3] = {
    {"bg/00.png", "夕暮れの丘", {"風の吹く丘で、", "ミナがあなたを", "探している。"}},
    {"bg/01.png", "午後の部屋", {"机の上に、", "一通の手紙が", "置いてある。"}},
    {"bg/03.png", "海辺の朝", {"波の音で", "目が覚めた。", "今日は約束の日。"}},
};

bool Save(const Canvas& c, const fs::path& path) { return SavePicture(c, path.string(), false); }

// A menu word in its box: plain, or lit with a warm glow behind it.
void Item(Canvas& c, const Box& b, const char* label, i32 size, bool lit) {
  if (lit) {
    c.RoundRect(b.left + 2, b.top + 6, b.right - 2, b.bottom - 6, 12, {255, 190, 110, 90}, 2, {255, 220, 160, 220});
  }
  const i32 y = b.top + (b.Height() - size) / 2;
  c.Text(b.left + 14, y + 2, label, size, {0, 0, 0, 120});  // shadow
  c.Text(b.left + 12, y, label, size, lit ? Rgba{255, 244, 210} : Rgba{225, 220, 245});
}

// The backdrop without its items: a night sky with the name of the game.
Canvas TitleSky() {
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, kH, {18, 16, 52}, {86, 44, 104});
  u32 state = 11;
  auto unit = [&state] {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return (state & 0xFFFFFF) / double(0x1000000);
  };
  for (int i = 0; i < 180; ++i) {
    const double x = unit() * kW, y = unit() * 420, r = 0.6 + unit() * 1.3;
    c.Disc(x, y, r, {255, 250, 230, u8(100 + unit() * 155)});
  }
  c.Disc(600, 470, 260, {255, 170, 200, 28});
  c.Disc(600, 470, 160, {255, 190, 210, 30});
  // The name in the proportional face: in the fixed-pitch one each Latin
  // letter sits in a cell of its own and the narrow ones leave gaps.
  c.CentredText(560, 196, "Tovarine", 72, {255, 236, 246}, "ＭＳ Ｐゴシック");
  c.FillRect(420, 290, 700, 292, {255, 220, 235, 150});
  c.CentredText(560, 306, "デモゲーム", 32, {230, 210, 240});
  return c;
}

Canvas Backdrop(const Canvas& sky, int lit) {
  Canvas c = sky;
  for (int i = 0; i < 5; ++i) Item(c, kMainItems[i], kMainLabels[i], 30, i == lit);
  return c;
}

// The extras panel as it stands over the backdrop (the sky behind it is
// part of the picture: the screen copies the panel opaque).
Canvas ExtrasPanel(const Canvas& sky, int lit) {
  Canvas c(kPanelPlace.Width(), kPanelPlace.Height(), {0, 0, 0, 255});
  c.Paste(sky, kPanelPlace, 0, 0);
  c.RoundRect(1, 1, c.width() - 1, c.height() - 1, 16, {12, 10, 34, 190}, 2, {200, 190, 255, 200});
  for (int i = 0; i < 5; ++i) Item(c, kExtrasItems[i], kExtrasLabels[i], 28, i == lit);
  return c;
}

// A small copy of a background (nearest pixel), or a plain card when it
// cannot be read.
void Miniature(Canvas& c, const fs::path& png, i32 x, i32 y, i32 w, i32 h) {
  i32 pw = 0, ph = 0;
  bool alpha = false;
  std::vector<u8> rgba;
  std::string error;
  if (!plat::ReadPngRgba(png.string(), &pw, &ph, &rgba, &alpha, &error) || pw <= 0 || ph <= 0) {
    c.FillRect(x, y, x + w, y + h, {80, 80, 110});
    return;
  }
  for (i32 row = 0; row < h; ++row)
    for (i32 col = 0; col < w; ++col) {
      const u8* p = &rgba[(size_t(row * ph / h) * pw + size_t(col * pw / w)) * 4];
      c.Set(x + col, y + row, {p[0], p[1], p[2], 255});
    }
}

Canvas StartMenu(const fs::path& out, int lit) {
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, kH, {40, 30, 70}, {120, 70, 90});
  c.CentredText(400, 8, "物語のはじまりを、えらんでください", 22, {240, 225, 245});
  for (int i = 0; i < 3; ++i) {
    const Box& b = kStartPanels[i];
    const bool on = i == lit;
    c.RoundRect(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, 14,
                on ? Rgba{70, 50, 90, 255} : Rgba{30, 24, 52, 255}, on ? 3 : 2,
                on ? Rgba{255, 210, 150, 255} : Rgba{170, 160, 220, 255});
    Miniature(c, out / kOpenings[i].background, b.left + 12, b.top + 14, 216, 162);
    c.CentredText((b.left + b.right) / 2, b.top + 196, kOpenings[i].title, 30,
                  on ? Rgba{255, 240, 200} : Rgba{235, 230, 250});
    c.FillRect(b.left + 30, b.top + 240, b.right - 30, b.top + 242, {200, 190, 240, 160});
    for (int line = 0; line < 3; ++line)
      c.CentredText((b.left + b.right) / 2, b.top + 262 + 34 * line, kOpenings[i].lines[line], 22, {220, 215, 235});
    c.CentredText((b.left + b.right) / 2, b.top + 412, std::to_string(i + 1).c_str(), 28,
                  on ? Rgba{255, 210, 150} : Rgba{150, 140, 200});
  }
  const bool back = lit == 3;
  c.RoundRect(kStartBack.left + 2, kStartBack.top + 6, kStartBack.right - 2, kStartBack.bottom - 6, 10,
              back ? Rgba{230, 140, 60, 240} : Rgba{40, 50, 90, 230}, 1.5, {255, 255, 255, 160});
  c.CentredText((kStartBack.left + kStartBack.right) / 2, kStartBack.top + 15, "もどる", 24, {255, 255, 255});
  return c;
}

// Between the main and the start menu.
Canvas StartBackdrop() {
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, kH, {60, 36, 80}, {160, 90, 100});
  c.Disc(180, 420, 220, {255, 200, 170, 30});
  c.Disc(640, 160, 180, {200, 180, 255, 30});
  c.CentredText(400, 280, "― 物語のはじまり ―", 34, {250, 236, 240});
  return c;
}

}  // namespace

bool WriteTitlePictures(const fs::path& out) {
  const Canvas sky = TitleSky();
  bool ok = Save(StartBackdrop(), out / "sys/09.png");
  ok &= Save(Backdrop(sky, -1), out / "sys/15.png");
  ok &= Save(StartMenu(out, -1), out / "sys/17.png");

  // The parts sheet: the panel at (0, 0), the lit items in their columns.
  Canvas sheet(kSheetW, kSheetH, {0, 0, 0, 255});
  const Canvas panel = ExtrasPanel(sky, -1);
  sheet.Paste(panel, {0, 0, panel.width(), panel.height()}, 0, 0);
  for (int i = 0; i < 5; ++i) {
    sheet.Paste(Backdrop(sky, i), kMainItems[i], kLitMainX, 56 * i);
    sheet.Paste(ExtrasPanel(sky, i), kExtrasItems[i], kLitExtrasX, 56 * i);
  }
  for (int i = 0; i < 3; ++i) sheet.Paste(StartMenu(out, i), kStartPanels[i], 240 * i, 280);
  sheet.Paste(StartMenu(out, 3), kStartBack, kLitStartBack.left, kLitStartBack.top);
  ok &= Save(sheet, out / "sys/16.png");
  return ok;
}

}  // namespace demo
