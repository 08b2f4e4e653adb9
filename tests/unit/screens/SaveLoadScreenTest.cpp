// The save and load screen on its own: the last-slot file and the slot
// headers it reads, the page it draws from the slot files (thumbnails,
// captions, dates, slot numbers, the empty label and the mark), the mouse's
// items and actions, and the pulsing hovered item in the presented frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "SaveLoadPictures.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"
#include "screens/SaveLoadScreen.h"

namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Packs a point as a mouse message's LPARAM does, x in the low 16 bits and y in the high 16.
// At(100, 508) is 508 * 65536 + 100 = 33292388. x must stay below 65536 or it would run into y.
intptr_t At(u32 x, u32 y) { return intptr_t(x | y << 16); }

// Builds the eight bytes of save/mode.dat by shifting, so the order is little-endian on any host:
// the magic word in bytes 0 to 3, the slot index in 4 to 7. The index goes through u32 before the
// shift, so -1 becomes FF FF FF FF.
std::vector<u8> ModeBytes(u32 magic, i32 index) {
  std::vector<u8> bytes(8);
  for (int i = 0; i < 4; ++i) {
    bytes[i] = u8(magic >> (8 * i));
    bytes[4 + i] = u8(u32(index) >> (8 * i));
  }
  return bytes;
}

// Slot i's origin on its page.
i32 SlotX(i32 i) { return 24 + 192 * (i % 4); }
// Two rows of four: i / 4 picks the row, so slots 0 to 3 start at y 40 and slots 4 to 7 at y 248.
// Slot 7 has its corner at (600, 248).
i32 SlotY(i32 i) { return 40 + 208 * (i / 4); }

// Gives each test a fresh game folder, a headless window and working graphics, but leaves
// screen.Init to the test, because Init reads the slot files and mode.dat and those must be
// written first. The pixel helpers look at three stages of one frame: PagePixel at the drawn page,
// Composed at the page with the hover effect on it, Shown at what was presented.
class SaveLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::ResetWindow();
    folder = std::make_unique<GameFolder>();
    folder->MakeFolder("image");
    folder->MakeFolder("save");
    // A failed ASSERT in SetUp keeps the test body from running, so a test never starts without
    // its pictures or its window. TearDown still runs then.
    ASSERT_EQ(WriteSaveLoadSystemPictures(folder->Path("image/tvn_sys.pak")), 1);
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(graphics.Init(window), 1);
  }
  void TearDown() override {
    // The screen goes first, while the graphics that hold its pictures are still up. Tests that
    // have already released it reach this as well, so a second Release has to do no harm.
    screen.Release();
    graphics.Release();
    plat::headless::ResetWindow();
    folder.reset();
  }

  // n is the number the player sees, starting at 1, padded to three digits: 23 gives
  // save/tvn_save023.dat. The index in mode.dat starts at 0, so index 22 means this same file.
  static std::string SlotFile(i32 n) {
    char name[32];
    std::snprintf(name, sizeof(name), "save/tvn_save%03d.dat", int(n));
    return name;
  }
  // Without a save argument the header carries SlotSave's own defaults, which are a valid save.
  // The slot's place on its page is (n - 1) % 8.
  void WriteSlot(i32 n, const SlotSave& save = {}) { folder->Write(SlotFile(n), SlotHeaderBytes(save)); }
  std::vector<u8> Mode() const { return folder->Read("save/mode.dat"); }

  // Reads the page picture before any hover effect. The mask drops the top byte, so only the
  // colour is compared. Nothing checks the range, so x and y must lie on the page.
  u32 PagePixel(i32 x, i32 y) const {
    const Surface& s = screen.pagePicture->slot.surface;
    return s.bits[size_t(y) * s.width + x] & 0xFFFFFFu;
  }
  u32 Composed(i32 x, i32 y) const {
    const Surface& s = screen.composition->slot.surface;
    return s.bits[size_t(y) * s.width + x] & 0xFFFFFFu;
  }
  static u32 Shown(i32 x, i32 y) {
    const plat::Bitmap& b = plat::headless::ClientPixels();
    return b.bits[size_t(y) * b.width + x] & 0xFFFFFFu;
  }
  // The date digits of slot i as drawn: one digit from each 8-pixel cell.
  std::string DateOf(i32 i) const {
    // The left edges of the twelve digit cells inside the slot: four for the year, then two each
    // for month, day, hour and minute. The jumps, such as 40 to 56, leave room between the groups.
    const i32 xs[] = {16, 24, 32, 40, 56, 64, 80, 88, 120, 128, 144, 152};
    std::string out;
    for (i32 dx : xs) {
      // Stays '?' when no digit's colour matches, so a cell that was not drawn shows up in the
      // failure text instead of passing as a 0.
      char c = '?';
      for (i32 d = 0; d < 10; ++d)
        if (PagePixel(SlotX(i) + dx + 4, SlotY(i) + 163) == SaveMaskedColour(SaveDateDigitColour(d))) c = char('0' + d);
      out += c;
    }
    return out;
  }
  // Reads the two digits of the slot number in the same way as DateOf, from the middle of two
  // 12-pixel cells. Two places are enough, as the last slot is 80.
  std::string NumberOf(i32 i) const {
    std::string out;
    for (i32 dx : {12, 24}) {
      char c = '?';
      for (i32 d = 0; d < 10; ++d)
        if (PagePixel(SlotX(i) + dx + 6, SlotY(i) + 20) == SaveMaskedColour(SaveSlotDigitColour(d))) c = char('0' + d);
      out += c;
    }
    return out;
  }
  bool Marked(i32 i) const { return PagePixel(SlotX(i) + 144, SlotY(i) + 20) == SaveMaskedColour(kSaveLastMarkColour); }
  // The label lies across the date's line: x offset 90 falls in the cell of the second day digit
  // (88 to 95), so one pixel can tell an empty slot from a dated one.
  bool Empty(i32 i) const {
    return PagePixel(SlotX(i) + 90, SlotY(i) + 163) == SaveMaskedColour(kSaveEmptyLabelColour);
  }
  // The pixels of slot i's caption window that the caption changed.
  int CaptionPixels(i32 i) const {
    // Counts all pixels of the 144 by 16 window that differ from the background, so a caption
    // blended at low coverage counts as much as a solid one.
    int n = 0;
    for (i32 y = 0; y < 16; ++y)
      for (i32 x = 0; x < 144; ++x) n += PagePixel(SlotX(i) + 16 + x, SlotY(i) + 177 + y) != kSaveBackgroundColour;
    return n;
  }
  // One pixel is enough, since a test save describes its thumbnail by a single colour. An empty
  // slot gives the background here.
  u32 Thumbnail(i32 i) const { return PagePixel(SlotX(i) + 88, SlotY(i) + 92); }

  std::unique_ptr<GameFolder> folder;
  plat::Window* window = nullptr;
  Graphics graphics;
  // Declared after graphics, which Init is given by address, so it is also destroyed before it.
  SaveLoadScreen screen;
};

// Separates two kinds of bad file. One that is too short or has another magic word is left alone.
// One with the right magic whose index names no valid save, being out of range or having lost its
// slot file, is rewritten to -1. Both give -1 as the result.
TEST_F(SaveLoadTest, TheLastSlotFileNamesASavedSlotOrIsResetToNone) {
  const std::vector<u8> kNone = ModeBytes(kLastSlotMagic, -1);
  struct Case {
    const char* what;
    std::vector<u8> file;  // empty: no file
    bool slotSaved;        // slot 23 holds a valid save
    // Counted from 0, so 22 stands for the file numbered 23.
    i32 result;
    bool rewritten;  // the file becomes {magic, -1}
  };
  const std::vector<u8> slot22 = ModeBytes(kLastSlotMagic, 22);
  const Case cases[] = {
      {"no file", {}, true, -1, false},
      {"a saved slot", slot22, true, 22, false},
      {"the slot's file is gone", slot22, false, -1, true},
      {"another magic word", ModeBytes(0xDD30A195u, 22), true, -1, false},
      {"four bytes", {0x94, 0xA1, 0x30, 0xDD}, true, -1, false},
      {"seven bytes", {0x94, 0xA1, 0x30, 0xDD, 22, 0, 0}, true, -1, false},
      {"none", kNone, true, -1, true},
      {"index 80", ModeBytes(kLastSlotMagic, 80), true, -1, true},
      {"index -2", ModeBytes(kLastSlotMagic, -2), true, -1, true},
      {"index 2^31 - 1", ModeBytes(kLastSlotMagic, 0x7FFFFFFF), true, -1, true},
  };
  for (const Case& c : cases) {
    // Both files go before each case, or a slot 23 left from the case before would make the "file
    // is gone" case find a save. Removing a file that does not exist just fails, which is fine
    // here.
    std::remove(folder->Path("save/mode.dat").c_str());
    std::remove(folder->Path(SlotFile(23)).c_str());
    if (!c.file.empty()) folder->Write("save/mode.dat", c.file);
    if (c.slotSaved) WriteSlot(23);
    EXPECT_EQ(ReadLastSlot(), c.result) << c.what;
    // For a case that is not rewritten this compares with the very bytes written before, so it
    // also proves that ReadLastSlot left them as they were. With no file both sides are empty.
    EXPECT_EQ(Mode(), c.rewritten ? kNone : c.file) << c.what;
  }
  // A slot file with only one magic word right is no save either.
  folder->Write("save/mode.dat", slot22);
  std::vector<u8> damaged = SlotHeaderBytes({});
  // Byte 7 belongs to the second magic word (bytes 4 to 7), so one flipped bit spoils that word
  // and leaves the first intact.
  damaged[7] ^= 1;
  folder->Write(SlotFile(23), damaged);
  EXPECT_EQ(ReadLastSlot(), -1);
  EXPECT_EQ(Mode(), kNone);
}

TEST_F(SaveLoadTest, WritingTheLastSlotReplacesTheFileWholeAndNeedsTheSaveFolder) {
  // Longer than the eight bytes of a real file on purpose: a write that did not cut the old file
  // off would leave 92 bytes of 0xEE behind the new ones.
  folder->Write("save/mode.dat", std::vector<u8>(100, 0xEE));
  ASSERT_EQ(WriteLastSlot(22), 1);
  EXPECT_EQ(Mode(), ModeBytes(kLastSlotMagic, 22));
  ASSERT_EQ(WriteLastSlot(-1), 1);
  EXPECT_EQ(Mode(), ModeBytes(kLastSlotMagic, -1));

  // The file has to go before its folder, because remove() takes away a directory only when it is
  // empty. The ASSERT below makes sure the folder is really gone before the write is tried.
  std::remove(folder->Path("save/mode.dat").c_str());
  std::remove(folder->Path("save").c_str());
  ASSERT_FALSE(folder->Exists("save"));
  EXPECT_EQ(WriteLastSlot(3), 0);
  EXPECT_FALSE(folder->Exists("save")) << "the save folder is never made";
}

// Checks two things for each file: whether both magic words were found, and that the buffer ends
// up holding the file's bytes followed by zeros, whatever was in it before.
TEST_F(SaveLoadTest, ASlotHeaderIsValidOnlyWithBothMagicWordsInTheFile) {
  const std::vector<u8> whole = SlotHeaderBytes({"caption"});
  auto cut = [&](size_t n) { return std::vector<u8>(whole.begin(), whole.begin() + n); };
  struct Case {
    const char* what;
    // Tells a file of no bytes from no file at all, as the vector is empty for both.
    bool exists;
    std::vector<u8> file;
    int valid;
  };
  std::vector<u8> firstWrong = whole, secondWrong = whole;
  firstWrong[0] = 'S';
  // Byte 4 is the first of the second word, so this one fails only if the second word is compared
  // too.
  secondWrong[4] ^= 0x80;
  const Case cases[] = {
      {"missing", false, {}, 0},
      {"empty", true, {}, 0},
      {"the first word only", true, cut(4), 0},
      {"one byte short of both words", true, cut(7), 0},
      {"both words and nothing else", true, cut(8), 1},
      {"the header but the thumbnail's end", true, cut(60000), 1},
      {"the whole header", true, whole, 1},
      {"the header and a body", true,
       [&] {
         std::vector<u8> v = whole;
         // The extra 1888 bytes stand for what follows the header in a real save. Reading must
         // stop at the header's end, or it would run past the buffer.
         v.resize(v.size() + 1888, 0x55);
         return v;
       }(),
       1},
      {"the first word wrong", true, firstWrong, 0},
      {"the second word wrong", true, secondWrong, 0},
  };
  // ReadSaveHeader gets a bare pointer and no length, so the buffer must have room for the whole
  // header even when the file is shorter.
  std::vector<u8> buffer(SaveHeaderLayout::kSize);
  for (const Case& c : cases) {
    std::remove(folder->Path(SlotFile(5)).c_str());
    if (c.exists) folder->Write(SlotFile(5), c.file);
    // The buffer holds a valid header from an earlier read: a short file
    // must not pass on those bytes.
    buffer = whole;
    // The path has a backslash while the test wrote the file with a forward slash, so this also
    // relies on the reader accepting both separators.
    EXPECT_EQ(ReadSaveHeader("save\\tvn_save005.dat", buffer.data()), c.valid) << c.what;
    // The number of bytes the file can have supplied: 7 for the file cut to seven bytes, 0 for no
    // file, and the full header size when a body follows.
    const size_t kept = c.file.size() < buffer.size() ? c.file.size() : buffer.size();
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + kept, c.file.begin())) << c.what;
    EXPECT_TRUE(std::all_of(buffer.begin() + kept, buffer.end(), [](u8 b) { return b == 0; }))
        << c.what << ": what the file lacks reads as zeros";
  }
}

TEST_F(SaveLoadTest, APageShowsEachSlotsNumberThumbnailDateOrTheEmptyLabel) {
  // File number 1 is slot 0 of page 0 and number 4 is slot 3, so the checks below use an index one
  // lower than the number written.
  WriteSlot(1, {"first", 2024, 3, 7, 9, 5, 0x00336699u});
  WriteSlot(4, {"fourth", 1999, 12, 31, 23, 59, 0x00FF0000u});
  // Fields that are no date at all still give one digit each.
  WriteSlot(80, {"last", 65535, 99, 255, 300, 1000, 0x00000000u});
  ASSERT_EQ(screen.Init(&graphics, window, 0), 1);
  EXPECT_EQ(screen.page, 0);
  EXPECT_EQ(NumberOf(0), "01");
  EXPECT_EQ(NumberOf(7), "08");
  EXPECT_EQ(Thumbnail(0), 0x336699u);
  EXPECT_EQ(DateOf(0), "202403070905");
  EXPECT_FALSE(Empty(0));
  EXPECT_GT(CaptionPixels(0), 0) << "the caption shows";
  EXPECT_EQ(CaptionPixels(1), 0);
  EXPECT_EQ(Thumbnail(3), 0xFF0000u);
  EXPECT_EQ(DateOf(3), "199912312359");
  for (i32 i : {1, 2, 4, 5, 6, 7}) {
    EXPECT_TRUE(Empty(i)) << "slot " << i + 1;
    EXPECT_EQ(Thumbnail(i), kSaveBackgroundColour) << "slot " << i + 1;
  }
  EXPECT_EQ(PagePixel(5, 5), kSaveBackgroundColour);
  // The current page's tab, no load heading or quick-load button in save mode.
  EXPECT_EQ(PagePixel(52, 508), SaveTabCurrentColour(0));
  // Tab p starts at x 32 + 48 * p and is sampled 20 pixels in, so x 100 is page 1's tab. Only the
  // current page's tab is painted over the background.
  EXPECT_EQ(PagePixel(100, 508), kSaveBackgroundColour);
  EXPECT_EQ(PagePixel(700, 508), kSaveBackgroundColour);
  EXPECT_EQ(PagePixel(70, 570), kSaveBackgroundColour);

  // Page 9 starts at slot 9 * 8 + 1 = 73 and ends with 80, the last one.
  ASSERT_EQ(screen.DrawPage(9), 1);
  EXPECT_EQ(NumberOf(0), "73");
  EXPECT_EQ(NumberOf(7), "80");
  EXPECT_EQ(Thumbnail(7), 0u);
  // Each field gives its lowest digits. The year 65535 shows 5535, the day 255 shows 55, and the
  // hour 300 and the minute 1000 both show 00.
  EXPECT_EQ(DateOf(7), "553599550000") << "65535 / 99 / 255 / 300 / 1000, each digit % 10";
  EXPECT_EQ(PagePixel(52, 508), kSaveBackgroundColour);
  EXPECT_EQ(PagePixel(32 + 48 * 9 + 20, 508), SaveTabCurrentColour(9));
  // Pages run from 0 to 9. A refused page must leave the current one as it was, which the check of
  // page below confirms.
  EXPECT_EQ(screen.DrawPage(10), 0);
  EXPECT_EQ(screen.DrawPage(-1), 0);
  EXPECT_EQ(screen.page, 9);
}

TEST_F(SaveLoadTest, TheScreenOpensOnThePageOfTheSlotSavedLastWithItsMark) {
  WriteSlot(23);
  // Slot 24 is saved as well and sits next to the marked one, so the checks show that the mark
  // follows mode.dat and not just any filled slot.
  WriteSlot(24);
  folder->Write("save/mode.dat", ModeBytes(kLastSlotMagic, 22));
  for (i32 mode : {0, 1}) {
    ASSERT_EQ(screen.Init(&graphics, window, mode), 1);
    // Index 22 gives page 22 / 8 = 2 and place 22 % 8 = 6. The page is the same in save mode (0)
    // and load mode (1).
    EXPECT_EQ(screen.page, 2) << mode;
    EXPECT_EQ(screen.fullRedraw, 1);
    EXPECT_TRUE(Marked(6)) << "slot 23 is slot 6 of page 2";
    for (i32 i : {0, 5, 7}) EXPECT_FALSE(Marked(i)) << i;
  }
  // Load mode: the heading and the quick-load button.
  EXPECT_EQ(PagePixel(70, 570), kSaveLoadHeadingColour);
  EXPECT_EQ(PagePixel(700, 508), kSaveQuickLoadColour);

  // The slot saved last is damaged: no mark, the file says none, page 0 next time.
  std::vector<u8> damaged = SlotHeaderBytes({});
  damaged[0] = 0;
  folder->Write(SlotFile(23), damaged);
  // DrawPage reads the files again, so damage done while the screen is open is noticed here, and
  // mode.dat is reset as a side effect of drawing.
  ASSERT_EQ(screen.DrawPage(2), 1);
  EXPECT_FALSE(Marked(6));
  EXPECT_TRUE(Empty(6));
  EXPECT_EQ(Mode(), ModeBytes(kLastSlotMagic, -1));
  ASSERT_EQ(screen.Init(&graphics, window, 0), 1);
  EXPECT_EQ(screen.page, 0);
}

TEST_F(SaveLoadTest, ACaptionBlendsInWhiteByItsCoverageLevels) {
  ASSERT_EQ(screen.Init(&graphics, window, 0), 1);
  // Levels 0, 15 and 7 in the shown window, 15 just outside it.
  std::vector<u8> coverage(320 * 64, 0);
  // The canvas is stored row by row, 320 bytes to a row, so coverage[15 * 320 + 2] is column 2 of
  // row 15. Only the first 144 columns and 16 rows reach the page.
  coverage[0] = 15;
  coverage[1] = 7;
  coverage[143] = 15;
  coverage[15 * 320 + 2] = 15;
  coverage[144] = 15;       // column 144: outside
  coverage[16 * 320] = 15;  // row 16: outside
  const i32 x = 200, y = 300;
  screen.DrawCaption(coverage.data(), x, y);
  const u32 bg = kSaveBackgroundColour;
  // The blend for levels between the two ends. Level 7 over a channel of 0 gives 7 * 255 >> 4 =
  // 111. At level 15 the formula would stop at 239 and at level 0 it would darken the page, which
  // is why the checks expect plain white and the untouched background there.
  auto mix = [&](u32 c) {
    u32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= ((c * 255 + (bg >> shift & 0xFF) * (15 - c)) >> 4) << shift;
    return out;
  };
  EXPECT_EQ(PagePixel(x, y), 0xFFFFFFu);
  EXPECT_EQ(PagePixel(x + 1, y), mix(7));
  EXPECT_EQ(PagePixel(x + 2, y), bg);
  EXPECT_EQ(PagePixel(x + 143, y), 0xFFFFFFu);
  EXPECT_EQ(PagePixel(x + 2, y + 15), 0xFFFFFFu);
  EXPECT_EQ(PagePixel(x + 144, y), bg);
  EXPECT_EQ(PagePixel(x, y + 16), bg);
  // At the page's edge the rest is cut off.
  screen.DrawCaption(coverage.data(), 790, 590);
  EXPECT_EQ(PagePixel(790, 590), 0xFFFFFFu);
}

// Every caption draws, as far as it fits its canvas: a page that failed on
// one would keep the screen from opening on it. What shows is what a
// caption cut to the part that fits shows.
TEST_F(SaveLoadTest, EveryCaptionDrawsAsFarAsItFits) {
  // Two bytes in Shift-JIS, with 0x82 as the lead byte. The case "ab\x82" ends on such a lead byte
  // with nothing after it, and only "ab" may show.
  const std::string fullWidthA = "\x82\xA0";  // a full-width character
  struct Case {
    const char* what;
    std::string caption;
    std::string shownAs;  // the caption it looks like
  };
  // The field is 256 bytes: 51 escapes of five characters plus one x fill it with no room for a
  // NUL. shownAs has to match only inside the 144-pixel window, so 30 x's can stand for 255.
  const Case cases[] = {
      {"a backslash before no escape", "a\\zb\\", "a\\zb\\"},
      {"a lone backslash", "\\", "\\"},
      {"a lead byte at the end", "ab\x82", "ab"},
      {"the whole field without a NUL", Repeat("\\c<1>", 51) + "x", "x"},
      {"a run of backslashes", std::string(100, '\\'), std::string(40, '\\')},
      {"a line break", "one\\ntwo", "one"},
      {"more characters than the canvas holds", std::string(255, 'x'), std::string(30, 'x')},
      {"127 full-width characters", Repeat(fullWidthA, 127), Repeat(fullWidthA, 15)},
      {"a cell taller than the canvas", "\\s<100>a", ""},
      {"a bad escape argument", "ab\\s<", "ab"},
  };
  auto shown = [&] {
    std::vector<u32> pixels;
    for (i32 y = 0; y < 16; ++y)
      for (i32 x = 0; x < 144; ++x) pixels.push_back(PagePixel(SlotX(0) + 16 + x, SlotY(0) + 177 + y));
    return pixels;
  };
  // Each case is drawn twice through the same slot file, first with shownAs and then with the real
  // caption. Comparing two drawings keeps the test free of any knowledge of the font's pixels.
  for (const Case& c : cases) {
    WriteSlot(1, {c.shownAs});
    ASSERT_EQ(screen.Init(&graphics, window, 0), 1) << c.what;
    const std::vector<u32> expected = shown();
    WriteSlot(1, {c.caption});
    ASSERT_EQ(screen.Init(&graphics, window, 0), 1) << c.what;
    EXPECT_EQ(shown(), expected) << c.what;
    // Without this, two blank windows would count as equal and a caption that drew nothing would
    // pass.
    EXPECT_EQ(CaptionPixels(0) > 0, !c.shownAs.empty()) << c.what;
    EXPECT_EQ(DateOf(0), "202403070905") << c.what << ": the rest of the slot is drawn";
  }
}

TEST_F(SaveLoadTest, TheMouseFindsItemsAndFillsTheAction) {
  WriteSlot(10);
  struct Case {
    i32 mode;
    u32 x, y;
    // Items are numbered 0 to 7 for the slots, 8 to 17 for the tabs of pages 0 to 9, 18 for back
    // and 19 for quick load. The tab at x 100 is page 1, so it is item 9.
    i32 hovered;
    i32 type;  // after a left press
    // Counted from 1, unlike hovered, and -1 when no slot is meant. An empty slot in load mode
    // still reports its number although the type says nothing is to be done.
    i32 slot;
    i32 pageAfter;
  };
  const Case cases[] = {
      {0, 24, 40, 0, kSaveLoadSave, 1, 0},         // a slot's corner
      {0, 200, 240, 0, kSaveLoadSave, 1, 0},       // its far corner, edges inside
      {0, 201, 240, -1, kSaveLoadNothing, -1, 0},  // the gap between slots
      {0, 600, 300, 7, kSaveLoadSave, 8, 0},
      {1, 600, 300, 7, kSaveLoadNothing, 8, 0},   // empty slot in load mode
      {0, 52, 508, -1, kSaveLoadNothing, -1, 0},  // the current page's tab
      {0, 100, 508, 9, kSaveLoadPageChanged, -1, 1},
      {1, 32 + 48 * 9, 488, 17, kSaveLoadPageChanged, -1, 9},
      {0, 700, 580, 18, kSaveLoadBack, -1, 0},
      {0, 700, 508, -1, kSaveLoadNothing, -1, 0},  // quick load in save mode
      {1, 700, 508, 19, kSaveLoadQuickLoad, -1, 0},
      {1, 5, 5, -1, kSaveLoadNothing, -1, 0},
  };
  for (const Case& c : cases) {
    const std::string what =
        "mode " + std::to_string(c.mode) + " at " + std::to_string(c.x) + "," + std::to_string(c.y);
    ASSERT_EQ(screen.Init(&graphics, window, c.mode), 1);
    // Filled with values that no result uses, so a call that left the action untouched would be
    // caught.
    SaveLoadAction action{99, 99};
    screen.OnMouse(plat::WM_MOUSEMOVE, At(c.x, c.y), &action);
    EXPECT_EQ(action.type, kSaveLoadNothing) << what;
    EXPECT_EQ(action.slot, -1) << what;
    EXPECT_EQ(screen.hovered, c.hovered) << what;
    // Pressed at (0, 0), away from the items: the press acts on what the last move found, not on
    // its own position.
    screen.OnMouse(plat::WM_LBUTTONDOWN, At(0, 0), &action);
    EXPECT_EQ(action.type, c.type) << what;
    EXPECT_EQ(action.slot, c.slot) << what;
    EXPECT_EQ(screen.page, c.pageAfter) << what;
    screen.OnMouse(plat::WM_RBUTTONDOWN, At(0, 0), &action);
    EXPECT_EQ(action.type, kSaveLoadBack) << what;
  }
  // A filled slot in load mode loads; on page 1 slot 2 is number 10.
  ASSERT_EQ(screen.Init(&graphics, window, 1), 1);
  SaveLoadAction action;
  screen.OnMouse(plat::WM_MOUSEMOVE, At(100, 508), &action);
  screen.OnMouse(plat::WM_LBUTTONDOWN, At(0, 0), &action);
  ASSERT_EQ(screen.page, 1);
  EXPECT_EQ(screen.hovered, -1) << "the tab clicked is the current one now";
  // x 300 lies in the second column, 216 to 392, so the hit is slot 1 of page 1: 8 + 1 + 1 =
  // number 10, the one slot that was saved.
  screen.OnMouse(plat::WM_MOUSEMOVE, At(300, 100), &action);
  screen.OnMouse(plat::WM_LBUTTONDOWN, At(0, 0), &action);
  EXPECT_EQ(action.type, kSaveLoadLoad);
  EXPECT_EQ(action.slot, 10);
}

TEST_F(SaveLoadTest, TheHoveredItemPulsesAndOnlyItsRectangleIsPresented) {
  ASSERT_EQ(screen.Init(&graphics, window, 1), 1);
  ASSERT_EQ(screen.Draw(), 1);
  EXPECT_EQ(screen.fullRedraw, 0);
  EXPECT_EQ(Shown(5, 5), kSaveBackgroundColour);
  // The first Draw has used up the full redraw, so from here on a present can only come from a
  // hovered item.
  const u32 presents = plat::headless::PresentCount();
  ASSERT_EQ(screen.Draw(), 1);
  EXPECT_EQ(plat::headless::PresentCount(), presents) << "nothing hovered, nothing presented";

  SaveLoadAction action;
  screen.OnMouse(plat::WM_MOUSEMOVE, At(100, 100), &action);
  EXPECT_EQ(screen.fullRedraw, 1);
  EXPECT_EQ(screen.pulse, 0);
  // The veil at pulse p is white at sin(4p degrees) * 128 over the thumbnail.
  auto veil = [&](u32 d, i32 pulse) {
    // The factor turns degrees into radians. Pulse 10 is 40 degrees: 0.6428 * 128 gives a = 82. At
    // pulse 0, a is 0, but d * 255 >> 8 still lowers each channel above 0 by one, so the check
    // there compares with veil(..., 0) and not with the background itself.
    const i32 a = i32(float(std::sin(4 * pulse * 0.01745328888888889)) * 128.0f);
    u32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= (((d >> shift & 0xFF) * u32(255 - a) + 255u * a) >> 8) << shift;
    return out;
  };
  ASSERT_EQ(screen.Draw(), 1);
  EXPECT_EQ(Shown(100, 100), veil(kSaveBackgroundColour, 0));
  // Set by hand so that the level is known: Draw uses the value it finds here.
  screen.pulse = 10;
  ASSERT_EQ(screen.Draw(), 1);
  EXPECT_EQ(Shown(100, 100), veil(kSaveBackgroundColour, 10));
  // The thumbnail starts 8 right of and 32 below the slot's corner (24, 40). x 30 is inside the
  // slot but left of the picture, so it keeps its colour.
  EXPECT_EQ(Shown(32, 72), veil(kSaveBackgroundColour, 10)) << "the thumbnail's corner";
  EXPECT_EQ(Shown(30, 72), kSaveBackgroundColour) << "outside the thumbnail";
  EXPECT_EQ(Shown(100, 193), kSaveBackgroundColour) << "below the thumbnail";
  // Guards the checks above: if both pulses gave the same colour, they could not show that the
  // veil changes.
  EXPECT_NE(veil(kSaveBackgroundColour, 10), veil(kSaveBackgroundColour, 0));

  // The quick-load button: its lit cell blended over it at sin * 255 (5-bit).
  screen.OnMouse(plat::WM_MOUSEMOVE, At(700, 508), &action);
  ASSERT_EQ(screen.Draw(), 1);
  EXPECT_EQ(Shown(100, 100), kSaveBackgroundColour) << "the full redraw took the veil away";
  screen.pulse = 22;
  ASSERT_EQ(screen.Draw(), 1);
  // Pulse 22 is 88 degrees, so the sine gives 254 and k is 254 >> 3 = 31. The lit colour then
  // weighs 31 of 32 parts and the plain one a single part.
  const u32 k = u32(i32(float(std::sin(88 * 0.01745328888888889)) * 255.0f)) >> 3;
  u32 lit = 0;
  for (int shift = 0; shift < 24; shift += 8)
    lit |= (((kSaveQuickLoadLitColour >> shift & 0xFF) * k + (kSaveQuickLoadColour >> shift & 0xFF) * (32 - k)) >> 5)
           << shift;
  EXPECT_EQ(Shown(700, 508), lit);
  EXPECT_EQ(Composed(700, 508), lit);
  EXPECT_EQ(PagePixel(700, 508), kSaveQuickLoadColour) << "the page picture stays as drawn";
}

TEST_F(SaveLoadTest, ReleaseRemovesThePicturesAndAMissingPartFailsInit) {
  ASSERT_EQ(screen.Init(&graphics, window, 0), 1);
  screen.Release();
  for (u32 key : {kSaveLoadCompositionKey, kSaveLoadPagePictureKey, kSaveLoadBackgroundKey, kSaveLoadPartsKey})
    EXPECT_EQ(graphics.FindImage(key), nullptr) << std::hex << key;
  EXPECT_EQ(screen.Draw(), 0);
  EXPECT_EQ(screen.Init(nullptr, window, 0), 0);
  EXPECT_EQ(screen.Init(&graphics, nullptr, 0), 0);

  std::vector<std::vector<u8>> entries = SaveLoadSystemPictureEntries();
  // An emptied entry keeps its place in the archive, so the others keep their numbers and only
  // this picture fails to load.
  entries[14].clear();
  ASSERT_EQ(folder->WriteSystemPictureEntries(entries), 1);
  EXPECT_EQ(screen.Init(&graphics, window, 0), 0);
  // Release has to work after an Init that stopped halfway, since some pictures may be registered
  // by then.
  screen.Release();
  EXPECT_EQ(graphics.FindImage(kSaveLoadCompositionKey), nullptr) << "what a failed Init made goes too";
}

}  // namespace
