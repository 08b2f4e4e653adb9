// The right-click menu's sheet: the panel at the top (448 x 232), then one row
// of 136 x 32 cells a button from y = 256 (plain, lit, greyed from the left),
// and the scene-selection button's row at y = 608. The lit cells are copied
// without their alpha, so they carry the panel's colour behind the button.
#include "PopupArt.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Canvas.h"

namespace demo {
namespace {

constexpr int kPanelWidth = 448, kPanelHeight = 232, kCellWidth = 136, kCellHeight = 32;
constexpr int kRowsTop = 256, kSceneSelectTop = 608;
constexpr Rgba kPanelBody{22, 28, 64, 255};
constexpr Rgba kPanelLine{160, 175, 240, 255};

// The labels of buttons 0..10, then the scene selection's.
const char* const kLabels[12] = {"オート",  "スキップ", "バックログ", "ウィンドウ消去", "セーブ",     "ロード",
                                 "Qセーブ", "Qロード",  "環境設定",   "タイトルへ",     "ゲーム終了", "シーン選択へ"};

void Label(Canvas& c, double cx, int top, const std::string& text, Rgba colour) {
  int height = 20;
  while (height > 12 && Canvas::TextWidth(text, height) > kCellWidth - 12) --height;
  c.CentredText(int(cx), top + (kCellHeight - height) / 2, text, height, colour);
}

void Panel(Canvas& c) {
  c.RoundRect(0, 0, kPanelWidth, kPanelHeight, 16, kPanelBody, 3, kPanelLine);
  // The two groups on the left carry a caption; a line sets off the bottom row.
  const Rgba caption{150, 165, 220};
  c.CentredText(46, 42, "プレイ", 18, caption);
  c.CentredText(46, 126, "データ", 18, caption);
  c.FillRect(16, 92, kPanelWidth - 16, 93, {90, 100, 160});
  c.FillRect(16, 176, kPanelWidth - 16, 177, {90, 100, 160});
}

// One form of a button: 0 plain, 1 lit, 2 greyed.
void Button(Canvas& c, int row, int form, const char* label) {
  const double x0 = form * kCellWidth, y0 = row;
  if (form == 1) c.FillRect(int(x0), int(y0), int(x0) + kCellWidth, int(y0) + kCellHeight, kPanelBody);
  const Rgba bodies[3] = {{45, 60, 120, 235}, {235, 150, 70, 255}, {55, 55, 60, 200}};
  const Rgba lines[3] = {{200, 210, 255, 200}, {255, 240, 200, 255}, {110, 110, 115, 200}};
  const Rgba texts[3] = {{255, 255, 255}, {255, 255, 240}, {140, 140, 140}};
  c.RoundRect(x0 + 1, y0 + 1, x0 + kCellWidth - 1, y0 + kCellHeight - 1, 9, bodies[form], 1.5, lines[form]);
  Label(c, x0 + kCellWidth / 2.0, int(y0), label, texts[form]);
}

}  // namespace

bool WritePopupPictures(const std::filesystem::path& out) {
  std::filesystem::create_directories(out / "sys");
  Canvas c(kPanelWidth, kSceneSelectTop + kCellHeight);
  Panel(c);
  for (int i = 0; i < 11; ++i) {
    const int forms = i >= 4 && i <= 7 ? 3 : 2;  // only save and load can be greyed
    for (int form = 0; form < forms; ++form) Button(c, kRowsTop + kCellHeight * i, form, kLabels[i]);
  }
  for (int form = 0; form < 2; ++form) Button(c, kSceneSelectTop, form, kLabels[11]);
  const std::string path = (out / "sys/08.png").string();
  if (c.WritePng(path, true)) return true;
  std::fprintf(stderr, "demo_art: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace demo
