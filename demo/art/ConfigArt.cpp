#include "ConfigArt.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "Canvas.h"

namespace fs = std::filesystem;

namespace demo {

namespace {

constexpr i32 kW = 800, kH = 600;
constexpr i32 kSheetW = 648, kSheetH = 384;

struct Box {
  i32 left, top, right, bottom;
  i32 Width() const { return right - left; }
  i32 Height() const { return bottom - top; }
};

// A button of a page: where the screen finds it, its hover cell on the sheet
// (the set cell lies `drop` rows below it) and its word.
struct Button {
  Box place;
  Box hover;
  const char* label;
};

enum class Look { Plain, Hover, Set };

// Page 0, items 0..28 (the slider, item 26, has no cell).
const Button kPage0[] = {
    {{402, 8, 570, 40}, {0, 0, 168, 32}, "サウンド設定へ"},
    {{180, 100, 244, 124}, {0, 32, 64, 56}, "通常"},
    {{276, 100, 372, 124}, {64, 32, 160, 56}, "全画面"},
    {{180, 188, 220, 212}, {160, 32, 200, 56}, "あり"},
    {{276, 188, 316, 212}, {200, 32, 240, 56}, "なし"},
    {{180, 276, 308, 300}, {240, 32, 368, 56}, "メニューを開く"},
    {{180, 308, 300, 332}, {368, 32, 488, 56}, "スキップ開始"},
    {{180, 340, 340, 364}, {488, 32, 648, 56}, "ウィンドウを消す"},
    {{180, 428, 220, 452}, {0, 56, 40, 80}, "動く"},
    {{276, 428, 316, 452}, {40, 56, 80, 80}, "固定"},
    {{180, 516, 220, 540}, {80, 56, 120, 80}, "切る"},
    {{276, 516, 316, 540}, {120, 56, 160, 80}, "残す"},
    {{564, 100, 612, 124}, {160, 56, 208, 80}, "遅い"},
    {{628, 100, 676, 124}, {208, 56, 256, 80}, "普通"},
    {{692, 100, 740, 124}, {256, 56, 304, 80}, "速い"},
    {{564, 188, 644, 212}, {304, 56, 384, 80}, "既読のみ"},
    {{660, 188, 764, 212}, {384, 56, 488, 80}, "すべて"},
    {{564, 220, 612, 244}, {488, 56, 536, 80}, "続行"},
    {{660, 220, 708, 244}, {536, 56, 584, 80}, "停止"},
    {{500, 308, 548, 332}, {0, 80, 48, 104}, "遅い"},
    {{564, 308, 612, 332}, {48, 80, 96, 104}, "普通"},
    {{628, 308, 676, 332}, {96, 80, 144, 104}, "速い"},
    {{692, 308, 756, 332}, {144, 80, 208, 104}, "最速"},
    {{564, 340, 612, 364}, {208, 80, 256, 104}, "続行"},
    {{660, 340, 708, 364}, {256, 80, 304, 104}, "停止"},
    {{692, 428, 740, 452}, {304, 80, 352, 104}, "変更"},
    {{316, 560, 484, 592}, {336, 0, 504, 32}, "初期設定に戻す"},
    {{656, 560, 792, 592}, {504, 0, 640, 32}, "閉じる"},
};

// The captions of page 0's groups.
struct Caption {
  i32 x, y;
  const char* text;
};
const Caption kPage0Captions[] = {
    {60, 64, "画面モード"},     {60, 152, "画面効果"},          {60, 240, "右クリック"},
    {60, 392, "クイックバー"},  {60, 480, "次へ進むと音声を"},  {444, 64, "文字の速さ"},
    {444, 152, "スキップ"},     {444, 224, "選択肢の後も"},     {444, 272, "オートプレイの速さ"},
    {444, 344, "選択肢の後も"}, {444, 392, "メッセージの書体"}, {444, 458, "ウィンドウの濃さ"},
};

constexpr Box kNameBox{424, 424, 680, 448};
constexpr Box kOpacitySlider{472, 520, 712, 536};
constexpr Box kOpacityPreview{569, 481, 711, 511};

const char* const kChannels[4] = {"全体の音量", "音楽", "効果音", "音声"};
const char* const kCharacters[7] = {"ミナ", "ソラ", "ハル", "ユキ", "レン", "カイ", "ナギ"};
const Rgba kCharacterColours[7] = {{230, 120, 150}, {90, 130, 220},  {90, 170, 100}, {170, 190, 230},
                                   {210, 150, 60},  {140, 100, 190}, {60, 170, 170}};

// Page 1's buttons: the channel switches, the character switches, the reset
// of every voice, the page tab, restore and close.
std::vector<Button> Page1Buttons() {
  std::vector<Button> b;
  b.push_back({{230, 8, 398, 40}, {168, 0, 336, 32}, "画面・文字設定へ"});
  for (i32 j = 0; j < 4; ++j) {
    b.push_back({{292, 68 + 88 * j, 332, 92 + 88 * j}, {88 * j, 176, 88 * j + 40, 200}, "ON"});
    b.push_back({{340, 68 + 88 * j, 388, 92 + 88 * j}, {88 * j + 40, 176, 88 * j + 88, 200}, "OFF"});
  }
  for (i32 k = 0; k < 7; ++k) {
    b.push_back({{668, 108 + 64 * k, 708, 132 + 64 * k}, {88 * k, 200, 88 * k + 40, 224}, "ON"});
    b.push_back({{716, 108 + 64 * k, 764, 132 + 64 * k}, {88 * k + 40, 200, 88 * k + 88, 224}, "OFF"});
  }
  b.push_back({{632, 64, 768, 96}, {352, 168, 488, 200}, "全員を標準に"});
  b.push_back({{316, 560, 484, 592}, {336, 0, 504, 32}, "初期設定に戻す"});
  b.push_back({{656, 560, 792, 592}, {504, 0, 640, 32}, "閉じる"});
  return b;
}

bool Save(const Canvas& c, const fs::path& path, bool alpha) {
  if (c.WritePng(path.string(), alpha)) return true;
  std::fprintf(stderr, "demo_art: cannot write %s\n", path.string().c_str());
  return false;
}

void Paste(Canvas& dst, const Canvas& src, const Box& from, i32 x, i32 y) {
  for (i32 row = 0; row < from.Height(); ++row)
    for (i32 col = 0; col < from.Width(); ++col) dst.Set(x + col, y + row, src.At(from.left + col, from.top + row));
}

// Every button's word is drawn at this one size; the words are chosen short
// enough to fit their boxes at it (the narrowest, 40 pixels, holds two
// full-width characters).
constexpr i32 kLabelSize = 16;

void DrawButton(Canvas& c, const Button& b, Look look) {
  const Box& p = b.place;
  const Rgba fill = look == Look::Set ? Rgba{250, 170, 90, 255} : Rgba{44, 52, 96, 255};
  const Rgba edge = look == Look::Hover ? Rgba{255, 250, 200, 255} : Rgba{170, 180, 240, 255};
  c.RoundRect(p.left + 1, p.top + 1, p.right - 1, p.bottom - 1, 6, fill, look == Look::Hover ? 2.5 : 1.2, edge);
  if (look == Look::Hover) c.RoundRect(p.left + 3, p.top + 3, p.right - 3, p.bottom - 3, 5, {255, 255, 210, 70});
  const i32 y = p.top + (p.Height() - kLabelSize) / 2;
  c.CentredText((p.left + p.right) / 2, y, b.label, kLabelSize,
                look == Look::Set ? Rgba{60, 30, 10} : Rgba{235, 235, 255});
}

void Backdrop(Canvas& c, i32 headingX, const char* heading) {
  c.VerticalGradient(0, kH, {26, 30, 64}, {70, 56, 100});
  c.FillRect(0, 0, kW, 48, {16, 18, 44});
  c.Text(headingX, 10, heading, 26, {255, 240, 250});
  c.FillRect(0, 548, kW, kH, {16, 18, 44});
}

void SliderTrack(Canvas& c, const Box& s) {
  c.RoundRect(s.left - 3, s.top - 3, s.right + 3, s.bottom + 3, 4, {12, 14, 30, 255}, 1, {120, 130, 190, 255});
  for (i32 x = s.left; x <= s.right; x += 40) c.FillRect(x, s.bottom + 4, x + 1, s.bottom + 8, {150, 160, 210});
}

Canvas Page0(Look look) {
  Canvas c(kW, kH, {0, 0, 0, 255});
  Backdrop(c, 20, "環境設定 ― 画面と文字");
  for (const Caption& cap : kPage0Captions) c.Text(cap.x, cap.y, cap.text, 20, {230, 220, 250});
  for (const Button& b : kPage0) DrawButton(c, b, look);
  // The name box (the screen writes the face's name into it) and the
  // opacity row: the slider's track and a piece of message window whose
  // frame the level darkens.
  c.FillRect(kNameBox.left, kNameBox.top, kNameBox.right, kNameBox.bottom, {10, 12, 28});
  c.RoundRect(kNameBox.left - 2, kNameBox.top - 2, kNameBox.right + 2, kNameBox.bottom + 2, 3, {0, 0, 0, 0}, 1,
              {140, 150, 210, 255});
  SliderTrack(c, kOpacitySlider);
  // The ends' words beside the track: below it the footer begins.
  c.Text(kOpacitySlider.left - 40, kOpacitySlider.top, "薄い", 16, {200, 200, 230});
  c.Text(kOpacitySlider.right + 8, kOpacitySlider.top, "濃い", 16, {200, 200, 230});
  for (i32 y = kOpacityPreview.top; y < kOpacityPreview.bottom; ++y)
    c.FillRect(kOpacityPreview.left, y, kOpacityPreview.right, y + 1,
               Mix({255, 200, 170}, {230, 150, 160}, double(y - kOpacityPreview.top) / kOpacityPreview.Height()));
  c.Text(kOpacityPreview.left + 8, kOpacityPreview.top + 6, "見本の文章です", 18, {255, 255, 255});
  return c;
}

Canvas Page1(Look look) {
  Canvas c(kW, kH, {0, 0, 0, 255});
  Backdrop(c, 424, "環境設定 ― サウンド");
  for (i32 j = 0; j < 4; ++j) {
    c.Text(88, 68 + 88 * j, kChannels[j], 22, {230, 220, 250});
    SliderTrack(c, {88, 104 + 88 * j, 328, 120 + 88 * j});
  }
  c.Text(424, 68, "キャラクターの声", 20, {230, 220, 250});
  for (i32 k = 0; k < 7; ++k) {
    // The panel's place shows the voice switched off; the sheet holds its
    // coloured card for a voice that is on.
    c.RoundRect(425, 97 + 64 * k, 543, 151 + 64 * k, 8, {50, 50, 70, 255}, 1, {110, 110, 140, 255});
    c.CentredText(484, 112 + 64 * k, kCharacters[k], 22, {130, 130, 150});
    c.Text(560, 112 + 64 * k, "声", 18, {220, 215, 240});
    SliderTrack(c, {560, 140 + 64 * k, 760, 148 + 64 * k});
  }
  for (const Button& b : Page1Buttons()) DrawButton(c, b, look);
  return c;
}

// A bar of `steps` blocks of 8 pixels, its alpha shaping each block.
void Bar(Canvas& sheet, i32 top, i32 height, i32 steps, Rgba from, Rgba to) {
  for (i32 s = 0; s < steps; ++s) {
    const Rgba colour = Mix(from, to, double(s) / (steps - 1));
    for (i32 y = 0; y < height; ++y)
      for (i32 x = 0; x < 8; ++x) {
        const bool edge = x == 7 || y == 0 || y == height - 1;
        sheet.Set(352 + 8 * s + x, top + y, {colour.r, colour.g, colour.b, u8(edge ? 60 : 255)});
      }
  }
}

Canvas PartsSheet() {
  Canvas sheet(kSheetW, kSheetH, {0, 0, 0, 255});
  const Canvas hover0 = Page0(Look::Hover), set0 = Page0(Look::Set);
  // Only the setting buttons (items 1..24) have set cells.
  for (size_t i = 0; i < std::size(kPage0); ++i) {
    if (i >= 1 && i <= 24) Paste(sheet, set0, kPage0[i].place, kPage0[i].hover.left, kPage0[i].hover.top + 72);
    Paste(sheet, hover0, kPage0[i].place, kPage0[i].hover.left, kPage0[i].hover.top);
  }
  const Canvas hover1 = Page1(Look::Hover), set1 = Page1(Look::Set);
  for (const Button& b : Page1Buttons()) {
    // Only the switches (hover cells in rows 176..224) have set cells.
    if (b.hover.top >= 176) Paste(sheet, set1, b.place, b.hover.left, b.hover.top + 48);
    Paste(sheet, hover1, b.place, b.hover.left, b.hover.top);
  }
  Bar(sheet, 80, 16, 30, {120, 200, 255}, {255, 160, 220});   // opacity and channels, on
  Bar(sheet, 96, 8, 25, {140, 240, 170}, {250, 240, 120});    // character voices, on
  Bar(sheet, 224, 16, 30, {110, 110, 130}, {150, 150, 170});  // channels, off
  Bar(sheet, 240, 8, 25, {110, 110, 130}, {150, 150, 170});   // character voices, off
  for (i32 k = 0; k < 7; ++k) {
    const i32 x = 120 * (k % 4), y = 272 + 56 * (k / 4);
    sheet.FillRect(x, y, x + 120, y + 56, {40, 36, 70});
    sheet.RoundRect(x + 1, y + 1, x + 119, y + 55, 8, kCharacterColours[k], 1.5, {255, 255, 255, 220});
    sheet.CentredText(x + 60, y + 16, kCharacters[k], 22, {255, 255, 255});
  }
  return sheet;
}

}  // namespace

bool WriteConfigPictures(const fs::path& out) {
  bool ok = Save(Page0(Look::Plain), out / "sys/25.png", false);
  ok &= Save(Page1(Look::Plain), out / "sys/26.png", false);
  ok &= Save(PartsSheet(), out / "sys/28.png", true);
  return ok;
}

}  // namespace demo
