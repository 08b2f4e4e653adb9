// Transitions stepped with the virtual clock into the headless window: the
// frame of each effect at chosen times against hand-computed pixels, the cut
// that ends every effect, the shake's sixteen offsets, the special effects,
// and the edge cases (no duration, clock wrap, unknown types, missing masks).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PakWriter.h"
#include "TempDir.h"
#include "graphics/Graphics.h"
#include "graphics/Lzss.h"
#include "graphics/Widgets.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

constexpr i32 kStart = 1000;  // clock at BeginTransition

// Flat colours of the blend cases: old B 50, G 100, R 200; new B 0, G 128, R 255.
constexpr u32 kOld = 0x00C86432;
constexpr u32 kNew = 0x00FF8000;

using PixelFn = std::function<u32(i32 x, i32 y)>;

u32 OldCoded(i32 x, i32 y) { return 0x00400000u | (u32(y) << 10) | u32(x); }
u32 NewCoded(i32 x, i32 y) { return 0x00800000u | (u32(y) << 10) | u32(x); }
u32 Flat(u32 c, i32, i32) { return c; }

// Rule archive entries: 0 = masks 0, 128, 255 repeating over the pixels in
// row-major order, 1 = all 255, 2 = all 0.
u8 RuleValue(u32 entry, size_t i) {
  static constexpr u8 kCycle[3] = {0, 128, 255};
  return entry == 0 ? kCycle[i % 3] : entry == 1 ? 255 : 0;
}

struct Case {
  const char* name;
  TransitionType type;
  SpecialTransition subtype;
  i32 durationMs;
  u32 ruleEntry;
  i32 width, height;
  PixelFn oldScene, newScene;
  i32 stepAt;       // ms after the start
  bool endsHere;    // this step already notices the end
  PixelFn expected;  // the work frame after the step
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.path();
    plat::SetGameRoot(root_.string());
    plat::headless::ResetWindow();
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    window_ = plat::WindowCreate(spec);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(g.Init(window_), 1);
  }

  void TearDown() override {
    g.Release();
    plat::headless::ResetWindow();
  }

  static void WriteRuleArchive(const std::string& host) {
    PakWriter pak(2);
    for (u32 entry = 0; entry < 3; ++entry) {
      std::vector<u8> bgra(800 * 600 * 4, 0);
      for (size_t i = 0; i < 800 * 600; ++i) bgra[i * 4 + 2] = RuleValue(entry, i);
      pak.Add(PakLzssPictureData(800, 600, 0, LzssEncode(bgra.data(), bgra.size())));
    }
    ASSERT_EQ(pak.WriteFile(host), 1);
  }

  void UseFrames(i32 w, i32 h) {
    for (Surface* s : {&g.backBuffer, &g.previousFrame, &g.workFrame}) ASSERT_EQ(Surface::Create(s, window_, w, h), 1);
  }

  // A background of the frame's size drawn by fn, or none for a null fn.
  void SetBackground(const PixelFn& fn) {
    g.FreeBackground();
    if (!fn) return;
    const i32 w = g.backBuffer.width, h = g.backBuffer.height;
    ASSERT_EQ(Surface::Create(&g.background.surface, window_, w, h), 1);
    for (i32 y = 0; y < h; ++y)
      for (i32 x = 0; x < w; ++x) g.background.surface.bits[y * w + x] = fn(x, y);
    g.background.entryIndex = 0;
  }

  // Old scene composed, new one set, then the transition started at kStart.
  int Start(TransitionType type, const TransitionParams* params, const PixelFn& oldScene, const PixelFn& newScene) {
    SetBackground(oldScene);
    if (!g.ComposeScene()) return -1;
    SetBackground(newScene);
    plat::headless::SetTime(kStart);
    g.transitionType = type;
    return g.BeginTransition(type, params);
  }

  int StepAt(i32 msAfterStart) {
    plat::headless::SetTime(static_cast<u32>(kStart + msAfterStart));
    return g.StepTransition();
  }

  u32 Work(i32 x, i32 y) const { return g.workFrame.bits[y * g.workFrame.width + x]; }
  static u32 Client(i32 x, i32 y) {
    const plat::Bitmap& b = plat::headless::ClientPixels();
    return b.bits[y * b.width + x];
  }

  // Every pixel of the work frame, and the same on the window.
  void ExpectWork(const PixelFn& want) {
    const i32 w = g.workFrame.width, h = g.workFrame.height;
    int wrong = 0;
    for (i32 y = 0; y < h && wrong < 5; ++y)
      for (i32 x = 0; x < w && wrong < 5; ++x) {
        if (Work(x, y) != want(x, y)) {
          ADD_FAILURE() << "work (" << x << "," << y << ") = " << std::hex << Work(x, y) << " want " << want(x, y);
          ++wrong;
        }
        if (Client(x, y) != Work(x, y)) {
          ADD_FAILURE() << "window (" << x << "," << y << ") differs from the work frame";
          ++wrong;
        }
      }
  }

  // The window shows exactly the new scene.
  void ExpectWindow(const PixelFn& want) {
    int wrong = 0;
    for (i32 y = 0; y < g.backBuffer.height && wrong < 5; ++y)
      for (i32 x = 0; x < g.backBuffer.width && wrong < 5; ++x)
        if (Client(x, y) != want(x, y)) {
          ADD_FAILURE() << "window (" << x << "," << y << ") = " << std::hex << Client(x, y) << " want " << want(x, y);
          ++wrong;
        }
  }

  TempDir folder_{"tvn-transition"};
  std::filesystem::path root_;
  plat::Window* window_ = nullptr;
  Graphics g;
};

using namespace std::placeholders;

const PixelFn kOldFlat = std::bind(Flat, kOld, _1, _2);
const PixelFn kNewFlat = std::bind(Flat, kNew, _1, _2);
const PixelFn kBlack = std::bind(Flat, 0u, _1, _2);

// Crossfade and rule fade weights over kOld -> kNew.
constexpr u32 kWeight0 = 0x00C76331;    // old * 255 >> 8
constexpr u32 kWeight127 = 0x00E27119;  // L = 127
constexpr u32 kWeight128 = 0x00E27118;  // m = 128
constexpr u32 kWeight255 = 0x00FE7F00;  // new * 255 >> 8: 255 shows 254

// The rule mask value of a small frame's pixel.
u8 Rule(u32 entry, i32 w, i32 x, i32 y) { return RuleValue(entry, static_cast<size_t>(y) * w + x); }

const Case kCases[] = {
    {"crossfade at 0", TransitionType::Crossfade, {}, 1000, 0, 8, 4, kOldFlat, kNewFlat, 0, false,
     std::bind(Flat, kWeight0, _1, _2)},
    {"crossfade at 0.5", TransitionType::Crossfade, {}, 1000, 0, 8, 4, kOldFlat, kNewFlat, 500, false,
     std::bind(Flat, kWeight127, _1, _2)},
    {"crossfade at 1", TransitionType::Crossfade, {}, 1000, 0, 8, 4, kOldFlat, kNewFlat, 1000, false,
     std::bind(Flat, kWeight255, _1, _2)},
    {"crossfade of no duration", TransitionType::Crossfade, {}, 0, 0, 8, 4, kOldFlat, kNewFlat, 0, true,
     std::bind(Flat, kWeight255, _1, _2)},
    {"crossfade of negative duration", TransitionType::Crossfade, {}, -40, 0, 8, 4, kOldFlat, kNewFlat, 0, true,
     std::bind(Flat, kWeight255, _1, _2)},
    {"crossfade long after its end", TransitionType::Crossfade, {}, 10, 0, 8, 4, kOldFlat, kNewFlat, 0x7FFFF000,
     true, std::bind(Flat, kWeight255, _1, _2)},
    // W = 32 at t = 0.5: v = 143, edge -128; strips 8 (columns 0..7) and 9 (16..22).
    {"blind wipe at 0.5, 32 wide", TransitionType::BlindWipe, {}, 1000, 0, 32, 3, OldCoded, NewCoded, 500, false,
     [](i32 x, i32 y) { return x < 8 || (x >= 16 && x < 23) ? NewCoded(x, y) : OldCoded(x, y); }},
    {"blind wipe at 0", TransitionType::BlindWipe, {}, 1000, 0, 32, 3, OldCoded, NewCoded, 0, false, OldCoded},
    {"blind wipe at 1", TransitionType::BlindWipe, {}, 1000, 0, 32, 3, OldCoded, NewCoded, 1000, false, NewCoded},
    // W = 800 at t = 0.5: solid edge 256, strip i at 256 + 16 i covers 16 - i columns.
    {"blind wipe at 0.5, 800 wide", TransitionType::BlindWipe, {}, 1000, 0, 800, 2, OldCoded, NewCoded, 500, false,
     [](i32 x, i32 y) {
       if (x < 256) return NewCoded(x, y);
       if (x >= 512) return OldCoded(x, y);
       return (x - 256) % 16 < 16 - (x - 256) / 16 ? NewCoded(x, y) : OldCoded(x, y);
     }},
    {"rule wipe at 0.5", TransitionType::RuleWipe, {}, 1000, 0, 9, 3, OldCoded, NewCoded, 500, false,
     [](i32 x, i32 y) { return Rule(0, 9, x, y) >= 128 ? NewCoded(x, y) : OldCoded(x, y); }},
    {"rule wipe, mask 255, first step", TransitionType::RuleWipe, {}, 1000, 1, 9, 3, OldCoded, NewCoded, 0, false,
     NewCoded},
    {"rule wipe, mask 0, just before 1", TransitionType::RuleWipe, {}, 1000, 2, 9, 3, OldCoded, NewCoded, 996, false,
     OldCoded},
    {"rule wipe, mask 0, at 1", TransitionType::RuleWipe, {}, 1000, 2, 9, 3, OldCoded, NewCoded, 1000, false,
     NewCoded},
    {"rule fade at 0.5", TransitionType::RuleFade, {}, 1000, 0, 9, 3, kOldFlat, kNewFlat, 500, false,
     [](i32 x, i32 y) {
       const u8 m = Rule(0, 9, x, y);
       return m == 0 ? kWeight0 : m == 128 ? kWeight128 : kWeight255;
     }},
    // 511 t = 127.75: c = -128, so only masks of 128 and more have begun (255 -> 127).
    {"rule fade at 0.25", TransitionType::RuleFade, {}, 1000, 0, 9, 3, kOldFlat, kNewFlat, 250, false,
     [](i32 x, i32 y) {
       const u8 m = Rule(0, 9, x, y);
       return m == 255 ? 0x00E27119u : kWeight0;
     }},
    // Factors 1.9 and 1.3 at t = 0.5: the changed pixels at x 790 and 795 move 759 and 519 left.
    {"scatter left at 0.5", TransitionType::Special, SpecialTransition::ScatterLeft, 1000, 0, 800, 1,
     [](i32 x, i32 y) { return x == 790 || x == 795 ? OldCoded(x, y) : 0u; }, nullptr, 500, false,
     [](i32 x, i32 y) { return x == 31 ? OldCoded(790, y) : x == 276 ? OldCoded(795, y) : 0u; }},
    // No duration: the full scale 800, distances 1519 and 1039, so both pixels leave the 800-wide frame (at
    // t = 0 they would stay where they are).
    {"scatter left of negative duration", TransitionType::Special, SpecialTransition::ScatterLeft, -40, 0, 800, 1,
     [](i32 x, i32 y) { return x == 790 || x == 795 ? OldCoded(x, y) : 0u; }, nullptr, 0, true, kBlack},
    {"scatter left, identical scenes", TransitionType::Special, SpecialTransition::ScatterLeft, 1000, 0, 40, 5,
     NewCoded, NewCoded, 500, false, NewCoded},
    {"scatter left long after its end", TransitionType::Special, SpecialTransition::ScatterLeft, 10, 0, 40, 5,
     OldCoded, NewCoded, 0x7FFFF000, true, NewCoded},
    // t = 0.1: f = 80, distances 151, 103 and 320 (off the 300-row frame).
    {"drip down at 0.1", TransitionType::Special, SpecialTransition::DripDown, 1000, 0, 4, 300,
     [](i32 x, i32 y) { return (y == 0 && (x == 1 || x == 2)) || (x == 3 && y == 250) ? OldCoded(x, y) : 0u; },
     nullptr, 100, false,
     [](i32 x, i32 y) { return x == 1 && y == 151 ? OldCoded(1, 0) : x == 2 && y == 103 ? OldCoded(2, 0) : 0u; }},
    {"drip down, identical scenes", TransitionType::Special, SpecialTransition::DripDown, 1000, 0, 40, 5, NewCoded,
     NewCoded, 500, false, NewCoded},
    {"drip down long after its end", TransitionType::Special, SpecialTransition::DripDown, 10, 0, 40, 5, OldCoded,
     NewCoded, 0x7FFFF000, true, NewCoded},
    {"drip down of no duration", TransitionType::Special, SpecialTransition::DripDown, 0, 0, 40, 5, OldCoded, NewCoded,
     0, true, NewCoded},
    // t = 0: phase 899, rows shift by trunc(sin(179, 180, 181 degrees) * 100) = 1, 0, -1, opaque.
    {"wave at 0", TransitionType::Special, SpecialTransition::Wave, 1000, 0, 300, 3, OldCoded, NewCoded, 0, false,
     [](i32 x, i32 y) {
       if (y == 0) return x == 0 ? NewCoded(x, y) : OldCoded(x - 1, y);
       if (y == 2) return x == 299 ? NewCoded(x, y) : OldCoded(x + 1, y);
       return OldCoded(x, y);
     }},
    // t = 0.25: u = 0.75, phase trunc(674.99998...) = 674 (not 675), amplitude 75: rows shift by
    // trunc(sin(314, 315, 316 degrees) * 75) = -53, -53, -52; alpha 191 blends 23/32 of the old scene.
    {"wave at 0.25", TransitionType::Special, SpecialTransition::Wave, 1000, 0, 300, 3, kOldFlat, kNewFlat, 250, false,
     [](i32 x, i32 y) { return x < (y == 2 ? 248 : 247) ? 0x00D76B23u : kNew; }},
    {"wave of no duration", TransitionType::Special, SpecialTransition::Wave, 0, 0, 300, 3, OldCoded, NewCoded, 0,
     true, NewCoded},
    // No duration: opaque (x 255 >> 8) at 50 x factor; factor 1.9 at 0 degrees moves (0,0) by 94 right, 1.3 at
    // 11 degrees moves (2,2) by (62, 12); the odd row's pixel is dropped and counts for nothing.
    {"explode of no duration", TransitionType::Special, SpecialTransition::Explode, 0, 0, 200, 20,
     [](i32 x, i32 y) { return (x == 0 && y == 0) || (x == 1 && y == 1) || (x == 2 && y == 2) ? kOld : 0u; }, nullptr,
     0, true, [](i32 x, i32 y) { return (x == 94 && y == 0) || (x == 64 && y == 14) ? kWeight0 : 0u; }},
    // t = 0.32: dist = 16 exactly as a float (in double 15.9999996...), L = 81 keeps 174/256 of the old
    // colour. Factor 1.9 at 0 degrees moves (0,0) by 30; 1.3 at 11 degrees moves (2,2) by (19, 3); 4.0 at
    // 22 degrees moves (4,2) by trunc(64 * (0.927, 0.375)) = (59, 23).
    {"explode at 0.32", TransitionType::Special, SpecialTransition::Explode, 1000, 0, 200, 30,
     [](i32 x, i32 y) { return (x == 0 && y == 0) || (x == 2 && y == 2) || (x == 4 && y == 2) ? kOld : 0u; }, nullptr,
     320, false,
     [](i32 x, i32 y) {
       return (x == 30 && y == 0) || (x == 21 && y == 5) || (x == 63 && y == 25) ? 0x00874321u : 0u;
     }},
    {"wave long after its end", TransitionType::Special, SpecialTransition::Wave, 10, 0, 300, 3, OldCoded, NewCoded,
     0x7FFFF000, true, NewCoded},
    {"explode long after its end", TransitionType::Special, SpecialTransition::Explode, 10, 0, 40, 6, OldCoded,
     NewCoded, 0x7FFFF000, true, NewCoded},
    {"explode, identical scenes", TransitionType::Special, SpecialTransition::Explode, 1000, 0, 40, 6, NewCoded,
     NewCoded, 500, false, NewCoded},
};

class TransitionFrames : public TransitionTest, public ::testing::WithParamInterface<Case> {};

// The frame at the chosen time, then the end: the step after the end time
// switches to a cut and the cut shows the exact new scene.
TEST_P(TransitionFrames, FrameAtTimeThenCutToTheNewScene) {
  const Case& c = GetParam();
  UseFrames(c.width, c.height);
  if (c.type == TransitionType::RuleWipe || c.type == TransitionType::RuleFade) WriteRuleArchive((root_ / "rule.pak").string());
  TransitionParams params;
  params.durationMs = c.durationMs;
  params.subtype = c.subtype;
  std::snprintf(params.rulePath, sizeof params.rulePath, "RULE.PAK");
  params.ruleIndex = static_cast<i32>(c.ruleEntry);
  ASSERT_EQ(Start(c.type, &params, c.oldScene, c.newScene), 1);

  const u32 presents = plat::headless::PresentCount();
  EXPECT_EQ(StepAt(c.stepAt), 1);
  EXPECT_EQ(plat::headless::PresentCount(), presents + 1);
  ExpectWork(c.expected);
  if (!c.endsHere) {
    EXPECT_EQ(g.transitionType, c.type);
    EXPECT_EQ(StepAt(c.durationMs + 1), 1);
  }
  EXPECT_EQ(g.transitionType, TransitionType::Cut);
  EXPECT_FALSE(g.ruleMask) << "the rule mask is freed when its effect ends";
  EXPECT_EQ(StepAt(c.durationMs + 20), 0);
  EXPECT_EQ(g.transitionType, TransitionType::None);
  ExpectWindow(c.newScene ? c.newScene : kBlack);
  EXPECT_EQ(StepAt(c.durationMs + 40), 0) << "nothing runs any more";
}

INSTANTIATE_TEST_SUITE_P(Effects, TransitionFrames, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// The three moving effects over busy scenes: most pixels changed, in runs and
// alone, many moves out of the frame and many onto one target. The frame
// must be what the effects' rule gives pixel by pixel, taken in row order.
struct MoveModel {
  const Graphics& g;
  std::vector<u32> work;
  i32 w, h;

  // The rule's distance for factor k at a scale.
  i32 Distance(int k, float scale) const {
    return static_cast<i32>(static_cast<double>(g.randomFactors[k]) * static_cast<double>(scale));
  }
  // Every rowStep-th row, each changed pixel with its counter.
  template <class F>
  void Changed(i32 rowStep, F f) const {
    u32 k = 0;
    for (i32 y = 0; y < h; y += rowStep)
      for (i32 x = 0; x < w; ++x) {
        const u32 p = g.previousFrame.bits[y * w + x];
        if (p == g.backBuffer.bits[y * w + x]) continue;
        f(x, y, p, k);
        k = (k + 1) & 255;
      }
  }
  void Run(SpecialTransition effect, double t) {
    work.assign(g.backBuffer.bits, g.backBuffer.bits + size_t(w) * h);
    const float slide = static_cast<float>(t * 800);
    if (effect == SpecialTransition::ScatterLeft)
      Changed(1, [&](i32 x, i32 y, u32 p, u32 k) {
        const i32 d = Distance(int(k), slide);
        if (d >= 0 && d < x) work[y * w + x - d] = p;
      });
    if (effect == SpecialTransition::DripDown)
      Changed(1, [&](i32 x, i32 y, u32 p, u32 k) {
        const i64 to = i64{y} + std::max(Distance(int(k), slide), 0);
        if (to < h) work[to * w + x] = p;
      });
    if (effect == SpecialTransition::Explode) {
      const float tf = static_cast<float>(t);
      const u32 level = static_cast<u32>(static_cast<double>(tf) * 255.0);
      Changed(2, [&](i32 x, i32 y, u32 p, u32 k) {
        const i32 angle = static_cast<i32>((k & 31) * 11.25);
        const double r = Distance(int(k), tf * 50.0f);
        const i64 tx = x + static_cast<i32>(r * static_cast<double>(DegreeSines()[angle + 90]));
        const i64 ty = y + static_cast<i32>(r * static_cast<double>(DegreeSines()[angle]));
        if (tx < 0 || tx >= w || ty < 0 || ty >= h) return;
        u32& o = work[ty * w + tx];
        u32 out = o & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
          out |= (((p >> shift & 0xFF) * (255 - level) + (o >> shift & 0xFF) * level) >> 8) << shift;
        o = out;
      });
    }
  }
};

TEST_F(TransitionTest, MovingEffectsOverBusyScenesFollowTheRulePixelByPixel) {
  const i32 w = 203, h = 151;  // not a multiple of any block width
  UseFrames(w, h);
  auto hash = [](i32 x, i32 y) { return (u32(x) * 2654435761u) ^ (u32(y) * 40503u * 2246822519u); };
  const PixelFn oldScene = [&](i32 x, i32 y) { return hash(x, y) & 0x00FFFFFFu; };
  // About one pixel in six stays; rows 40..47 do not change at all.
  const PixelFn newScene = [&](i32 x, i32 y) {
    return (y >= 40 && y < 48) || hash(y, x) % 6 == 0 ? oldScene(x, y) : (hash(x, y) >> 5) & 0x00FFFFFFu;
  };
  for (SpecialTransition effect : {SpecialTransition::ScatterLeft, SpecialTransition::DripDown,
                                   SpecialTransition::Explode})
    for (i32 at : {30, 150, 500, 900}) {
      SCOPED_TRACE(testing::Message() << "effect " << static_cast<int>(effect) << " at " << at << " ms");
      TransitionParams params;
      params.durationMs = 1000;
      params.subtype = effect;
      ASSERT_EQ(Start(TransitionType::Special, &params, oldScene, newScene), 1);
      ASSERT_EQ(StepAt(at), 1);
      MoveModel model{g, {}, w, h};
      model.Run(effect, at / 1000.0);
      ExpectWork([&](i32 x, i32 y) { return model.work[y * w + x]; });
    }
}

// Sixteen steps at the listed offsets, whatever the clock does, then the cut.
TEST_F(TransitionTest, ShakeStepsThroughItsSixteenOffsetsThenCuts) {
  static const Point kOffsets[16] = {{-16, -16}, {-15, 15}, {14, -14}, {13, 13}, {-12, -12}, {-11, 11},
                                     {10, -10},  {9, 9},    {-8, -8},  {-7, 7},  {6, -6},    {5, 5},
                                     {-4, -4},   {-3, 3},   {2, -2},   {1, 1}};
  UseFrames(40, 36);
  ASSERT_EQ(Start(TransitionType::Shake, nullptr, OldCoded, NewCoded), 1);
  EXPECT_EQ(g.shakeCountdown, 16);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(StepAt(0), 1);  // the clock stands still
    const Point o = kOffsets[i];
    ExpectWork([o](i32 x, i32 y) {
      const i32 sx = x - o.x, sy = y - o.y;
      return sx >= 0 && sx < 40 && sy >= 0 && sy < 36 ? NewCoded(sx, sy) : 0u;
    });
    EXPECT_EQ(g.transitionType, i < 15 ? TransitionType::Shake : TransitionType::Cut);
  }
  EXPECT_EQ(StepAt(0), 0);
  ExpectWindow(NewCoded);
}

TEST_F(TransitionTest, NoneAndCut) {
  UseFrames(8, 4);
  const u32 presents = plat::headless::PresentCount();
  ASSERT_EQ(Start(TransitionType::None, nullptr, OldCoded, NewCoded), 1);
  EXPECT_EQ(g.StepTransition(), 0);
  EXPECT_EQ(plat::headless::PresentCount(), presents) << "type 0 presents nothing";

  ASSERT_EQ(Start(TransitionType::Cut, nullptr, OldCoded, NewCoded), 1);
  EXPECT_EQ(g.StepTransition(), 0);
  EXPECT_EQ(g.transitionType, TransitionType::None);
  ExpectWindow(NewCoded);
}

TEST_F(TransitionTest, UnknownTypesAndSubtypesAreRefused) {
  UseFrames(8, 4);
  SetBackground(OldCoded);
  ASSERT_EQ(g.ComposeScene(), 1);
  TransitionParams params;
  params.durationMs = 100;
  for (i32 type : {-1, 8, 1000}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(g.BeginTransition(static_cast<TransitionType>(type), &params), 0);
    g.transitionType = static_cast<TransitionType>(type);
    EXPECT_EQ(g.StepTransition(), 2);
  }
  // A special effect outside the four fails at once instead of failing every step.
  for (i32 subtype : {-1, 4}) {
    params.subtype = static_cast<SpecialTransition>(subtype);
    g.transitionType = TransitionType::Special;
    EXPECT_EQ(g.BeginTransition(TransitionType::Special, &params), 0) << subtype;
  }
  // One stored from outside makes every step an error and the effect stays.
  params.subtype = SpecialTransition::Wave;
  ASSERT_EQ(g.BeginTransition(TransitionType::Special, &params), 1);
  g.specialSubtype = static_cast<SpecialTransition>(4);
  const u32 presents = plat::headless::PresentCount();
  EXPECT_EQ(StepAt(10), 2);
  EXPECT_EQ(StepAt(200), 2);
  EXPECT_EQ(g.transitionType, TransitionType::Special);
  EXPECT_EQ(plat::headless::PresentCount(), presents);
  // The timed effects need their record.
  for (TransitionType t : {TransitionType::Crossfade, TransitionType::BlindWipe, TransitionType::Special,
                           TransitionType::RuleWipe, TransitionType::RuleFade})
    EXPECT_EQ(g.BeginTransition(t, nullptr), 0) << static_cast<i32>(t);
}

// A click during an effect: the game core asks for a cut, and the next step shows the new scene.
TEST_F(TransitionTest, CutShortDuringAnEffect) {
  UseFrames(8, 4);
  TransitionParams params;
  params.durationMs = 1000;
  ASSERT_EQ(Start(TransitionType::Crossfade, &params, kOldFlat, kNewFlat), 1);
  ASSERT_EQ(StepAt(300), 1);
  g.transitionType = TransitionType::Cut;
  ASSERT_EQ(g.BeginTransition(TransitionType::Cut, nullptr), 1);
  EXPECT_EQ(StepAt(310), 0);
  ExpectWindow(kNewFlat);
}

// The elapsed time is taken modulo 2^31, so an effect that starts just
// before the 31-bit clock wraps runs its normal course.
TEST_F(TransitionTest, ClockWrapDuringAnEffect) {
  UseFrames(8, 4);
  SetBackground(kOldFlat);
  ASSERT_EQ(g.ComposeScene(), 1);
  SetBackground(kNewFlat);
  plat::headless::SetTime(0xFFFFFFF0u);  // 31-bit clock at 0x7FFFFFF0
  TransitionParams params;
  params.durationMs = 100;
  g.transitionType = TransitionType::Crossfade;
  ASSERT_EQ(g.BeginTransition(TransitionType::Crossfade, &params), 1);
  plat::headless::SetTime(0xFFFFFFF0u + 50u);  // wrapped to 0x22
  ASSERT_EQ(g.StepTransition(), 1);
  ExpectWork(std::bind(Flat, kWeight127, _1, _2));
  EXPECT_EQ(g.transitionType, TransitionType::Crossfade);
  plat::headless::SetTime(0xFFFFFFF0u + 101u);
  ASSERT_EQ(g.StepTransition(), 1);
  EXPECT_EQ(g.transitionType, TransitionType::Cut);
}

// Without its mask a rule effect shows the new scene and ends; a rule picture
// that cannot be loaded, or a path that fills its whole field, makes the
// start fail.
TEST_F(TransitionTest, RuleEffectsWithoutAMaskAndBadRulePaths) {
  UseFrames(9, 3);
  WriteRuleArchive((root_ / "rule.pak").string());
  for (TransitionType t : {TransitionType::RuleWipe, TransitionType::RuleFade}) {
    SCOPED_TRACE(static_cast<i32>(t));
    TransitionParams params;
    params.durationMs = 1000;
    std::snprintf(params.rulePath, sizeof params.rulePath, "rule.pak");
    ASSERT_EQ(Start(t, &params, OldCoded, NewCoded), 1);
    ASSERT_TRUE(g.ruleMask);
    g.ruleMask.reset();
    EXPECT_EQ(StepAt(100), 0);
    EXPECT_EQ(g.transitionType, TransitionType::None);
    ExpectWindow(NewCoded);

    for (const char* path : {"missing.pak", "rule.pak"}) {
      std::snprintf(params.rulePath, sizeof params.rulePath, "%s", path);
      params.ruleIndex = std::string(path) == "rule.pak" ? 7 : 0;
      EXPECT_EQ(Start(t, &params, OldCoded, NewCoded), 0) << path;
    }
    params.ruleIndex = -1;
    EXPECT_EQ(Start(t, &params, OldCoded, NewCoded), 0);
    // A path filling the whole field (no terminator) is refused, not cut to
    // its first 255 bytes, which here name a rule archive that exists.
    const std::string dirs = std::string(200, 'd') + "/" + std::string(45, 'e') + "/";
    const std::string cut = dirs + "rule.pak";
    ASSERT_EQ(cut.size(), 255u);
    std::filesystem::create_directories(root_ / dirs);
    std::filesystem::copy_file(root_ / "rule.pak", root_ / cut, std::filesystem::copy_options::overwrite_existing);
    params.ruleIndex = 0;
    std::snprintf(params.rulePath, sizeof params.rulePath, "%s", cut.c_str());
    ASSERT_EQ(Start(t, &params, OldCoded, NewCoded), 1) << "the 255-byte path itself loads";
    std::memcpy(params.rulePath, (cut + "q").data(), sizeof params.rulePath);
    EXPECT_EQ(Start(t, &params, OldCoded, NewCoded), 0);
  }
}

}  // namespace
