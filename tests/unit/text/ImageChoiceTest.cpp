// Picture choices from "_ICD" layout files: pictures cut from the sheet over
// the scene, buttons without pictures, and files that are short, lie or point
// anywhere.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ChoiceFixture.h"
#include "PakWriter.h"
#include "PictureFixtures.h"
#include "text/SelectWindow.h"

namespace {

// The fields stand in the order Layout writes them: a cell of the sheet, the point where its left
// top corner lands, the same pair for the hover picture, then the mouse area. One entry takes 64
// bytes: 16 + 8 for each picture and 16 for the hit area.
struct Entry {
  Rect normal{};
  Point normalAt{};
  Rect hover{};
  Point hoverAt{};
  Rect hit{};
};

void PutRect(std::vector<u8>* out, const Rect& r) {
  for (i32 v : {r.left, r.top, r.right, r.bottom}) PakAppendU32(out, u32(v));
}

// A layout file as the format has it, written here byte by byte.
std::vector<u8> Layout(const std::string& path, i32 index, const std::vector<Entry>& entries,
                       std::optional<u32> count = {}, const char* magic = "_ICD") {
  // The header comes to 4 + 4 + 256 + 4 = 268 bytes, so a file with two entries has 396. A given
  // count replaces the real one without changing the entries, which lets a case claim more than
  // the file holds.
  std::vector<u8> out(magic, magic + 4);
  PakAppendU32(&out, count.value_or(u32(entries.size())));
  std::vector<u8> field(256, 0);
  // A shorter path is followed by zero bytes. One of 256 characters fills the field and leaves no
  // terminator, which the unterminated case relies on.
  for (size_t i = 0; i < path.size() && i < field.size(); ++i) field[i] = u8(path[i]);
  out.insert(out.end(), field.begin(), field.end());
  PakAppendU32(&out, u32(index));
  for (const Entry& e : entries) {
    PutRect(&out, e.normal);
    PakAppendU32(&out, u32(e.normalAt.x));
    PakAppendU32(&out, u32(e.normalAt.y));
    PutRect(&out, e.hover);
    PakAppendU32(&out, u32(e.hoverAt.x));
    PakAppendU32(&out, u32(e.hoverAt.y));
    PutRect(&out, e.hit);
  }
  return out;
}

// CodedPixel gives the bytes in B, G, R order. They are packed as 0x00RRGGBB without the fourth
// byte, so the result compares directly with what Pixel returns.
u32 Coded(i32 x, i32 y) {
  u8 p[4];
  CodedPixel(u32(x), u32(y), p);
  return u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
}

constexpr u32 kScene = 0x00335577u;
const char* kSheetPath = "image\\sheet.pak";

class ImageChoiceTest : public ChoiceFixture {
 protected:
  void SetUp() override {
    ChoiceFixture::SetUp();
    // The sheet: a coded 64 x 32 picture without alpha, so the cells copy.
    ASSERT_EQ(WritePictureArchive(folder->Path("image/sheet.pak"), 2, {CodedLzssEntry(64, 32, false)}), 1);
    ASSERT_EQ(bar.Init(window, &graphics), 1);
    // The scene must be on the back buffer before a layout is loaded, because a button's picture
    // holds the scene's pixels wherever its cell has none from the sheet.
    FillSurface(&graphics.backBuffer, kScene);
  }
  void TearDown() override {
    // The choices go first, while the bar and the graphics object they were given still exist; the
    // base class releases those two.
    select.Release();
    ChoiceFixture::TearDown();
  }
  int Load(const std::vector<u8>& file) {
    folder->Write("choice.icd", file);
    // Init runs again before each load, so one test can go through many files. The check is an
    // EXPECT because ASSERT macros return without a value and this method returns an int.
    EXPECT_EQ(select.Init(window, &graphics, &bar, 1), 1);
    return select.LoadImageChoices("choice.icd");
  }

  SelectWindow select;
};

TEST_F(ImageChoiceTest, PicturesAreSheetCellsOverTheScene) {
  const std::vector<Entry> entries = {
      {{0, 0, 16, 8}, {100, 200}, {16, 0, 32, 8}, {100, 200}, {100, 200, 116, 208}},
      {{0, 8, 20, 18}, {300, 50}, {5, 5, 5, 5}, {9, 9}, {300, 50, 320, 60}},
      // A cell reaching past the sheet: only what the sheet has is drawn.
      {{48, 16, 80, 48}, {500, 400}, {}, {}, {500, 400, 532, 432}},
  };
  ASSERT_EQ(Load(Layout(kSheetPath, 0, entries)), 1);
  ASSERT_EQ(select.ButtonCount(), 3);
  EXPECT_EQ(graphics.FindImage(kSelectSheetKey), nullptr) << "the sheet goes once the layout is read";

  const SelectButton* b0 = select.GetButton(0);
  EXPECT_EQ(b0->normalDst, (Rect{100, 200, 116, 208}));
  EXPECT_EQ(b0->hoverDst, (Rect{100, 200, 116, 208}));
  for (i32 y = 0; y < 8; ++y)
    for (i32 x = 0; x < 16; ++x) {
      ASSERT_EQ(Pixel(b0->normal, x, y), Coded(x, y));
      ASSERT_EQ(Pixel(b0->hover, x, y), Coded(16 + x, y));
    }
  const SelectButton* b1 = select.GetButton(1);
  EXPECT_EQ(b1->normalDst, (Rect{300, 50, 320, 60}));
  EXPECT_EQ(b1->hoverDst, (Rect{0, 0, 0, 0})) << "an empty cell is no picture";
  EXPECT_EQ(b1->hover.bits, nullptr);
  const SelectButton* b2 = select.GetButton(2);
  // The third cell is 32 x 32 from (48, 16), but the sheet ends at (64, 32), so only the first 16
  // columns and rows have pixels. (15, 15) is the sheet's last pixel; column 16 and row 16 lie
  // past its edges.
  EXPECT_EQ(Pixel(b2->normal, 0, 0), Coded(48, 16));
  EXPECT_EQ(Pixel(b2->normal, 15, 15), Coded(63, 31));
  EXPECT_EQ(Pixel(b2->normal, 16, 0), kScene);
  EXPECT_EQ(Pixel(b2->normal, 0, 16), kScene);

  // Hovering a button without a hover picture shows the scene there.
  select.hovered = 1;
  ASSERT_EQ(select.Draw(), 1);
  const plat::Bitmap& client = plat::headless::ClientPixels();
  auto at = [&](i32 x, i32 y) { return client.bits[y * client.width + x] & 0xFFFFFFu; };
  // Button 0 is not the hovered one, so its normal picture appears. (305, 55) lies inside button 1
  // and (10, 10) outside all three.
  EXPECT_EQ(at(100, 200), Coded(0, 0));
  EXPECT_EQ(at(305, 55), kScene);
  EXPECT_EQ(at(10, 10), kScene);
}

TEST_F(ImageChoiceTest, LayoutFilesGoodShortAndLying) {
  const Entry one{{0, 0, 16, 8}, {10, 10}, {0, 0, 16, 8}, {10, 10}, {10, 10, 26, 18}};
  // One byte less than the count promises: 395 instead of 396. The short header below has 267 of
  // its 268 bytes, while the trailing case adds 40 bytes that the count doesn't cover.
  std::vector<u8> shortEntries = Layout(kSheetPath, 0, {one, one});
  shortEntries.resize(shortEntries.size() - 1);
  std::vector<u8> shortHeader = Layout(kSheetPath, 0, {});
  shortHeader.pop_back();
  std::vector<u8> trailing = Layout(kSheetPath, 0, {one});
  trailing.insert(trailing.end(), 40, 0xEE);
  struct Case {
    const char* name;
    std::vector<u8> file;  // empty: no file at all
    int result;
    i32 buttons;
    bool pictures;
  };
  // Index -1 means no pictures, but -2 is refused. The case with too many entries uses -1 so that
  // the sheet plays no part in its failure. A cell with width 16 and height 0 fails the load,
  // unlike the wholly empty {5, 5, 5, 5} of the test above, which is just no picture. The last
  // destination would end at 0x7FFFFFF8 + 16, beyond the largest i32.
  const Case cases[] = {
      {"good", Layout(kSheetPath, 0, {one, one}), 1, 2, true},
      {"trailing bytes", trailing, 1, 1, true},
      {"no entries", Layout(kSheetPath, 0, {}), 1, 0, false},
      {"index -1: no pictures", Layout(kSheetPath, -1, {one, one}), 1, 2, false},
      {"empty path: no pictures", Layout("", 0, {one}), 1, 1, false},
      {"missing file", {}, 0, 0, false},
      {"short header", shortHeader, 0, 0, false},
      {"wrong magic", Layout(kSheetPath, 0, {one}, {}, "_ICE"), 0, 0, false},
      {"short entries", shortEntries, 0, 0, false},
      {"count beyond the file", Layout(kSheetPath, 0, {one}, 0xFFFFFFFFu), 0, 0, false},
      {"too many entries", Layout(kSheetPath, -1, std::vector<Entry>(kIcdMaxEntries + 1, one)), 0, 0, false},
      {"unterminated path", Layout(std::string(256, 'a'), 0, {one}), 0, 0, false},
      {"missing archive", Layout("image\\none.pak", 0, {one}), 0, 0, false},
      {"entry not in the archive", Layout(kSheetPath, 5, {one}), 0, 0, false},
      {"negative index", Layout(kSheetPath, -2, {one}), 0, 0, false},
      {"cell wider than the frame", Layout(kSheetPath, 0, {{{0, 0, 801, 8}, {0, 0}, {}, {}, {}}}), 0, 0, false},
      {"cell without height", Layout(kSheetPath, 0, {{{0, 8, 16, 8}, {0, 0}, {}, {}, {}}}), 0, 0, false},
      {"destination past the coordinates",
       Layout(kSheetPath, 0, {{{0, 0, 16, 8}, {0x7FFFFFF8, 0}, {}, {}, {}}}), 0, 0, false},
  };
  for (const Case& c : cases) {
    if (c.file.empty()) {
      // The cases before this one left their choice.icd in the folder, so it has to be deleted for
      // the load to find nothing.
      std::remove(folder->Path("choice.icd").c_str());
      ASSERT_EQ(select.Init(window, &graphics, &bar, 1), 1);
      EXPECT_EQ(select.LoadImageChoices("choice.icd"), 0) << c.name;
      continue;
    }
    EXPECT_EQ(Load(c.file), c.result) << c.name;
    // This holds for failed loads too: the sheet must not stay behind under its key.
    EXPECT_EQ(graphics.FindImage(kSelectSheetKey), nullptr) << c.name;
    if (c.result != 1) continue;
    // An ASSERT, since the loop below reads as many buttons as the case expects.
    ASSERT_EQ(select.ButtonCount(), c.buttons) << c.name;
    for (i32 i = 0; i < c.buttons; ++i) {
      const SelectButton* b = select.GetButton(i);
      // The hit area comes from the file whether or not the button has pictures. Without them the
      // bitmap is null and the destination is empty, so left < right is false.
      EXPECT_EQ(b->hit, one.hit) << c.name;
      EXPECT_EQ(b->normal.bits != nullptr, c.pictures) << c.name;
      EXPECT_EQ(b->normalDst.left < b->normalDst.right, c.pictures) << c.name;
    }
  }
}

TEST_F(ImageChoiceTest, ButtonsWithoutPicturesAreStillChosenByTheirHitAreas) {
  const Entry hidden{{0, 0, 16, 8}, {10, 10}, {0, 0, 16, 8}, {10, 10}, {200, 200, 300, 260}};
  ASSERT_EQ(Load(Layout(kSheetPath, -1, {hidden})), 1);
  // (300, 260) is the right bottom corner of the hit area, and it still counts as inside.
  select.OnInput(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(300, 260));
  EXPECT_EQ(select.hovered, 0);
  ASSERT_EQ(select.Draw(), 1);
  const plat::Bitmap& client = plat::headless::ClientPixels();
  // (12, 12) lies in the entry's picture destination, (10, 10)-(26, 18), and would change if index
  // -1 did not suppress the picture. (250, 250) lies in the hit area.
  EXPECT_EQ(client.bits[12 * client.width + 12] & 0xFFFFFFu, kScene) << "the background shows unchanged";
  EXPECT_EQ(client.bits[250 * client.width + 250] & 0xFFFFFFu, kScene);
}

}  // namespace
