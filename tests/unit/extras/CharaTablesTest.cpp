// The composer's tables against the numbers they must hold, and the caption's
// line wrapping and the panel's hit test, which need no pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "extras/CharaMode.h"
#include "extras/CharaTables.h"

namespace {

// Totals come from the counting functions, while archive 38 is walked by raw pointer, so the end
// marks are checked too: a null pose ends a character and -1 ends a pose.
TEST(CharaTables, CountsAndTotalsOfTheCharacters) {
  // An ASSERT, since the loops below dereference entries 0 to 61 and a shorter table would put its
  // null end among them.
  ASSERT_EQ(CharaTable::CharacterCount(), 62);
  i32 poses = 0, variants = 0, largest = -1;
  for (i32 c = 0; c < 62; ++c) {
    poses += CharaTable::PoseCount(c);
    for (i32 p = 0; p < CharaTable::PoseCount(c); ++p) {
      variants += CharaTable::VariantCount(c, p);
      for (i32 v = 0; v < CharaTable::VariantCount(c, p); ++v) largest = std::max(largest, kCharaTable[c]->poses[p][v]);
    }
  }
  EXPECT_EQ(poses, 194);
  EXPECT_EQ(variants, 1831);
  EXPECT_EQ(largest, 189);
  // Archive 38: characters 47..61, 187 pictures, none used twice.
  std::set<i32> pictures;
  i32 users = 0, uses = 0;
  for (i32 c = 0; c < 62; ++c) {
    if (kCharaTable[c]->archive != 38) continue;
    ++users;
    for (i32 p = 0; kCharaTable[c]->poses[p]; ++p)
      for (const i32* v = kCharaTable[c]->poses[p]; *v != -1; ++v, ++uses) pictures.insert(*v);
  }
  EXPECT_EQ(users, 15);
  EXPECT_EQ(uses, 187);
  EXPECT_EQ(pictures.size(), 187u);
  // Out of the table, as unsigned numbers.
  EXPECT_EQ(CharaTable::PoseCount(-1), 0);
  // Entry 62 is the null that ends the table, so the count of 0 must come without dereferencing
  // it.
  EXPECT_EQ(CharaTable::PoseCount(62), 0);
  EXPECT_EQ(CharaTable::VariantCount(7, -1), 0);
  EXPECT_EQ(CharaTable::VariantCount(7, 5), 0);
  EXPECT_EQ(CharaTable::VariantCount(7, 2), 17);
  EXPECT_EQ(CharaTable::VariantCount(7, 3), 14);
}

TEST(CharaTables, GroupsAndSharedArchives) {
  struct Row {
    i32 first, last, group, archive;  // archive -1: one of its own, in order
  };
  const Row rows[] = {{0, 3, 0, -1},   {4, 6, 1, -1},   {7, 13, 2, -1},  {14, 20, 2, 14}, {21, 28, 3, -1},
                      {29, 34, 4, -1}, {35, 37, 4, 29}, {38, 44, 5, -1}, {45, 46, 5, 37}, {47, 61, 5, 38}};
  // The next number for characters with an archive of their own, kept across rows. Characters
  // 0..13 take 0..13, the shared row 14..20 uses 14 once, and character 21 therefore expects 15.
  i32 nextOwn = 0;
  for (const Row& row : rows) {
    for (i32 c = row.first; c <= row.last; ++c) {
      EXPECT_EQ(kCharaTable[c]->group, row.group) << c;
      if (row.archive >= 0) {
        EXPECT_EQ(kCharaTable[c]->archive, row.archive) << c;
      } else {
        EXPECT_EQ(kCharaTable[c]->archive, nextOwn++) << c;
      }
    }
    if (row.archive >= 0) nextOwn = row.archive + 1;
  }
  EXPECT_EQ(nextOwn, 39);
  std::set<std::string> names;
  for (i32 a = 0; a < kCharaArchiveCount; ++a) {
    const std::string name = kCharaArchiveTable[a];
    // With position 0, rfind can match at the start and nowhere else, so 0 means the name begins
    // with the prefix.
    EXPECT_EQ(name.rfind("image\\", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".pak") << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 39u);
  EXPECT_EQ(kCharaArchiveTable[39], nullptr);
  EXPECT_EQ(kCharaTable[62], nullptr);
}

TEST(CharaTables, PictureNumbersThatAreNotConsecutive) {
  // Copies one pose up to its -1 end mark. Neither index is checked, so both must exist in the
  // table.
  auto pose = [](i32 c, i32 p) {
    std::vector<i32> out;
    for (const i32* v = kCharaTable[c]->poses[p]; *v != -1; ++v) out.push_back(*v);
    return out;
  };
  auto run = [](i32 from, i32 to) {
    std::vector<i32> out;
    for (i32 i = from; i <= to; ++i) out.push_back(i);
    return out;
  };
  for (i32 p = 0; p < 5; ++p) EXPECT_EQ(pose(0, p), std::vector<i32>{p});
  // Each of these poses joins two runs that start 49 apart: k = 1 gives 7..13 followed by 56..62.
  for (i32 k = 0; k < 7; ++k) {
    std::vector<i32> expected = run(7 * k, 7 * k + 6);
    for (i32 v : run(49 + 7 * k, 55 + 7 * k)) expected.push_back(v);
    EXPECT_EQ(pose(9, k), expected) << k;
  }
  std::vector<i32> second = run(7, 13);
  second.push_back(35);
  for (i32 v : run(37, 41)) second.push_back(v);
  EXPECT_EQ(pose(10, 1), second);
  EXPECT_EQ(pose(10, 4), std::vector<i32>{56});
  EXPECT_EQ(kCharaTable[15]->archive, 14);
  // First and last picture of each pose, both included. The fourth pose has four pictures and the
  // others three, so a fixed stride would not fit.
  const i32 fifteen[][2] = {{24, 26}, {27, 29}, {30, 32}, {33, 36}, {37, 39}};
  for (i32 p = 0; p < 5; ++p) EXPECT_EQ(pose(15, p), run(fifteen[p][0], fifteen[p][1])) << p;
  // The second pose holds the highest run, so pose order is not picture order.
  const i32 fortySeven[][2] = {{145, 151}, {173, 179}, {152, 158}, {159, 165}, {166, 172}};
  for (i32 p = 0; p < 5; ++p) EXPECT_EQ(pose(47, p), run(fortySeven[p][0], fortySeven[p][1])) << p;
}

TEST(CharaTables, BackgroundsInTheirOrder) {
  ASSERT_EQ(CharaTable::BackgroundCount(), 100);
  i32 sum = 0;
  std::set<i32> seen;
  for (i32 i = 0; i < 100; ++i) {
    sum += kCharaBackgroundTable[i];
    seen.insert(kCharaBackgroundTable[i]);
  }
  // 0..102 adds up to 5253; without 1, 2 and 3 that leaves 5247.
  EXPECT_EQ(sum, 5247);
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(*seen.rbegin(), 102);
  for (i32 missing : {1, 2, 3}) EXPECT_EQ(seen.count(missing), 0u);
  const i32 first[] = {0, 4, 5, 6, 7, 8, 9, 10, 11, 48, 49, 50, 51, 20, 26, 39};
  for (i32 i = 0; i < 16; ++i) EXPECT_EQ(kCharaBackgroundTable[i], first[i]) << i;
  // Entries 92 to 99, then the -1 at index 100 that ends the table.
  const i32 last[] = {102, 81, 62, 68, 76, 94, 60, 61, -1};
  for (i32 i = 0; i < 9; ++i) EXPECT_EQ(kCharaBackgroundTable[92 + i], last[i]) << i;
}

TEST(CaptionWrap, LinesOfAtMostFortySixBytesAndThree) {
  const std::string a45(45, 'a'), a46(46, 'a'), a47(47, 'a');
  const std::string wide = "\x82\xA0";  // a full-width character
  struct Case {
    const char* what;
    std::string text;
    std::string wrapped;
  };
  // The limit counts bytes and a two-byte pair is not split: after 45 letters it would reach 47,
  // so it moves down whole. A lead byte without a valid trail byte counts one and still fits as
  // the 46th. A first line that reaches 46 gets its break at once, even with nothing after it, and
  // an explicit line end right there adds no blank line. The third line gets no break and the rest
  // is dropped: of 150 letters, 138 remain.
  const Case cases[] = {
      {"47 letters", a47, a46 + "\r\na"},
      {"45 letters and a full-width character", a45 + wide, a45 + "\r\n" + wide},
      {"exactly 46", a46, a46 + "\r\n"},
      {"46 and an explicit line end", a46 + "\r\nb", a46 + "\r\nb"},
      {"four short lines", "a\r\nb\r\nc\r\nd", "a\r\nb\r\nc"},
      {"three full lines and more", std::string(150, 'x'),
       std::string(46, 'x') + "\r\n" + std::string(46, 'x') + "\r\n" + std::string(46, 'x')},
      {"empty", "", ""},
      {"a lead byte at the end", "ab\x82", "ab\x82"},
      {"a lead byte without a trail byte counts one", a45 + "\x82 ", a45 + "\x82\r\n "},
      {"trail 0x7F is not a trail byte", a45 + "\x82\x7F", a45 + "\x82\r\n\x7F"},
      {"trail 0xFD is not a trail byte", a45 + "\xE0\xFD", a45 + "\xE0\r\n\xFD"},
      {"lead 0xFD still pairs", a45 + "\xFD\x40", a45 + "\r\n\xFD\x40"},
      {"a CR alone is a character", "a\rb", "a\rb"},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapCaption(c.text), c.wrapped) << c.what;
}

TEST(CharaHitTest, EdgesLieOutsideAndTheEditedTabIsNone) {
  CharaMode composer;
  struct Case {
    i32 x, y, slot, hit;
  };
  // Button 3 spans x 584..616 and y 120..152 with the border itself outside, so x 585..615 and y
  // 121..151 hit. The tabs at x 620, 680 and 740 answer 0, 1 and 2, except the one whose slot is
  // current.
  const Case cases[] = {
      {584, 130, 0, -1}, {585, 130, 0, 3},  {600, 152, 0, -1}, {600, 151, 0, 3},  {616, 130, 0, -1},
      {615, 121, 0, 3},  {600, 120, 0, -1}, {760, 130, 0, 4},  {680, 440, 0, 12}, {700, 570, 0, 15},
      {792, 570, 0, -1}, {620, 64, 0, -1},  {620, 64, 1, 0},   {680, 64, 1, -1},  {680, 64, 2, 1},
      {740, 64, 2, -1},  {740, 64, 0, 2},   {300, 300, 0, -1}, {-1, -1, 0, -1},   {600, 350, 2, 9},
  };
  for (const Case& c : cases) {
    composer.currentSlot = c.slot;
    EXPECT_EQ(composer.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y << " slot " << c.slot;
  }
}

}  // namespace
