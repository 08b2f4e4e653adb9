// Loading pictures and rule masks from picture archives into the graphics object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ArchiveTest.h"
#include "PakWriter.h"
#include "PictureFixtures.h"
#include "graphics/Graphics.h"
#include "graphics/JpegImage.h"
#include "graphics/Lzss.h"

namespace {

// Writes small picture archives into the test's game folder, loads them through one graphics
// object and compares the surfaces it holds with the pixels that went in. The picture loads share
// one key, so a later load of the same kind lands on the earlier picture, and the tests use this
// to see what is replaced and what survives. Failed picture loads must keep the earlier picture,
// while a failed rule load must drop the earlier mask. Archives have to be written before the load
// that names them.
constexpr u32 kKey = 42;

class GraphicsLoadTest : public GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    ASSERT_EQ(graphics_.Init(nullptr), 1);
  }

  // The surface a load under kKey of this kind filled.
  const ImageSlot* Slot(ImageKind kind) {
    // The background is a single member with no key, so this pointer is never null. Images and
    // sprites are looked up in their lists and give null when no node has the key.
    if (kind == ImageKind::Background) return &graphics_.background;
    if (kind == ImageKind::Sprite) {
      SpriteEntry* s = graphics_.FindSprite(kKey);
      return s ? &s->slot : nullptr;
    }
    ImageEntry* e = graphics_.FindImage(kKey);
    return e ? &e->slot : nullptr;
  }

  // A coded 7x5 picture under kKey, to see that failed loads leave it alone.
  void LoadEarlierPicture(ImageKind kind) {
    // 7x5 differs from the 4x4 pictures the failing archives are built around, so a load that
    // wrongly replaced this one shows up in the size check.
    ASSERT_TRUE(WritePictureArchive(Host("earlier.pak"), 2, {CodedLzssEntry(7, 5, true)}));
    ASSERT_EQ(graphics_.LoadPakImage("earlier.pak", 0, kind, kKey), 1);
  }

  Graphics graphics_;
};

// Expects rows packed without padding, pixel (x, y) at y * w + x, and the mask as a separate plane
// with one byte per pixel at the same index.
void ExpectCodedSurface(const ImageSlot& slot, u32 w, u32 h, bool withMask) {
  ASSERT_EQ(slot.surface.width, static_cast<i32>(w));
  ASSERT_EQ(slot.surface.height, static_cast<i32>(h));
  ASSERT_NE(slot.surface.bits, nullptr);
  ASSERT_EQ(slot.surface.mask != nullptr, withMask);
  for (u32 y = 0; y < h; ++y) {
    for (u32 x = 0; x < w; ++x) {
      u8 p[4];
      CodedPixel(x, y, p);
      // The first coded byte is the lowest one: 1, 2, 3 give 0x00030201. The fourth never enters
      // the pixel, whose top byte must be zero; it is compared with the mask instead.
      const u32 want = p[0] | p[1] << 8 | p[2] << 16;
      ASSERT_EQ(slot.surface.bits[y * w + x], want) << x << "," << y;
      if (withMask) {
        ASSERT_EQ(slot.surface.mask[y * w + x], p[3]) << x << "," << y;
      }
    }
  }
}

TEST_F(GraphicsLoadTest, LzssPicturesLandPixelForPixel) {
  // The empty element takes index 1, so the pictures behind it are loaded as 2 and 3: an index
  // counts empty slots too.
  ASSERT_TRUE(WritePictureArchive(Host("pics.pak"), 2,
                                  {CodedLzssEntry(5, 3, false), {}, CodedLzssEntry(37, 29, true),
                                   CodedLzssEntry(300, 2, false)}));
  const struct {
    ImageKind kind;
    u32 index;
    u32 w, h;
    bool mask;
  } cases[] = {
      {ImageKind::Image, 0, 5, 3, false},        {ImageKind::Image, 2, 37, 29, true},
      {ImageKind::Sprite, 2, 37, 29, true},      {ImageKind::Sprite, 3, 300, 2, false},
      {ImageKind::Background, 2, 37, 29, false},  // the background never has a mask
  };
  // The cases share one graphics object, so their order matters: sprite entry 3 has no mask and
  // follows the masked entry 2 under the same key, which shows that the old mask goes away.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " entry " << c.index);
    ASSERT_EQ(graphics_.LoadPakImage("pics.pak", c.index, c.kind, kKey), 1);
    const ImageSlot* slot = Slot(c.kind);
    ASSERT_NE(slot, nullptr);
    ExpectCodedSurface(*slot, c.w, c.h, c.mask);
    EXPECT_STREQ(slot->path, "pics.pak");
    EXPECT_EQ(slot->entryIndex, static_cast<i32>(c.index));
  }
}

// The origin record is zero-filled after the path, so a shorter path replacing
// a longer one leaves no tail behind.
TEST_F(GraphicsLoadTest, OriginIsZeroFilledAndNodeReused) {
  std::filesystem::create_directories(root_ / "image");
  ASSERT_TRUE(WritePictureArchive(Host("image/long_name_archive.pak"), 2, {CodedLzssEntry(2, 2, false)}));
  ASSERT_TRUE(WritePictureArchive(Host("b.pak"), 2, {CodedLzssEntry(3, 1, false)}));
  // The file was written under a forward slash and is asked for with a backslash; both spellings
  // have to reach it.
  ASSERT_EQ(graphics_.LoadPakImage("image\\long_name_archive.pak", 0, ImageKind::Image, kKey), 1);
  ImageEntry* first = graphics_.FindImage(kKey);
  ASSERT_EQ(graphics_.LoadPakImage("b.pak", 0, ImageKind::Image, kKey), 1);
  // A reload under the same key fills the existing node, so a pointer to the entry stays good
  // across loads.
  EXPECT_EQ(graphics_.FindImage(kKey), first);
  // The language zero-fills the rest of this array, so comparing its full size also covers the
  // bytes behind the terminator, where a string comparison would stop.
  char want[kPicturePathSize] = "b.pak";
  EXPECT_EQ(std::memcmp(first->slot.path, want, sizeof want), 0);
}

// Kind-1 pictures hold blue, green, red where a decoder sees red, green, blue.
TEST_F(GraphicsLoadTest, JpegComponentsAreTakenAsBlueGreenRed) {
  const u32 w = 18;  // not a multiple of 4
  const u32 h = 10;
  std::vector<u8> rgb(w * h * 3);
  // Three clearly different values make any swap of components visible, and a flat colour loses
  // little in JPEG coding. The expected pixel is close to 0x001E64C8: 30, 100, 200 from the high
  // byte down.
  for (u32 i = 0; i < w * h; ++i) {
    rgb[3 * i] = 200;
    rgb[3 * i + 1] = 100;
    rgb[3 * i + 2] = 30;
  }
  ASSERT_TRUE(WritePictureArchive(Host("j.pak"), 1, {JpegEncode(rgb.data(), w, h, 95)}));
  for (ImageKind kind : {ImageKind::Image, ImageKind::Sprite, ImageKind::Background}) {
    ASSERT_EQ(graphics_.LoadPakImage("j.pak", 0, kind, kKey), 1);
    const ImageSlot* slot = Slot(kind);
    ASSERT_EQ(slot->surface.width, static_cast<i32>(w));
    ASSERT_EQ(slot->surface.height, static_cast<i32>(h));
    EXPECT_EQ(slot->surface.mask, nullptr);
    for (u32 i = 0; i < w * h; ++i) {
      const u32 p = slot->surface.bits[i];
      ASSERT_NEAR(static_cast<int>(p & 0xFF), 200, 4) << i;          // blue
      ASSERT_NEAR(static_cast<int>((p >> 8) & 0xFF), 100, 4) << i;   // green
      ASSERT_NEAR(static_cast<int>((p >> 16) & 0xFF), 30, 4) << i;   // red
      // The top byte does not come from the JPEG, so it is compared exactly, without the tolerance
      // that lossy coding needs.
      ASSERT_EQ(p >> 24, 0u);
    }
  }
}

// Kind-2 headers are untrusted: none of these may allocate from the stated
// sizes, read beyond the file, or replace the picture already under the key.
TEST_F(GraphicsLoadTest, UntrustedPictureHeadersFail) {
  const std::vector<u8> stream = LzssLiteralStream(CodedPictureBgra(4, 4));
  const u32 len = static_cast<u32>(stream.size());
  // In the last wrapping case 0x40000001 * 4 is 0x100000004, which leaves 4 in 32 bits. A size
  // check on the wrapped product would accept that width with a four-byte buffer.
  const struct {
    const char* what;
    u32 w, h, compressed;
    int result;
  } cases[] = {
      {"valid", 4, 4, len, 1},
      {"stream shorter than stated picture", 8, 8, len, 1},
      {"width 0", 0, 4, len, 0},
      {"height 0", 4, 0, len, 0},
      {"width 8193", 8193, 1, len, 0},
      {"height 8193", 1, 8193, len, 0},
      {"w*h*4 wraps to 0 in 32 bits", 0x10000, 0x10000, len, 0},
      {"w*h*4 wraps to 4 in 32 bits", 0x40000001, 1, len, 0},
      {"compressed size one past the file", 4, 4, len + 1, 0},
      {"compressed size huge", 4, 4, 0xFFFFFFFF, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed in every round, because the cases that succeed replace the picture under the key.
    LoadEarlierPicture(ImageKind::Image);
    ASSERT_TRUE(WritePictureArchive(Host("u.pak"), 2, {PakLzssPictureData(c.w, c.h, 1, stream, c.compressed)}));
    EXPECT_EQ(graphics_.LoadPakImage("u.pak", 0, ImageKind::Image, kKey), c.result);
    if (!c.result) ExpectCodedSurface(*Slot(ImageKind::Image), 7, 5, true);
  }
  // The stream ran out before the 8x8 picture was full: the rest is zero.
  LoadEarlierPicture(ImageKind::Image);
  ASSERT_TRUE(WritePictureArchive(Host("u.pak"), 2, {PakLzssPictureData(8, 8, 1, stream)}));
  ASSERT_EQ(graphics_.LoadPakImage("u.pak", 0, ImageKind::Image, kKey), 1);
  const Surface& s = Slot(ImageKind::Image)->surface;
  // The stream holds 4 * 4 * 4 = 64 bytes, enough for 16 pixels, so the first two rows of eight
  // are filled and pixels 16 to 63 must be zero in both colour and mask.
  for (u32 i = 16; i < 64; ++i) {
    ASSERT_EQ(s.bits[i], 0u) << i;
    ASSERT_EQ(s.mask[i], 0u) << i;
  }
}

TEST_F(GraphicsLoadTest, BrokenArchivesFailAndCloseTheFile) {
  const std::vector<u8> good = CodedLzssEntry(4, 4, false);
  // Builds three slots: 0 holds a good picture, 1 is empty and 2 points far behind the end of the
  // file. Index 3 is therefore the first one outside the table.
  auto archive = [&](u32 kind, u32 magic) {
    PakWriter w(kind, magic);
    w.Add(good);
    w.AddEmpty();
    w.AddRawSlot(0x00100000);
    return w;
  };
  ASSERT_TRUE(archive(2, 0).WriteFile(Host("ok.pak")));
  // Keeps only the first 74 bytes, which ends the file inside entry 0.
  ASSERT_TRUE(archive(2, 0).WriteFile(Host("cut.pak"), 16 + 12 + 36 + 10));
  ASSERT_TRUE(archive(2, 0x3A20BC).WriteFile(Host("magic.pak")));
  // Kinds 1 and 2 are left out because they can be loaded. The number becomes part of the file
  // name, so all ones turns into kind4294967295.pak in the table below.
  for (u32 kind : {0u, 3u, 4u, 5u, 6u, 0xFFFFFFFFu})
    ASSERT_TRUE(archive(kind, 0).WriteFile(Host("kind" + std::to_string(kind) + ".pak")));
  PakWriter lyingJpeg(1, 0);
  PakWriterEntry big;
  big.data = good;
  // This is the largest positive signed 32-bit value, so a check for negative sizes alone would
  // let it through.
  big.sizeField = 0x7FFFFFFF;
  lyingJpeg.Add(big);
  ASSERT_TRUE(lyingJpeg.WriteFile(Host("lying.pak")));
  PakWriter garbageJpeg(1, 0);
  // The entry's size is true here, unlike in the archive above, so the failure has to come from
  // decoding the bytes.
  garbageJpeg.Add(good);
  ASSERT_TRUE(garbageJpeg.WriteFile(Host("garbage.pak")));

  const std::string dir(200, 'd');
  std::filesystem::create_directories(root_ / dir);
  // 200 + 1 + 51 + 4 = 256 bytes, split over a directory because common file systems refuse a
  // single name above 255. The file really exists, so only the length of its path can make the
  // load fail.
  const std::string path256 = dir + "/" + std::string(51, 'p') + ".pak";
  ASSERT_EQ(path256.size(), 256u);
  ASSERT_TRUE(archive(2, 0).WriteFile(Host(path256)));
  const struct {
    const char* what;
    std::string path;
    u32 index;
    int result;
  } cases[] = {
      {"good", "ok.pak", 0, 1},
      {"empty slot", "ok.pak", 1, 0},
      {"slot past the end", "ok.pak", 2, 0},
      {"index equal to count", "ok.pak", 3, 0},
      {"index huge", "ok.pak", 0xFFFFFFFF, 0},
      {"truncated entry", "cut.pak", 0, 0},
      {"magic not 0", "magic.pak", 0, 0},
      {"kind 0", "kind0.pak", 0, 0},
      {"kind 3", "kind3.pak", 0, 0},
      {"kind 4", "kind4.pak", 0, 0},
      {"kind 5", "kind5.pak", 0, 0},
      {"kind 6", "kind6.pak", 0, 0},
      {"kind all ones", "kind4294967295.pak", 0, 0},
      {"JPEG size past the file", "lying.pak", 0, 0},
      {"JPEG entry holding no JPEG", "garbage.pak", 0, 0},
      {"missing file", "none.pak", 0, 0},
      {"path of 256 bytes", path256, 0, 0},
      {"escaping path", "../ok.pak", 0, 0},
  };
  // Counted after the archives are written; each load, good or failed, must bring the count back
  // to this value.
  const int openBefore = OpenFiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (ImageKind kind : {ImageKind::Image, ImageKind::Sprite, ImageKind::Background}) {
      LoadEarlierPicture(kind);
      EXPECT_EQ(graphics_.LoadPakImage(c.path.c_str(), c.index, kind, kKey), c.result);
      EXPECT_EQ(OpenFiles(), openBefore);
      // The earlier picture was coded with a mask, but the background drops it, so that kind is
      // expected without one.
      if (!c.result) ExpectCodedSurface(*Slot(kind), 7, 5, kind != ImageKind::Background);
    }
    EXPECT_EQ(graphics_.LoadRuleMask(c.path.c_str(), c.index), 0);  // 4x4 is never a rule
    EXPECT_EQ(OpenFiles(), openBefore);
  }
  EXPECT_EQ(graphics_.LoadPakImage(nullptr, 0, ImageKind::Image, kKey), 0);
  EXPECT_EQ(graphics_.LoadRuleMask(nullptr, 0), 0);
}

TEST_F(GraphicsLoadTest, RuleMasksMustBeFrameSized) {
  const u32 w = 800;
  const u32 h = 600;
  const std::vector<u8> coded = CodedPictureBgra(w, h);
  // The JPEG rule: the third component of every pixel becomes the mask.
  std::vector<u8> flat(w * h * 3);
  // Only the third component is 170, so a mask taken from either of the others would be far off.
  for (u32 i = 0; i < w * h; ++i) {
    flat[3 * i] = 10;
    flat[3 * i + 1] = 20;
    flat[3 * i + 2] = 170;
  }
  // Entries 1 to 3 each miss 800x600 by a single row or column, two below and one above.
  ASSERT_TRUE(WritePictureArchive(
      Host("rule.pak"), 2,
      {PakLzssPictureData(w, h, 0, LzssEncode(coded.data(), coded.size())), CodedLzssEntry(799, 600, false),
       CodedLzssEntry(800, 599, false), CodedLzssEntry(801, 600, false)}));
  ASSERT_TRUE(WritePictureArchive(Host("rulej.pak"), 1, {JpegEncode(flat.data(), w, h, 95)}));

  ASSERT_EQ(graphics_.LoadRuleMask("rule.pak", 0), 1);
  ASSERT_TRUE(graphics_.ruleMask);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) ASSERT_EQ(graphics_.ruleMask[y * w + x], static_cast<u8>(x ^ y ^ 0x5A)) << x << "," << y;

  // Loads over the mask from rule.pak without releasing it first, so the new values must replace
  // the old ones.
  ASSERT_EQ(graphics_.LoadRuleMask("rulej.pak", 0), 1);
  ASSERT_TRUE(graphics_.ruleMask);
  for (u32 i = 0; i < w * h; ++i) ASSERT_NEAR(graphics_.ruleMask[i], 170, 4) << i;

  for (u32 index : {1u, 2u, 3u}) {
    // Puts a mask in place each round; without this, the first failure would leave nothing for the
    // later ones to clear.
    ASSERT_EQ(graphics_.LoadRuleMask("rule.pak", 0), 1);
    EXPECT_EQ(graphics_.LoadRuleMask("rule.pak", index), 0) << index;
    EXPECT_FALSE(graphics_.ruleMask) << "a failed load leaves no mask";
  }
}

}  // namespace
