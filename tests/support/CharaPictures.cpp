/*
 * Paints pictures in flat colours, packs each as an LZSS entry and writes them as archives into a
 * game folder. The system archive goes first, then the backgrounds, then the character archives;
 * the first failed write returns 0 and leaves the earlier files in place. The colour functions are
 * open to callers too, so expected pixels can come from the formula that painted them.
 */
#include "CharaPictures.h"

#include <vector>

#include "PakWriter.h"
#include "TitlePictures.h"
#include "extras/CharaTables.h"
#include "graphics/Lzss.h"

namespace {

// A kind-2 entry, LZSS-coded, whose pixel (x, y) has colour(x, y), opaque.
template <typename Colour>
std::vector<u8> Picture(u32 width, u32 height, Colour colour) {
  std::vector<u8> bgra(size_t(width) * height * 4);
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) {
      const u32 c = colour(x, y);
      u8* p = &bgra[(size_t(y) * width + x) * 4];
      p[0] = u8(c);
      p[1] = u8(c >> 8);
      p[2] = u8(c >> 16);
      p[3] = 255;
    }
  }
  return PakLzssPictureData(width, height, 1, LzssEncode(bgra.data(), bgra.size()));
}

std::vector<u8> Flat(u32 width, u32 height, u32 colour) {
  return Picture(width, height, [colour](u32, u32) { return colour; });
}

// `count` slots showing `distinct` pictures in turn: the repeats point at
// the entry already written.
int WriteRepeating(const std::string& hostPath, u32 count, const std::vector<std::vector<u8>>& distinct) {
  // A repeated slot needs the offset of an entry already added, so the loop tracks where each one
  // begins: 36 bytes plus the data size after the one before. With seven pictures, slot 9 reuses
  // offsets[2]. `distinct` must not be empty, or the modulo divides by zero.
  PakWriter writer(2);
  std::vector<u32> offsets;
  u32 offset = 0;
  for (u32 i = 0; i < count; ++i) {
    if (i < distinct.size()) {
      offsets.push_back(offset);
      offset += 36 + u32(distinct[i].size());
      writer.Add(distinct[i]);
    } else {
      writer.AddRawSlot(offsets[i % distinct.size()]);
    }
  }
  return writer.WriteFile(hostPath);
}

}  // namespace

u32 CharaBackgroundTop(u32 entry) { return 0x00100000u * (entry % 7 + 1) | 0x20u; }
u32 CharaBackgroundBottom(u32 entry) { return 0x00001000u * (entry % 7 + 1) | 0x80u; }
// Archive 38 gives 0x0080E440; the product stays within the green byte up to archive 42.
u32 CharaFigureColour(u32 archive) { return 0x00800000u | (archive * 6u) << 8 | 0x40u; }

int WriteCharaPictures(const GameFolder& folder, u32 captionHeight) {
  folder.MakeFolder("image");
  folder.MakeFolder("save");
  std::vector<std::vector<u8>> sys = TitleSystemPictureEntries();
  sys.resize(30);
  sys[1] = Flat(800, captionHeight, kCharaCaptionFrameColour);
  sys[29] = Flat(832, 608, kCharaSheetColour);
  PakWriter writer(2);
  // Empty entries still take a slot, so that entry 29 keeps its index.
  for (const std::vector<u8>& data : sys) {
    if (data.empty())
      writer.AddEmpty();
    else
      writer.Add(data);
  }
  if (!writer.WriteFile(folder.Path("image/tvn_sys.pak"))) return 0;

  std::vector<std::vector<u8>> backgrounds;
  for (u32 n = 0; n < 7; ++n)
    backgrounds.push_back(
        Picture(800, 600, [n](u32, u32 y) { return y < 300 ? CharaBackgroundTop(n) : CharaBackgroundBottom(n); }));
  if (!WriteRepeating(folder.Path("image/tvn_bg.pak"), 103, backgrounds)) return 0;

  for (u32 a = 0; a < u32(kCharaArchiveCount); ++a) {
    // The backslashes become slashes in this copy, for use in a host path.
    std::string name = kCharaArchiveTable[a];
    for (char& c : name)
      if (c == '\\') c = '/';
    if (!WriteRepeating(folder.Path(name), 190, {Flat(kCharaFigureWidth, kCharaFigureHeight, CharaFigureColour(a))}))
      return 0;
  }
  return 1;
}
