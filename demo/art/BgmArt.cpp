// Each form on the sheet is cut from a page drawn with that one button in
// that form, so the sheet's cells carry the page's background behind the
// button, as the room copies them opaque.
#include "BgmArt.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Canvas.h"

namespace fs = std::filesystem;

namespace demo {
namespace {

constexpr i32 kW = 800, kH = 600;

constexpr int kGroups = 6;
// The rows of kTrackNames hold up to five names, and the places past a group's count are null
// pointers, so a loop over tracks must stop at kTrackCounts[g].
const int kTrackCounts[kGroups] = {4, 3, 5, 4, 5, 5};
const char* const kGroupNames[kGroups] = {"朝のうた", "午後のうた", "夕暮れのうた",
                                          "夜のうた", "海のうた",   "特別なうた"};
const char* const kTrackNames[kGroups][5] = {
    {"目覚めの鐘", "窓辺の光", "小道を行く", "約束の朝"},
    {"午後の手紙", "うたた寝", "紅茶の時間"},
    {"丘の上で", "帰り道", "茜色の空", "影ふみ", "一番星"},
    {"星の降る夜", "月明かり", "静かな部屋", "夢のほとり"},
    {"波の音", "潮風", "白い灯台", "貝がらの歌", "水平線"},
    {"はじまりの歌", "ミナのテーマ", "ソラのテーマ", "祈り", "おわりの歌"},
};

// Where the room looks for its buttons (frame coordinates).
Box GroupBox(int k) { return {16, 26 + 84 * k, 398, 102 + 84 * k}; }
// Groups 0 to 4 step by 48, so t = 2 spans 136 to 176. Group 5 has narrower rows and a gap from
// 224 to 280, where Page writes a caption. Every row is 40 high, which Row and the sheet's
// 40-pixel step rely on.
Box RowBox(int g, int t) {
  if (g == 5) {
    const Box rows[5] = {
        {416, 88, 584, 128}, {416, 136, 584, 176}, {416, 184, 584, 224}, {416, 280, 528, 320}, {416, 328, 528, 368}};
    return rows[t];
  }
  return {416, 40 + 48 * t, 712, 80 + 48 * t};
}
const Box kTransport[4] = {{232, 552, 272, 592}, {276, 552, 316, 592}, {320, 552, 360, 592}, {364, 552, 404, 592}};
const Box kReturn{656, 560, 792, 592};
const Box kSlider{416, 568, 616, 576};

// Where the sheet holds the forms.
const i32 kRowFirst[5] = {0, 160, 280, 480, 640};
// The row cells fix this size. kRowFirst is a running sum of the track counts times 40: 4 tracks
// give 160, 3 more give 280, and the last group there ends at 640 + 5 * 40 = 840. The right column
// starts at 680 and its rows are 296 wide, which makes 976.
constexpr i32 kSheetW = 976, kSheetH = 840;

// The values index the colour arrays in GroupButton and Transport, so their order must match those
// arrays.
enum Form { kPlain, kLit, kMarked };

const Rgba kText{235, 232, 250}, kLitText{255, 246, 215};

Canvas Background() {
  Canvas c(kW, kH, {0, 0, 0, 255});
  c.VerticalGradient(0, kH, {20, 22, 58}, {58, 36, 84});
  c.Disc(660, 470, 200, {255, 190, 220, 18});
  c.Disc(120, 560, 140, {180, 200, 255, 16});
  return c;
}

// Draws at the button's place on the page, not on the sheet; the shape stays two pixels inside its
// box, so the background shows around it.
void GroupButton(Canvas& c, int k, Form form) {
  const Box b = GroupBox(k);
  const Rgba body[3] = {{34, 38, 92, 230}, {232, 150, 80, 240}, {90, 70, 150, 240}};
  const Rgba line[3] = {{150, 160, 235, 220}, {255, 235, 190, 255}, {255, 220, 160, 255}};
  c.RoundRect(b.left + 2, b.top + 2, b.right - 2, b.bottom - 2, 14, body[form], 2, line[form]);
  const std::string number = "第" + std::to_string(k + 1) + "集";
  c.Text(b.left + 20, b.top + 24, number, 24, form == kPlain ? Rgba{170, 175, 230} : kLitText);
  c.Text(b.left + 110, b.top + 22, kGroupNames[k], 28, form == kPlain ? kText : kLitText);
}

void Row(Canvas& c, int g, int t, Form form) {
  const Box b = RowBox(g, t);
  if (form != kPlain) {
    const Rgba body = form == kLit ? Rgba{232, 150, 80, 220} : Rgba{80, 170, 150, 220};
    c.RoundRect(b.left + 1, b.top + 3, b.right - 1, b.bottom - 3, 8, body, 1.5, {255, 240, 210, 230});
  } else {
    c.FillRect(b.left + 8, b.bottom - 4, b.right - 8, b.bottom - 3, {120, 120, 190, 160});
  }
  char number[12];
  std::snprintf(number, sizeof number, "%02d", t + 1);
  const Rgba colour = form == kPlain ? kText : kLitText;
  c.Text(b.left + 10, b.top + 10, form == kMarked ? "♪" : number, 20, colour);
  // Long names shrink a pixel at a time until they fit beside the number; a row 296 wide leaves
  // 246, one 112 wide leaves 62. The loop ends at 12 even if the name is still too wide.
  i32 size = 20;
  while (size > 12 && Canvas::TextWidth(kTrackNames[g][t], size) > b.right - b.left - 50) --size;
  c.Text(b.left + 44, b.top + (40 - size) / 2, kTrackNames[g][t], size, colour);
}

// Previous, play, stop and next; the play button also in its playing form.
void Transport(Canvas& c, int i, Form form) {
  const Box b = kTransport[i];
  const double cx = (b.left + b.right) / 2.0, cy = (b.top + b.bottom) / 2.0;
  const Rgba body[3] = {{40, 46, 110, 240}, {232, 150, 80, 250}, {70, 170, 120, 250}};
  c.Disc(cx, cy, 19, {200, 205, 255, 220});
  c.Disc(cx, cy, 17, body[form]);
  const Rgba mark{255, 255, 255};
  switch (i) {
    case 0:
      // Both triangles point left, the second one's tip touching the first one's base; the default
      // case mirrors them.
      c.Polygon({cx - 10, cy, cx, cy - 7, cx, cy + 7}, mark);
      c.Polygon({cx, cy, cx + 10, cy - 7, cx + 10, cy + 7}, mark);
      break;
    case 1:
      c.Polygon({cx - 6, cy - 9, cx + 10, cy, cx - 6, cy + 9}, mark);
      break;
    case 2:
      c.FillRect(i32(cx) - 7, i32(cy) - 7, i32(cx) + 7, i32(cy) + 7, mark);
      break;
    default:
      c.Polygon({cx + 10, cy, cx, cy - 7, cx, cy + 7}, mark);
      c.Polygon({cx, cy, cx - 10, cy - 7, cx - 10, cy + 7}, mark);
      break;
  }
}

void ReturnButton(Canvas& c, Form form) {
  const Box& b = kReturn;
  c.RoundRect(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1, 9,
              form == kPlain ? Rgba{40, 50, 110, 235} : Rgba{232, 150, 80, 250}, 1.5, {220, 225, 255, 220});
  c.CentredText((b.left + b.right) / 2, b.top + 5, "もどる", 22, form == kPlain ? kText : kLitText);
}

Canvas Page(const Canvas& background, int g) {
  Canvas c = background;
  c.Text(416, 8, kGroupNames[g], 22, {250, 220, 235});
  c.Text(560, 10, "ミュージックルーム", 18, {190, 185, 230});
  for (int k = 0; k < kGroups; ++k) GroupButton(c, k, k == g ? kMarked : kPlain);
  for (int t = 0; t < kTrackCounts[g]; ++t) Row(c, g, t, kPlain);
  if (g == 5) c.Text(430, 240, "― うた ―", 20, {190, 185, 230});
  for (int i = 0; i < 4; ++i) Transport(c, i, kPlain);
  c.Text(416, 546, "ボリューム", 16, {190, 185, 230});
  c.FillRect(kSlider.left, kSlider.top, kSlider.right, kSlider.bottom, {12, 12, 30});
  c.FillRect(kSlider.left, kSlider.bottom, kSlider.right, kSlider.bottom + 1, {150, 160, 235});
  ReturnButton(c, kPlain);
  return c;
}

bool Save(const Canvas& c, const fs::path& path) {
  if (c.WritePng(path.string(), true)) return true;
  std::fprintf(stderr, "demo_art: cannot write %s\n", path.string().c_str());
  return false;
}

}  // namespace

bool WriteBgmRoomPictures(const fs::path& out) {
  fs::create_directories(out / "sys");
  const Canvas background = Background();
  bool ok = true;
  for (int g = 0; g < kGroups; ++g) {
    char name[16];
    std::snprintf(name, sizeof name, "sys/%02d.png", 19 + g);
    // &= still calls Save after an earlier failure, so one bad page does not keep the others from
    // being written.
    ok &= Save(Page(background, g), out / name);
  }

  Canvas sheet(kSheetW, kSheetH, {0, 0, 0, 255});
  // One form drawn over the bare background, cut out at the sheet's place.
  auto cut = [&](const Box& box, i32 x, i32 y, auto draw) {
    // A fresh copy per cell keeps buttons drawn earlier out of this one. The box is in page
    // coordinates, so the cell gets the very piece of background that lies behind the button
    // there.
    Canvas c = background;
    draw(c);
    sheet.Paste(c, box, x, y);
  };
  // The cells are 382 by 76 at a step of 80: the last ends at 476, above the transport row at 480,
  // and all stay left of the track rows at 384.
  for (int k = 0; k < kGroups; ++k) cut(GroupBox(k), 0, 80 * k, [k](Canvas& c) { GroupButton(c, k, kLit); });
  for (int i = 0; i < 4; ++i) cut(kTransport[i], 40 * i, 480, [i](Canvas& c) { Transport(c, i, kLit); });
  cut(kTransport[1], 160, 480, [](Canvas& c) { Transport(c, 1, kMarked); });
  cut(kReturn, 0, 520, [](Canvas& c) { ReturnButton(c, kLit); });
  // The volume bar: a band from blue to pink, opaque (the room draws it through
  // the sheet's alpha mask).
  for (i32 x = 0; x < 200; ++x)
    for (i32 y = 0; y < 8; ++y) sheet.Set(x, 552 + y, Mix({90, 150, 255}, {255, 140, 190}, x / 199.0));
  for (int g = 0; g < kGroups; ++g) {
    for (int t = 0; t < kTrackCounts[g]; ++t) {
      const Box box = RowBox(g, t);
      // Group 5 fits in the free lower left, from 576 down, with its two forms side by side at 0
      // and 168, the width of its widest row. The other groups use the right columns; group 2,
      // track 1 lands at 280 + 40 = 320.
      const i32 top = g == 5 ? 576 + 40 * t : kRowFirst[g] + 40 * t;
      const i32 litX = g == 5 ? 0 : 384, markedX = g == 5 ? 168 : 680;
      cut(box, litX, top, [g, t](Canvas& c) { Row(c, g, t, kLit); });
      cut(box, markedX, top, [g, t](Canvas& c) { Row(c, g, t, kMarked); });
    }
  }
  ok &= Save(sheet, out / "sys/18.png");
  return ok;
}

}  // namespace demo
