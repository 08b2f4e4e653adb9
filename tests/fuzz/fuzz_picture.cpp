// A picture archive of any bytes, opened the ways the game opens one: each of
// its first entries decoded (JPEG or LZSS), loaded as a sprite or the
// background, and as a rule mask. Whatever decodes must have sane sizes.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "graphics/Graphics.h"
#include "graphics/JpegImage.h"
#include "graphics/PakArchive.h"
#include "graphics/PakPicture.h"

namespace {

constexpr const char* kPath = "image\\fuzz.pak";

struct State {
  std::string file;
  Graphics graphics;
};

State& Setup() {
  static State* state = [] {
    State* s = new State;
    s->file = fuzz::GameFolder("picture", {"image"}) + "/image/fuzz.pak";
    return s;
  }();
  return *state;
}

void CheckPicture(const PakPicture& p, int loaded) {
  if (!loaded) {
    if (p.rgb || p.alpha || p.width || p.height) __builtin_trap();
    return;
  }
  if (p.width == 0 || p.height == 0 || p.width > kMaxPictureSide || p.height > kMaxPictureSide) __builtin_trap();
  if (!p.rgb) __builtin_trap();
  // Touch the last byte of each plane: a short allocation shows under ASan.
  const size_t pixels = static_cast<size_t>(p.width) * p.height;
  volatile u8 last = p.rgb[3 * pixels - 1];
  if (p.alpha) last = p.alpha[pixels - 1];
  (void)last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  State& s = Setup();
  fuzz::Put(s.file, data, size);

  PakArchive archive;
  u32 count = 0;
  if (archive.Open(kPath)) count = archive.Header().count;
  archive.Close();
  // The first entry, and the second or the first index past the end. Pictures
  // may be up to 8192 pixels a side, so each input decodes only five times.
  const u32 tries = count < 2 ? count + 1 : 2;
  const ImageKind kinds[2] = {ImageKind::Sprite, ImageKind::Background};
  for (u32 index = 0; index < tries; ++index) {
    PakPicture picture;
    CheckPicture(picture, picture.Load(kPath, index));
    if (s.graphics.LoadPakImage(kPath, index, kinds[index], 1)) {
      if (kinds[index] == ImageKind::Sprite && !s.graphics.FindSprite(1)) __builtin_trap();
    }
  }
  if (s.graphics.LoadRuleMask(kPath, 0) && !s.graphics.ruleMask) __builtin_trap();
  s.graphics.FreeAllSprites();
  s.graphics.FreeBackground();
  s.graphics.ruleMask.reset();
  return 0;
}
