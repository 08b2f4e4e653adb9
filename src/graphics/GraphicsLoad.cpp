// Picture and rule-mask loading from picture archives (kind 1 JPEG, kind 2
// LZSS). Every load opens the archive, reads the header and one entry, and
// closes the file again before decoding; nothing is cached between loads.
#include <cstring>
#include <new>

#include "graphics/Graphics.h"
#include "graphics/JpegImage.h"
#include "graphics/Lzss.h"
#include "graphics/PakArchive.h"
#include "graphics/PakPicture.h"

int Graphics::LoadPakImage(const char* path, u32 index, ImageKind kind, u32 key) {
  PictureOrigin origin;
  if (!MakePictureOrigin(path, index, &origin)) return 0;
  PakPicture picture;
  if (!picture.Load(path, index)) return 0;
  return StoreDecodedImage(key, &origin, kind, static_cast<i32>(picture.width), static_cast<i32>(picture.height),
                           picture.rgb.get(), picture.alpha.get());
}

namespace {

int FillSlot(ImageSlot* slot, const PictureOrigin* origin, plat::Window* window, i32 width, i32 height,
             const u8* rgb, const u8* alpha) {
  std::memcpy(slot->path, origin->path, sizeof slot->path);
  slot->entryIndex = origin->entryIndex;
  if (!Surface::Create(&slot->surface, window, width, height)) return 0;
  if (!Surface::LoadRgb24(rgb, width, height, &slot->surface)) return 0;
  if (alpha && !Surface::SetAlphaMask(&slot->surface, alpha, width, height)) return 0;
  return 1;
}

}  // namespace

int Graphics::StoreDecodedImage(u32 key, const PictureOrigin* origin, ImageKind kind, i32 width, i32 height,
                                const u8* rgb, const u8* alpha) {
  if (!origin || !rgb) return 0;
  switch (kind) {
    case ImageKind::Sprite: {
      SpriteEntry* node = AcquireSprite(key);
      return node ? FillSlot(&node->slot, origin, hwnd, width, height, rgb, alpha) : 0;
    }
    case ImageKind::Image: {
      ImageEntry* node = AcquireImage(key);
      return node ? FillSlot(&node->slot, origin, hwnd, width, height, rgb, alpha) : 0;
    }
    case ImageKind::Background:
      Surface::Release(&background.surface);
      return FillSlot(&background, origin, hwnd, width, height, rgb, nullptr);
  }
  return 0;
}

int Graphics::LoadRuleMask(const char* path, u32 index) {
  if (!path) return 0;
  ruleMask.reset();
  PictureOrigin origin;
  if (!MakePictureOrigin(path, index, &origin)) return 0;
  PakPicture picture;
  if (!picture.Load(path, index)) return 0;
  // The rule steps read the mask as one byte per frame pixel.
  if (picture.width != static_cast<u32>(kFrameWidth) || picture.height != static_cast<u32>(kFrameHeight)) return 0;
  const size_t count = static_cast<size_t>(kFrameWidth) * kFrameHeight;
  u8* mask = new (std::nothrow) u8[count];
  if (!mask) return 0;
  // Byte 2 of each stored pixel: red in the stored order.
  const u8* rgb = picture.rgb.get();
  for (size_t i = 0; i < count; ++i) mask[i] = rgb[3 * i + 2];
  ruleMask.reset(mask);
  return 1;
}
