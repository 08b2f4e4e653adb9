// The galleries' fixed tables checked against their published listing, the
// two unlock tests, the grid's hit edges, the fade levels and the pulse.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "extras/CgMode.h"
#include "extras/Gallery.h"
#include "extras/GalleryTables.h"
#include "extras/SceneMode.h"

namespace {

// Page, group, first picture, count: each group a run of pictures whose flags
// are their own numbers.
struct GroupRow {
  i32 page, group, first, count;
};
// Twelve rows for page 0 and eight for page 1, adding up to 114 pictures. Groups do not follow
// picture order: group 3 of page 0 starts at 63 and group 7 goes back to 16.
constexpr GroupRow kGroups[] = {
    {0, 0, 0, 6},  {0, 1, 6, 4},  {0, 2, 10, 6}, {0, 3, 63, 9},    {0, 4, 72, 6},  {0, 5, 90, 4}, {0, 6, 88, 2},
    {0, 7, 16, 3}, {0, 8, 19, 6}, {0, 9, 25, 7}, {0, 10, 100, 15}, {0, 11, 94, 6}, {1, 0, 78, 3}, {1, 1, 81, 7},
    {1, 2, 32, 4}, {1, 3, 37, 4}, {1, 4, 41, 5}, {1, 5, 46, 6},    {1, 6, 52, 4},  {1, 7, 56, 7},
};

TEST(CgCatalogue, HoldsTheTwentyGroupsOfTheListingAndEveryPictureButThirtySixOnce) {
  ASSERT_EQ(CgCatalogue::PageCount(), 2);
  EXPECT_EQ(CgCatalogue::GroupCount(0), 12);
  EXPECT_EQ(CgCatalogue::GroupCount(1), 8);
  // A multiset keeps repeats, so a picture listed in two groups would show as a count of 2 below.
  std::multiset<i32> pictures;
  for (const GroupRow& row : kGroups) {
    ASSERT_EQ(CgCatalogue::CgCount(row.page, row.group), row.count) << row.page << "/" << row.group;
    for (i32 i = 0; i < row.count; ++i) {
      const CgEntry* entry = CgCatalogue::Entry(row.page, row.group, i);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->picture, row.first + i) << row.page << "/" << row.group << "#" << i;
      EXPECT_EQ(entry->flag, entry->picture);
      pictures.insert(entry->picture);
    }
    EXPECT_EQ(CgCatalogue::Entry(row.page, row.group, row.count), nullptr);
  }
  EXPECT_EQ(pictures.size(), 114u);
  for (i32 n = 0; n <= 114; ++n) EXPECT_EQ(pictures.count(n), n == 36 ? 0u : 1u) << "picture " << n;
  // Outside the lists.
  EXPECT_EQ(CgCatalogue::GroupCount(2), 0);
  EXPECT_EQ(CgCatalogue::GroupCount(-1), 0);
  EXPECT_EQ(CgCatalogue::CgCount(1, 8), 0);
  EXPECT_EQ(CgCatalogue::Entry(0, 0, -1), nullptr);
}

TEST(SceneTable, HoldsTheEighteenScenesOfTheListing) {
  const char* const page0[] = {"another1_02.spt", "another1_03.spt", "another1_04.spt", "another1_05.spt",
                               "another1_06.spt", "another1_07.spt", "another2_01.spt", "another2_02.spt",
                               "another2_03.spt", "another2_04.spt", "another2_05.spt", "another2_06.spt"};
  const char* const page1[] = {"another2_07.spt", "another3_01.spt", "another3_02.spt",
                               "another3_03.spt", "another3_04.spt", "another3_05.spt"};
  ASSERT_EQ(SceneTable::PageCount(), 2);
  // Fatal on a mismatch, because these counts bound the loop that indexes page0 and page1, which
  // hold 12 and 6 names.
  ASSERT_EQ(SceneTable::EntryCount(0), 12);
  ASSERT_EQ(SceneTable::EntryCount(1), 6);
  // Runs on across both pages: 150..161 for page 0 and 162..167 for page 1, which leaves 168 after
  // the last scene.
  i32 flag = 150;
  for (i32 p = 0; p < 2; ++p)
    for (i32 i = 0; i < SceneTable::EntryCount(p); ++i, ++flag) {
      const SceneEntry* scene = SceneTable::Entry(p, i);
      ASSERT_NE(scene, nullptr);
      EXPECT_EQ(scene->flag, flag);
      EXPECT_STREQ(scene->script, p == 0 ? page0[i] : page1[i]);
      // NUL-padded to the end of its field.
      for (size_t k = std::strlen(scene->script); k < sizeof(scene->script); ++k) EXPECT_EQ(scene->script[k], 0);
    }
  EXPECT_EQ(flag, 168);
  EXPECT_EQ(SceneTable::EntryCount(2), 0);
  EXPECT_EQ(SceneTable::Entry(1, 6), nullptr);
}

TEST(GalleryUnlock, APictureLooksAtTheLowByteAndASceneAtTheWholeFlag) {
  struct Case {
    i32 value;
    bool picture, scene;
  };
  // 256 separates the two tests: its low byte is 0, so the picture stays locked, while the whole
  // value is nonzero and opens the scene. The top bit alone does the same, and 0x80 shows that a
  // picture does not need bit 0.
  const Case cases[] = {
      {0, false, false},
      {1, true, true},
      {-1, true, true},
      {256, false, true},
      {0x101, true, true},
      {0x80, true, true},
      {i32(0x80000000u), false, true},
  };
  for (const Case& c : cases) {
    i32 flags[256] = {};
    flags[3] = c.value;    // the fourth picture of page 0's first group
    // Page 1 starts at flag 162, so its scene at index 2 reads 164.
    flags[164] = c.value;  // the third scene of page 1
    EXPECT_EQ(CgCatalogue::IsUnlocked(flags, 0, 0, 3), c.picture) << c.value;
    // An index of -1 asks about the whole group, and flag 3 alone is enough to open it.
    EXPECT_EQ(CgCatalogue::IsUnlocked(flags, 0, 0, -1), c.picture) << "any of the group, " << c.value;
    EXPECT_FALSE(CgCatalogue::IsUnlocked(flags, 0, 0, 2));
    EXPECT_EQ(SceneTable::IsUnlocked(flags, 1, 2), c.scene) << c.value;
    EXPECT_FALSE(SceneTable::IsUnlocked(flags, 1, 3));
  }
  i32 all[256];
  for (i32& f : all) f = 1;
  EXPECT_FALSE(CgCatalogue::IsUnlocked(nullptr, 0, 0, 0));
  // Flag 6 is set, but it belongs to the first picture of the next group; this group ends at index
  // 5.
  EXPECT_FALSE(CgCatalogue::IsUnlocked(all, 0, 0, 6)) << "past the group's end";
  EXPECT_FALSE(CgCatalogue::IsUnlocked(all, 1, 8, -1)) << "a group the page does not have";
  EXPECT_FALSE(SceneTable::IsUnlocked(nullptr, 0, 0));
  EXPECT_FALSE(SceneTable::IsUnlocked(all, 1, 6));
}

TEST(GalleryHitTest, EdgesAreInsideAndOnlyLiveItemsHit) {
  // One bit for each of the thumbnails 0 to 11. Clearing bit 1 with ~2u makes thumbnail 1 miss at
  // a point where it otherwise hits.
  constexpr u32 kAll = 0xFFF;
  struct Case {
    u32 x, y, live;
    i32 pageCount, page, item;
  };
  // Thumbnail 0 covers x 32..192 and y 32..152, borders included. Item 12 hits on page 1 but not
  // on page 0. Item 13 needs a later page, so it misses on page 1 of two and on page 0 of one.
  // Item 14 hits on both pages even with no thumbnail live.
  const Case cases[] = {
      {192, 152, kAll, 2, 0, 0},      {193, 152, kAll, 2, 0, -1}, {224, 32, kAll, 2, 0, 1},
      {32, 32, kAll, 2, 0, 0},        {31, 32, kAll, 2, 0, -1},   {32, 31, kAll, 2, 0, -1},
      {768, 456, kAll, 2, 0, 11},     {769, 456, kAll, 2, 0, -1}, {224, 32, kAll & ~2u, 2, 0, -1},
      {356, 488, kAll, 2, 1, 12},     {396, 528, kAll, 2, 1, 12}, {376, 508, kAll, 2, 0, -1},
      {424, 508, kAll, 2, 0, 13},     {424, 508, kAll, 2, 1, -1}, {424, 508, kAll, 1, 0, -1},
      {656, 560, 0, 2, 0, 14},        {792, 592, 0, 2, 1, 14},    {793, 592, 0, 2, 0, -1},
      {65535, 65535, kAll, 2, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GalleryHitTest(c.x, c.y, c.live, c.pageCount, c.page), c.item) << c.x << "," << c.y << " page " << c.page;
}

TEST(GalleryHitTest, ThePagesHitOnlyTheirOwnUnlockedThumbnails) {
  CgMode cg;
  i32 flags[256];
  for (i32& f : flags) f = 1;
  cg.flags = flags;
  cg.page = 1;
  // Page 1 has eight groups: thumbnails 8..11 never hit.
  EXPECT_EQ(cg.HitTest(700, 92), 3);
  // This point lies in the first column of the third row, the place of thumbnail 8, while the
  // groups here end at 7.
  EXPECT_EQ(cg.HitTest(112, 400), -1);
  EXPECT_EQ(cg.HitTest(112, 244), 4);

  SceneMode scenes;
  // 256 has a zero low byte, so these scenes are unlocked only because the whole flag is tested.
  for (i32& f : scenes.flagCopy) f = 256;
  scenes.page = 1;
  // Six scenes: items 6..11 never hit.
  EXPECT_EQ(scenes.HitTest(304, 244), 5);
  EXPECT_EQ(scenes.HitTest(496, 244), -1);
  // Flag 167 is 162 + 5, the flag of item 5, so the point that hit above must now miss.
  scenes.flagCopy[167] = 0;
  EXPECT_EQ(scenes.HitTest(304, 244), -1) << "a locked scene";
}

}  // namespace
