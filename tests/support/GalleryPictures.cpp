/*
 * Builds the system and event picture archives of the gallery tests from flat rectangles, each in
 * the colour its index gives in the header. The system list starts from the title's entries, with
 * the parts sheet and four page pictures put in slots 30 to 34. Event picture 36 stays an empty
 * vector, which the archive writer turns into an empty slot.
 */
#include "GalleryPictures.h"

#include "PictureFixtures.h"
#include "TitlePictures.h"

namespace {

std::vector<u8> PartsSheet() {
  std::vector<FlatRect> rects;
  for (i32 i = 0; i < 12; ++i) {
    // Four placeholders to a row: i = 6 gives c = 2, r = 1, so {320, 120, 480, 240}.
    const i32 c = i & 3, r = i >> 2;
    rects.push_back({160 * c, 120 * r, 160 * c + 160, 120 * r + 120, GalleryPlaceholderColour(i)});
    rects.push_back({640, 88 + 24 * i, 800, 112 + 24 * i, GalleryStripColour(i)});
  }
  rects.push_back({640, 0, 680, 40, GalleryLitColour(12)});
  rects.push_back({680, 0, 720, 40, GalleryLitColour(13)});
  rects.push_back({640, 40, 776, 72, GalleryLitColour(14)});
  for (i32 d = 0; d < 10; ++d) rects.push_back({640 + 8 * d, 72, 648 + 8 * d, 88, GalleryDigitColour(d)});
  return RectsEntry(800, 376, 0, rects);
}

}  // namespace

std::vector<std::vector<u8>> GallerySystemPictureEntries() {
  std::vector<std::vector<u8>> entries = TitleSystemPictureEntries();
  entries.resize(35);
  entries[30] = PartsSheet();
  for (u32 entry = 31; entry <= 34; ++entry) entries[entry] = RectsEntry(800, 600, GalleryPageColour(entry), {});
  return entries;
}

int WriteGalleryPictures(const std::string& systemPath, const std::string& eventPath) {
  std::vector<std::vector<u8>> events(115);
  for (i32 n = 0; n < 115; ++n)
    if (n != 36) events[n] = RectsEntry(800, 600, EventPictureColour(n), {});
  return WritePictureArchive(systemPath, 2, GallerySystemPictureEntries()) && WritePictureArchive(eventPath, 2, events);
}
