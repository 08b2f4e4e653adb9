#include "DialogArt.h"

#include "Canvas.h"

namespace demo {
namespace {

constexpr Rgba kPanel{24, 32, 70, 235};
constexpr Rgba kEdge{190, 200, 255, 230};
constexpr Rgba kText{255, 255, 255};
constexpr Rgba kButton{44, 56, 110, 255};
constexpr Rgba kLit{230, 140, 60, 255};

// A panel at (x, y) with its question centred above the button row.
void Panel(Canvas* c, i32 x, i32 y, const char* question) {
  c->RoundRect(x + 1, y + 1, x + 287, y + 127, 12, kPanel, 2, kEdge);
  if (question) c->CentredText(x + 144, y + 28, question, 20, kText);
}

// Every button's word at one size, small enough that the longest
// (キャンセル) keeps a margin inside its button.
constexpr i32 kLabelSize = 16;

// A 104x32 button, copied opaque onto the panel: its corners carry the panel's colour.
void Button(Canvas* c, i32 x, i32 y, const char* label, bool lit) {
  c->FillRect(x, y, x + 104, y + 32, {kPanel.r, kPanel.g, kPanel.b, 255});
  c->RoundRect(x + 2, y + 2, x + 102, y + 30, 8, lit ? kLit : kButton, 1.5, {255, 255, 255, lit ? 230 : 140});
  c->CentredText(x + 52, y + (32 - kLabelSize) / 2, label, kLabelSize, kText);
}

Canvas ConfirmSheet() {
  Canvas c(576, 544);
  Button(&c, 0, 0, "はい", false);
  Button(&c, 104, 0, "いいえ", false);
  Button(&c, 208, 0, "はい", true);
  Button(&c, 312, 0, "いいえ", true);
  // Cell of question k: column k mod 2, row k div 2, below the buttons; 3 asks nothing.
  const char* const kQuestions[7] = {
      "ゲームを終了しますか？",       "タイトルに戻りますか？",   "設定を初期状態に戻しますか？", nullptr,
      "上書きしてもよろしいですか？", "クイックロードしますか？", "クイックセーブしますか？"};
  for (int k = 0; k < 7; ++k)
    if (kQuestions[k]) Panel(&c, (k % 2) * 288, (k / 2) * 128 + 32, kQuestions[k]);
  return c;
}

Canvas FontSheet() {
  Canvas c(288, 192);
  Panel(&c, 0, 0, nullptr);
  c.CentredText(144, 12, "メッセージのフォント", 20, kText);
  Button(&c, 0, 128, "OK", false);
  Button(&c, 104, 128, "OK", true);
  Button(&c, 0, 160, "キャンセル", false);
  Button(&c, 104, 160, "キャンセル", true);
  return c;
}

}  // namespace

bool WriteDialogPictures(const std::filesystem::path& out) {
  return ConfirmSheet().WritePng((out / "sys/11.png").string(), true) == 1 &&
         FontSheet().WritePng((out / "sys/12.png").string(), true) == 1;
}

}  // namespace demo
