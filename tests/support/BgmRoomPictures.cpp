#include "BgmRoomPictures.h"

#include "PictureFixtures.h"
#include "TitlePictures.h"

namespace {

// Laid out as the room reads it: the lit group buttons in a column of 80
// pixels, the transport buttons, the return button and the bar below them,
// the rows of groups 0..4 (lit at x 384, marked at x 680) one after another,
// and the last group's rows from y 576 (lit at x 0, marked at x 168).
std::vector<u8> PartsSheet() {
  std::vector<FlatRect> rects;
  for (i32 k = 0; k < 6; ++k) rects.push_back({0, 80 * k, 382, 80 * k + 76, BgmLitColour(k)});
  for (i32 i = 0; i < 4; ++i) rects.push_back({40 * i, 480, 40 * i + 40, 520, BgmLitColour(6 + i)});
  rects.push_back({160, 480, 200, 520, kBgmPlayingColour});
  rects.push_back({0, 520, 136, 552, BgmLitColour(11)});
  rects.push_back({0, 552, 200, 560, kBgmBarColour});
  const i32 firstRows[] = {0, 160, 280, 480, 640};
  const i32 counts[] = {4, 3, 5, 4, 5};
  for (i32 g = 0; g < 5; ++g) {
    for (i32 t = 0; t < counts[g]; ++t) {
      const i32 top = firstRows[g] + 40 * t;
      rects.push_back({384, top, 680, top + 40, BgmLitRowColour(t)});
      rects.push_back({680, top, 976, top + 40, BgmMarkedRowColour(t)});
    }
  }
  for (i32 t = 0; t < 5; ++t) {
    const i32 top = 576 + 40 * t, width = t < 3 ? 168 : 112;
    rects.push_back({0, top, width, top + 40, BgmLitRowColour(t)});
    rects.push_back({168, top, 168 + width, top + 40, BgmMarkedRowColour(t)});
  }
  return RectsEntry(976, 840, 0, rects);
}

}  // namespace

std::vector<std::vector<u8>> BgmRoomSystemPictureEntries(const std::vector<u32>& missing) {
  std::vector<std::vector<u8>> entries = TitleSystemPictureEntries();
  entries.resize(25);
  entries[18] = PartsSheet();
  for (i32 g = 0; g < 6; ++g) entries[19 + size_t(g)] = RectsEntry(800, 600, BgmPageColour(g), {});
  for (u32 index : missing)
    if (index < entries.size()) entries[index].clear();
  return entries;
}

int WriteBgmRoomSystemPictures(const std::string& hostPath, const std::vector<u32>& missing) {
  return WritePictureArchive(hostPath, 2, BgmRoomSystemPictureEntries(missing));
}
