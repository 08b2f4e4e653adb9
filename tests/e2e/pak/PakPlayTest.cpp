// Picture archives made with `tvn pak` from PNG files, played through
// `tvn play`: backgrounds, a sprite with alpha and rule pictures drive the
// script's transitions, and the frames the player sees are checked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "RunTool.h"
#include "graphics/Graphics.h"
#include "platform/Png.h"

namespace {

constexpr i32 kW = 800;
constexpr i32 kH = 600;

struct Rgb {
  u8 r, g, b;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb kOld{200, 30, 40};
constexpr Rgb kNew{20, 180, 90};

// The rule picture: grey rising from the left edge (0) to the right (255).
u8 RuleGrey(i32 x) { return static_cast<u8>(x * 255 / (kW - 1)); }

class PakPlay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(folder_.WriteSystemPictures(), 1); }

  void WritePng(const std::string& name, i32 w, i32 h, bool alpha, const std::function<void(i32, i32, u8*)>& pixel) {
    const int channels = alpha ? 4 : 3;
    std::vector<u8> data(static_cast<size_t>(w) * h * channels);
    for (i32 y = 0; y < h; ++y)
      for (i32 x = 0; x < w; ++x) pixel(x, y, &data[(static_cast<size_t>(y) * w + x) * channels]);
    ASSERT_EQ(plat::WritePngRgba(folder_.Path(name), w, h, data.data(), alpha), 1);
  }

  void WriteFlat(const std::string& name, Rgb c) {
    WritePng(name, kW, kH, false, [c](i32, i32, u8* p) {
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    });
  }

  void WriteRule(const std::string& name) {
    WritePng(name, kW, kH, false, [](i32 x, i32, u8* p) { p[0] = p[1] = p[2] = RuleGrey(x); });
  }

  ToolResult Tvn(const std::string& args) { return RunTvn(folder_.Root(), args); }

  void Pak(const std::string& args) {
    const ToolResult r = Tvn("pak " + args);
    ASSERT_EQ(r.exitCode, 0) << args << "\n" << r.err;
  }

  struct Shot {
    i32 w = 0, h = 0;
    std::vector<u8> rgba;
    Rgb At(i32 x, i32 y) const {
      const u8* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      return Rgb{p[0], p[1], p[2]};
    }
  };

  Shot ReadShot(const std::string& name) {
    Shot s;
    bool alpha = false;
    std::string error;
    EXPECT_EQ(plat::ReadPngRgba(folder_.Path(name), &s.w, &s.h, &s.rgba, &alpha, &error), 1) << name << error;
    EXPECT_EQ(s.w, kW);
    EXPECT_EQ(s.h, kH);
    return s;
  }

  // Plays the script and writes the shots FRAME:NAME.
  void Play(const std::string& script, i32 frames, const std::vector<std::string>& shots) {
    ASSERT_EQ(folder_.WriteScripts("script \"init.spt\"\n" + script), "");
    std::string args = "play --frames " + std::to_string(frames);
    for (const std::string& s : shots) args += " --shot " + s;
    const ToolResult r = Tvn(args);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ASSERT_EQ(r.out.find("box "), std::string::npos) << r.out;
    last_ = r.out;
  }

  GameFolder folder_;
  std::string last_;  // what the last play printed
};

// The rule picture from a grey PNG becomes the mask byte for byte; a rule
// wipe driven by it uncovers the new background from the bright side, every
// pixel either old or new, and ends on the exact new background.
TEST_F(PakPlay, RuleWipeFromAGreyPng) {
  WriteFlat("old.png", kOld);
  WriteFlat("new.png", kNew);
  WriteRule("rule.png");
  Pak("create image/bg.pak --kind lzss old.png new.png");
  Pak("create image/rule.pak --kind lzss rule.png");
  Pak("create image/rulej.pak --kind jpeg rule.png");

  // The engine's own loader sees the grey values as the mask (exactly from
  // LZSS, within the JPEG error from JPEG), and refuses other sizes.
  {
    Graphics g;
    ASSERT_EQ(g.LoadRuleMask("image\\rule.pak", 0), 1);
    for (i32 x = 0; x < kW; ++x) ASSERT_EQ(g.ruleMask[300 * kW + x], RuleGrey(x)) << x;
    ASSERT_EQ(g.LoadRuleMask("image\\rulej.pak", 0), 1);
    for (i32 x = 0; x < kW; ++x) ASSERT_NEAR(g.ruleMask[300 * kW + x], RuleGrey(x), 3) << x;
    EXPECT_EQ(g.LoadRuleMask("image\\bg.pak", 5), 0);
  }
  const ToolResult list = Tvn("pak list image/rule.pak");
  EXPECT_NE(list.out.find(" 800x600 no alpha\n"), std::string::npos) << list.out;

  Play("LoadBackground \"image\\bg.pak\" 0 type=1\n"
       "LoadBackground \"image\\bg.pak\" 1 type=0\n"
       "RuleTransition \"image\\rule.pak\" 0 ms=800 variant=0\n"
       "Wait 1 5000\n",
       120, {"1:first.png", "30:mid.png", "110:end.png"});

  const Shot mid = ReadShot("mid.png");
  // One boundary column: new to its right (bright mask), old to its left.
  i32 boundary = -1;
  for (i32 x = 0; x < kW; ++x) {
    const Rgb c = mid.At(x, 0);
    ASSERT_TRUE(c == kOld || c == kNew) << x;
    if (c == kNew && boundary < 0) boundary = x;
    if (boundary >= 0) {
      ASSERT_EQ(c, kNew) << "new pixels follow the mask, column " << x;
    }
  }
  EXPECT_GT(boundary, 50) << "half-way the dark side still shows the old background";
  EXPECT_LT(boundary, 750);
  for (i32 y = 0; y < kH; y += 37)
    for (i32 x = 0; x < kW; x += 13) ASSERT_EQ(mid.At(x, y), mid.At(x, 0)) << x << "," << y;

  const Shot first = ReadShot("first.png");
  const Shot end = ReadShot("end.png");
  for (i32 y = 0; y < kH; y += 7)
    for (i32 x = 0; x < kW; x += 3) {
      ASSERT_EQ(end.At(x, y), kNew) << x << "," << y;
      // Early on only the brightest columns have switched.
      if (x < 700) {
        ASSERT_EQ(first.At(x, y), kOld) << x << "," << y;
      }
    }
}

// A rule fade from the JPEG rule: each pixel lies between the two
// backgrounds, the bright side further on; the end is the exact new one.
TEST_F(PakPlay, RuleFadeFromAJpegRule) {
  WriteFlat("old.png", kOld);
  WriteFlat("new.png", kNew);
  WriteRule("rule.png");
  Pak("create image/bg.pak --kind lzss old.png new.png");
  Pak("create image/rule.pak --kind jpeg rule.png");
  Play("LoadBackground \"image\\bg.pak\" 0 type=1\n"
       "LoadBackground \"image\\bg.pak\" 1 type=0\n"
       "RuleTransition \"image\\rule.pak\" 0 ms=800 variant=1\n"
       "Wait 1 5000\n",
       120, {"30:mid.png", "110:end.png"});
  const Shot mid = ReadShot("mid.png");
  // Green rises from 30 to 180: its value tells how far each column is.
  i32 last = -1;
  for (i32 x = 0; x < kW; x += 8) {
    const Rgb c = mid.At(x, 200);
    ASSERT_GE(c.g, kOld.g - 1) << x;
    ASSERT_LE(c.g, kNew.g) << x;
    ASSERT_GE(c.g + 4, last) << "brighter columns are never further behind, column " << x;
    last = c.g;
  }
  EXPECT_LT(mid.At(0, 200).g, 60) << "the darkest column has barely begun";
  EXPECT_GT(mid.At(kW - 1, 200).g, 150) << "the brightest is nearly done";
  const Shot end = ReadShot("end.png");
  for (i32 y = 0; y < kH; y += 11)
    for (i32 x = 0; x < kW; x += 5) ASSERT_EQ(end.At(x, y), kNew) << x << "," << y;
}

// A sprite from a PNG with alpha keeps its mask through an LZSS archive and
// is blended over the background; through a JPEG archive the alpha is
// dropped with a note, and the sprite is opaque.
TEST_F(PakPlay, SpriteAlphaThroughBothKinds) {
  WriteFlat("bg.png", kOld);
  // 100 x 50, white, alpha rising with x from 0 at the left edge to 255 at the right.
  auto sprite = [](i32 x, i32, u8* p) {
    p[0] = p[1] = p[2] = 255;
    p[3] = static_cast<u8>(x * 255 / 99);
  };
  WritePng("sprite.png", 100, 50, true, sprite);
  Pak("create image/bg.pak --kind lzss bg.png");
  Pak("create image/sprite.pak --kind lzss sprite.png");
  const ToolResult jpeg = Tvn("pak create image/spritej.pak --kind jpeg sprite.png");
  ASSERT_EQ(jpeg.exitCode, 0) << jpeg.err;
  EXPECT_NE(jpeg.err.find("alpha dropped"), std::string::npos) << jpeg.err;
  EXPECT_NE(Tvn("pak list image/sprite.pak").out.find(" 100x50 alpha\n"), std::string::npos);
  EXPECT_NE(Tvn("pak list image/spritej.pak").out.find(" 100x50 no alpha\n"), std::string::npos);

  // Round trip: extract gives the PNG's pixels and alpha back exactly.
  ASSERT_EQ(Tvn("pak extract image/sprite.pak 0 back.png").exitCode, 0);
  {
    i32 w = 0, h = 0;
    bool alpha = false;
    std::vector<u8> rgba;
    std::string error;
    ASSERT_EQ(plat::ReadPngRgba(folder_.Path("back.png"), &w, &h, &rgba, &alpha, &error), 1) << error;
    ASSERT_TRUE(alpha);
    for (i32 x = 0; x < 100; ++x) {
      u8 want[4];
      sprite(x, 0, want);
      ASSERT_EQ(rgba[x * 4 + 3], want[3]) << x;
      ASSERT_EQ(rgba[x * 4], 255) << x;
    }
  }

  // Centred on (400, 300): columns 350..449, rows 275..324; the second at (400, 100).
  Play("LoadBackground \"image\\bg.pak\" 0 type=1\n"
       "LoadSprite \"image\\sprite.pak\" 0 key=10 x=400 y=300 type=0\n"
       "LoadSprite \"image\\spritej.pak\" 0 key=11 x=400 y=100 type=1\n"
       "Wait 1 5000\n",
       20, {"15:shot.png"});
  const Shot shot = ReadShot("shot.png");
  for (i32 x = 340; x < 460; ++x) {
    const Rgb c = shot.At(x, 300);
    if (x < 350 || x >= 450) {
      ASSERT_EQ(c, kOld) << x;
      continue;
    }
    // (s * m + d * (255 - m)) >> 8 per channel, s = 255.
    const u32 m = static_cast<u32>((x - 350) * 255 / 99);
    const Rgb want{static_cast<u8>((255 * m + kOld.r * (255 - m)) >> 8),
                   static_cast<u8>((255 * m + kOld.g * (255 - m)) >> 8),
                   static_cast<u8>((255 * m + kOld.b * (255 - m)) >> 8)};
    ASSERT_EQ(c, want) << x;
  }
  // The JPEG sprite is opaque white (within the JPEG error) across its width.
  for (i32 x = 352; x < 448; x += 4) {
    const Rgb c = shot.At(x, 100);
    ASSERT_GE(c.r, 245) << x;
    ASSERT_GE(c.g, 245) << x;
    ASSERT_GE(c.b, 245) << x;
  }
}

// Every effect a script can ask for, played from archives made by the tool:
// half-way the frame is neither scene, and every effect ends on the exact
// new background.
TEST_F(PakPlay, EveryEffectEndsOnTheNewScene) {
  // Coded backgrounds, so that a moved pixel shows.
  WritePng("old.png", kW, kH, false, [](i32 x, i32 y, u8* p) {
    p[0] = static_cast<u8>(x);
    p[1] = static_cast<u8>(y);
    p[2] = 40;
  });
  WritePng("new.png", kW, kH, false, [](i32 x, i32 y, u8* p) {
    p[0] = 250;
    p[1] = static_cast<u8>(x + y);
    p[2] = static_cast<u8>(y);
  });
  Pak("create image/bg.pak --kind lzss old.png new.png");
  const ToolResult extracted = Tvn("pak extract image/bg.pak 1 new-back.png");
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
  const Shot want = ReadShot("new-back.png");
  const Shot old = ReadShot("old.png");

  const struct {
    const char* name;
    const char* change;  // the script line that shows the new background
    int midFrame;        // a frame well inside the effect
  } cases[] = {
      {"crossfade", "LoadBackground \"image\\bg.pak\" 1 type=2 param=800", 20},
      {"blind wipe", "LoadBackground \"image\\bg.pak\" 1 type=3 param=800", 20},
      {"shake", "LoadBackground \"image\\bg.pak\" 1 type=4", 8},
      {"scatter left", "LoadBackground \"image\\bg.pak\" 1 type=0\nSpecialTransition 0 800", 20},
      {"wave", "LoadBackground \"image\\bg.pak\" 1 type=0\nSpecialTransition 1 800", 20},
      {"explode", "LoadBackground \"image\\bg.pak\" 1 type=0\nSpecialTransition 2 800", 20},
      {"drip down", "LoadBackground \"image\\bg.pak\" 1 type=0\nSpecialTransition 3 800", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play(std::string("LoadBackground \"image\\bg.pak\" 0 type=1\n") + c.change + "\nWait 1 5000\n", 80,
         {std::to_string(c.midFrame) + ":mid.png", "75:end.png"});
    const Shot mid = ReadShot("mid.png");
    const Shot end = ReadShot("end.png");
    size_t asOld = 0, asNew = 0, total = 0;
    for (i32 y = 0; y < kH; y += 3)
      for (i32 x = 0; x < kW; x += 3) {
        ++total;
        if (mid.At(x, y) == old.At(x, y)) ++asOld;
        if (mid.At(x, y) == want.At(x, y)) ++asNew;
        ASSERT_EQ(end.At(x, y), want.At(x, y)) << x << "," << y;
      }
    EXPECT_LT(asOld, total) << "the effect has begun\n" << last_;
    EXPECT_LT(asNew, total) << "and is not over\n" << last_;
  }
}

}  // namespace
