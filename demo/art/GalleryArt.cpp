/*
 * Draws the gallery's full-size event pictures, its two CG pages, its two scene pages and a sheet
 * of parts to lay over them. One routine, DrawEvent, paints both the large pictures and the
 * thumbnails, scaled by width, so a thumbnail resembles the picture it stands for. Which pictures
 * exist comes from the gallery's catalogue, and most positions come from its layout functions, so
 * the art follows the tables the gallery code provides.
 */
#include "GalleryArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Canvas.h"
#include "extras/Gallery.h"
#include "extras/GalleryTables.h"

namespace fs = std::filesystem;

namespace demo {

namespace {

constexpr i32 kW = 800, kH = 600;

bool Save(const Canvas& c, const fs::path& path, bool alpha) {
  if (c.WritePng(path.string(), alpha)) return true;
  std::fprintf(stderr, "demo_art: cannot write %s\n", path.string().c_str());
  return false;
}

// A colour of the hue wheel (0..1).
Rgba Hue(double h, double light) {
  auto channel = [&](double offset) {
    // Three cosines a third of a turn apart, each lifted to 0..1. Hues repeat after 1, so callers
    // may pass sums above it. Hue 0 at light 1 gives {255, 64, 64}.
    const double v = 0.5 + 0.5 * std::cos(2 * M_PI * (h + offset));
    return u8(std::lround(std::clamp(v * light * 255, 0.0, 255.0)));
  };
  return {channel(0), channel(-1.0 / 3), channel(1.0 / 3)};
}

// Event picture n drawn into a w x h canvas at (x0, y0): a sky in the hue of
// its group, hills, a sun that moves along the group, and its number.
void DrawEvent(Canvas& c, i32 x0, i32 y0, i32 w, i32 h, i32 n, i32 groupHue, i32 step) {
  // Positions below are in 800-wide units; s shrinks them to the thumbnail's width.
  const double s = w / double(kW);
  const double hue = groupHue / 20.0;
  for (i32 y = 0; y < h; ++y) {
    const Rgba row = Mix(Hue(hue, 0.95), Hue(hue + 0.15, 0.45), y / double(h));
    for (i32 x = 0; x < w; ++x) c.Set(x0 + x, y0 + y, row);
  }
  // The sun steps through 7 columns and 3 heights: step 8 puts it at (210, 180) before scaling.
  c.Disc(x0 + (120 + 90 * (step % 7)) * s, y0 + (140 + 20 * (step % 3)) * s, 60 * s, {255, 240, 200, 230});
  for (i32 x = 0; x < w; ++x) {
    // x / s turns a thumbnail column back into a full-size one, so the hills keep their shape at
    // both sizes.
    const double top = (430 - 40 * std::sin(x / s / 120.0 + n)) * s;
    for (i32 y = i32(top); y < h; ++y) c.Set(x0 + x, y0 + y, Mix(Hue(hue + 0.5, 0.5), {20, 20, 30}, (y - top) / h));
  }
  // The label's coordinates are absolute, so it is drawn only at full size, where the canvas
  // origin is (0, 0).
  if (w >= kW) {
    char label[32];
    std::snprintf(label, sizeof label, "CG %03d", n);
    c.RoundRect(520, 500, 780, 580, 12, {0, 0, 0, 140});
    c.CentredText(650, 512, label, 48, {255, 255, 255});
  }
}

// The thumbnails' place in the grid and the sheet's cells come from the
// galleries' own layout.
void Panel(Canvas& c, const Rect& r, Rgba fill, const char* label, i32 height) {
  // The label is centred by its text height, then raised 2 pixels; a null label leaves the bare
  // frame.
  c.RoundRect(r.left, r.top, r.right, r.bottom, 6, fill, 1.5, {255, 255, 255, 180});
  if (label) c.CentredText((r.left + r.right) / 2, (r.top + r.bottom - height) / 2 - 2, label, height, {255, 255, 255});
}

void PageBackground(Canvas& c, Rgba top, Rgba bottom, const char* title) {
  c.VerticalGradient(0, kH, top, bottom);
  c.Text(32, 548, title, 28, {255, 255, 255});
}

void PageButtons(Canvas& c, Rgba fill) {
  // Sheet draws the lit forms with the same labels and sizes; change both together, or the text
  // will shift when a button lights up.
  Panel(c, GalleryItemRect(kGalleryFirstPageButton), fill, "1", 24);
  Panel(c, GalleryItemRect(kGalleryFirstPageButton + 1), fill, "2", 24);
  Panel(c, GalleryItemRect(kGalleryReturnButton), fill, "もどる", 22);
}

Canvas CgPage(i32 page) {
  Canvas c(kW, kH);
  PageBackground(c, {30, 34, 70}, {70, 40, 90}, page == 0 ? "CGモード 1/2" : "CGモード 2/2");
  for (i32 g = 0; g < CgCatalogue::GroupCount(page); ++g) {
    const Rect r = GalleryItemRect(g);
    const CgEntry* first = CgCatalogue::Entry(page, g, 0);
    // The same hue as the group's full pictures, and step 0 to match its first one.
    DrawEvent(c, r.left, r.top, r.right - r.left, r.bottom - r.top, first->picture, page * 12 + g, 0);
    // The slash between the two counters, whose digits the gallery draws.
    c.Text(108 + 192 * (g & 3), 152 + 152 * (g >> 2), "/", 18, {255, 255, 255});
  }
  PageButtons(c, {40, 50, 90, 230});
  return c;
}

// Indexed by page * 12 + entry, so the scene tables must keep that below 18: page 1, entry 5 is
// the last title.
const char* const kSceneTitles[18] = {"一話 丘の上", "一話 手紙",   "一話 夕暮れ", "一話 鐘",       "一話 三人",
                                      "一話 帰り道", "二話 朝",     "二話 海辺",   "二話 約束",     "二話 雨",
                                      "二話 図書室", "二話 夕立",   "二話 星",     "三話 はじまり", "三話 再会",
                                      "三話 流れ星", "三話 夜明け", "三話 おわり"};

Canvas ScenePage(i32 page) {
  Canvas c(kW, kH);
  PageBackground(c, {20, 50, 60}, {40, 80, 70}, page == 0 ? "シーン回想 1/2" : "シーン回想 2/2");
  for (i32 i = 0; i < SceneTable::EntryCount(page); ++i) {
    const Rect r = GalleryItemRect(i);
    const i32 scene = page * 12 + i;
    // A scene has no catalogue picture here; its number sets the hills, the hue and the sun's
    // place.
    DrawEvent(c, r.left, r.top, r.right - r.left, r.bottom - r.top, scene, scene + 3, scene);
    const Rect caption{r.left, r.bottom + 2, r.right, r.bottom + 26};
    Panel(c, caption, {20, 30, 50, 230}, kSceneTitles[scene], 16);
  }
  PageButtons(c, {30, 70, 80, 230});
  return c;
}

Canvas Sheet() {
  Canvas c(800, 376);
  for (i32 i = 0; i < kGalleryThumbnails; ++i) {
    const Rect r = GalleryPlaceholderCell(i);
    c.FillRect(r.left, r.top, r.right, r.bottom, {36, 36, 48});
    c.RoundRect(r.left + 6, r.top + 6, r.right - 6, r.bottom - 6, 8, {60, 60, 80}, 1.5, {120, 120, 150});
    c.CentredText((r.left + r.right) / 2, r.top + 40, "？", 36, {150, 150, 180});
    const Rect strip = GalleryCaptionStrip(i);
    c.FillRect(strip.left, strip.top, strip.right, strip.bottom, {30, 30, 40});
    c.CentredText((strip.left + strip.right) / 2, strip.top + 3, "- 未開放 -", 16, {140, 140, 160});
  }
  Panel(c, GalleryLitButton(kGalleryFirstPageButton), {230, 140, 60, 255}, "1", 24);
  Panel(c, GalleryLitButton(kGalleryFirstPageButton + 1), {230, 140, 60, 255}, "2", 24);
  Panel(c, GalleryLitButton(kGalleryReturnButton), {230, 140, 60, 255}, "もどる", 22);
  for (i32 d = 0; d < 10; ++d) {
    const Rect r = GalleryDigit(d);
    c.Text(r.left, r.top - 1, std::to_string(d), 16, {255, 255, 255});
  }
  return c;
}

}  // namespace

bool WriteGalleryPictures(const fs::path& out) {
  fs::create_directories(out / "ev");
  fs::create_directories(out / "sys");
  bool ok = true;
  for (i32 p = 0; p < CgCatalogue::PageCount(); ++p)
    for (i32 g = 0; g < CgCatalogue::GroupCount(p); ++g)
      for (i32 i = 0; i < CgCatalogue::CgCount(p, g); ++i) {
        // The file is named after the catalogue's picture number, not the loop position: picture 7
        // goes to ev/07.png. Entries sharing a number would write the same file, and the last
        // would stay.
        const i32 n = CgCatalogue::Entry(p, g, i)->picture;
        Canvas c(kW, kH);
        DrawEvent(c, 0, 0, kW, kH, n, p * 12 + g, i);
        char name[16];
        std::snprintf(name, sizeof name, "ev/%02d.png", n);
        ok &= Save(c, out / name, false);
      }
  ok &= Save(Sheet(), out / "sys/30.png", true);
  // Pages are written one by one, so a third page in the tables would need its own line here and
  // its own title.
  ok &= Save(CgPage(0), out / "sys/31.png", false);
  ok &= Save(CgPage(1), out / "sys/32.png", false);
  ok &= Save(ScenePage(0), out / "sys/33.png", false);
  ok &= Save(ScenePage(1), out / "sys/34.png", false);
  return ok;
}

}  // namespace demo
