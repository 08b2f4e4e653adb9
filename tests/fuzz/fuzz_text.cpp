// Text layout with any bytes and escapes: the message texts of scripts, laid
// out and rasterized on a canvas of the message window's size in the
// installed Gothic face, at a cell size from the first byte, with a picture
// glyph standing in for one code. Every placed cell must lie where the layout
// says it may, and the coverage map must stay within its levels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/TextCanvas.h"

namespace {

constexpr i32 kWidth = 640;
constexpr i32 kHeight = 120;

struct State {
  TextCanvas canvas[3];  // cell sizes 12, 24 and 40
  std::vector<u8> star;
};

State& Setup() {
  static State* state = [] {
    State* s = new State;
    s->star.assign(16 * 16, 0);
    for (int i = 0; i < 16; ++i) s->star[static_cast<size_t>(i) * 16 + i] = 255;
    const i32 sizes[3] = {12, 24, 40};
    for (int k = 0; k < 3; ++k) {
      FontSpec spec;
      spec.height = sizes[k];
      if (!s->canvas[k].Create(nullptr, kWidth, kHeight, &spec)) __builtin_trap();
      PictureGlyph glyph;
      glyph.code = 0x81F4;
      glyph.width = 16;
      glyph.height = 16;
      glyph.stride = 16;
      glyph.pixels = s->star.data();
      if (!s->canvas[k].AddPictureGlyph(&glyph)) __builtin_trap();
    }
    return s;
  }();
  return *state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return -1;
  State& s = Setup();
  TextCanvas& canvas = s.canvas[data[0] % 3];
  // The text as the message window gets it: up to its terminator.
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  text = text.c_str();
  if (canvas.Layout(text.c_str())) {
    for (u32 i = 0; i < canvas.NodeCount(); ++i) {
      const LayoutNode* node = canvas.GetNode(i);
      if (!node) __builtin_trap();
      if (node->kind == 1 && static_cast<i32>(node->command.type) > 2) __builtin_trap();
    }
    for (i32 y = 0; y < kHeight; y += 7) {
      for (i32 x = 0; x < kWidth; x += 5) {
        if (canvas.CoverageAt(x, y) > 15) __builtin_trap();
      }
    }
  }
  return 0;
}
