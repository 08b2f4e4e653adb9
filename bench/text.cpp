// Text against a frame memcpy: layout and rasterizing of a full three-line
// page of Japanese text in the installed Gothic face, the message window's
// whole page composition (scene, frame, layout, shadow and body passes), and
// one typing frame (a cell copied, the quick bar's composite, presenting).
//
// Glyphs are cached per face, size and code for the life of the process, so
// every iteration after the first measures a warm cache; "cold" measures
// sizes that have never been used (every glyph rendered afresh).
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "GameFolder.h"
#include "SystemPictures.h"
#include "graphics/Graphics.h"
#include "platform/Codepage.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"
#include "text/MessageWindow.h"
#include "text/QuickBar.h"
#include "text/TextCanvas.h"

namespace {

// Three lines of 29 full-width characters: a full page.
std::string PageText() {
  const char* lines[] = {"「おはよう。今日はいい天気ですね。散歩にでも行きましょうか」",
                         "漢字と仮名の混じった文章を、一行に二十九文字ずつ並べてみる。",
                         "メッセージウィンドウの頁を組み立てる時間を測るための文章です"};
  std::string text;
  for (const char* line : lines) {
    std::string sjis = plat::Utf8ToCp932(line);
    text += sjis.substr(0, 29 * 2) + "\\n";
  }
  return text;
}

const std::string& FaceName() {
  static const std::string face = plat::Utf8ToCp932("ＭＳ ゴシック");
  return face;
}

void BM_LayoutPage(benchmark::State& state) {
  TextCanvas canvas;
  FontSpec spec{FaceName().c_str(), 26, 32};
  if (!canvas.Create(nullptr, 780, 160, &spec)) return state.SkipWithError("no font");
  const std::string text = PageText();
  for (auto _ : state) {
    if (!canvas.Layout(text.c_str())) return state.SkipWithError("layout failed");
    benchmark::DoNotOptimize(canvas.coverage.get());
    benchmark::ClobberMemory();
  }
  state.counters["glyphs"] = static_cast<double>(canvas.NodeCount());
}

// Each iteration uses a cell height that no earlier run used (27, 28, ...),
// so every glyph is rendered afresh; the canvas is wide enough for it.
void BM_LayoutPageCold(benchmark::State& state) {
  const std::string text = PageText();
  i32 height = 27;
  for (auto _ : state) {
    state.PauseTiming();
    TextCanvas canvas;
    FontSpec spec{FaceName().c_str(), height, height + 6};
    if (!canvas.Create(nullptr, 30 * height, 4 * (height + 6), &spec)) return state.SkipWithError("no font");
    ++height;
    state.ResumeTiming();
    if (!canvas.Layout(text.c_str())) return state.SkipWithError("layout failed");
    benchmark::DoNotOptimize(canvas.coverage.get());
  }
}

// A message window over a headless window, with an 800 x 162 frame.
struct Window {
  GameFolder folder;
  Graphics graphics;
  QuickBar quickBar;
  MessageWindow message;
  bool ok = false;

  Window() {
    plat::headless::ResetWindow();
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    plat::Window* hwnd = plat::WindowCreate(spec);
    std::vector<std::vector<u8>> entries(11);
    entries[0] = entries[1] = FlatLzssEntry(800, 162, 0x00305070u, 200);
    entries[2] = FlatLzssEntry(64, 16, 0x00C0C0C0u, 255);
    entries[3] = QuickBarSheetEntry();
    entries[10] = FlatLzssEntry(64, 28, 0x00FFFFFFu, 255);
    ok = hwnd && graphics.Init(hwnd) && folder.WriteSystemPictureEntries(entries) &&
         graphics.LoadPakImage("image\\tvn_sys.pak", 0, ImageKind::Image, kMessageFrameKey) &&
         quickBar.Init(hwnd, &graphics) && message.Init(hwnd, &graphics, &quickBar) &&
         message.SetFont(FaceName().c_str());
    for (i32 i = 0; ok && i < 800 * 600; ++i) graphics.backBuffer.bits[i] = 0x00204060u + (i & 0xFF);
    quickBar.mode = QuickBarMode::Shown;
    for (int i = 0; i < kQuickBarButtons; ++i) quickBar.state[i] = 1;
  }
  ~Window() {
    message.Release();
    quickBar.Release();
    graphics.Release();
    plat::headless::ResetWindow();
  }
};

void BM_ComposePage(benchmark::State& state) {
  Window w;
  if (!w.ok) return state.SkipWithError("no message window");
  MessageRecord record;
  record.text = PageText();
  MessageRecord::CopyFrom(&w.message.message, &record);
  for (auto _ : state) {
    if (!w.message.ComposePage()) return state.SkipWithError("compose failed");
    benchmark::DoNotOptimize(w.message.page->slot.surface.bits);
    benchmark::ClobberMemory();
  }
}

// One frame of typing: the glyph's cell onto the composition, the quick bar's
// composite (with or without its buttons) and the whole screen presented
// (every glyph's entry asks for it), or only the lower part.
void BM_DrawTyping(benchmark::State& state) {
  Window w;
  if (!w.ok) return state.SkipWithError("no message window");
  w.message.speed = 10;
  MessageRecord record;
  record.text = PageText();
  if (!w.message.ShowMessage(&record)) return state.SkipWithError("show failed");
  const bool whole = state.range(0) != 0;
  w.quickBar.mode = state.range(1) != 0 ? QuickBarMode::Shown : QuickBarMode::Hidden;
  for (auto _ : state) {
    w.message.step = 5;
    w.message.fullRedraw = whole ? 1 : 0;
    if (!w.message.DrawTyping()) return state.SkipWithError("draw failed");
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(tvnbench::BM_FrameMemcpy)->Name("FrameMemcpy");
BENCHMARK(BM_LayoutPage)->Name("LayoutPage/warm");
BENCHMARK(BM_LayoutPageCold)->Name("LayoutPage/cold")->Iterations(30);
BENCHMARK(BM_ComposePage)->Name("ComposePage");
BENCHMARK(BM_DrawTyping)->Name("DrawTyping/whole/bar")->Args({1, 1});
BENCHMARK(BM_DrawTyping)->Name("DrawTyping/whole/no-bar")->Args({1, 0});
BENCHMARK(BM_DrawTyping)->Name("DrawTyping/lower/bar")->Args({0, 1});
// A frame memcpy takes about 60 us: a whole page should compose within 2 ms
// and a typing frame stay well under 1 ms.
TVN_BENCH_TARGET("LayoutPage", 30.0);
TVN_BENCH_TARGET("ComposePage", 30.0);
TVN_BENCH_TARGET("DrawTyping", 10.0);
TVN_BENCH_MAIN("FrameMemcpy")
