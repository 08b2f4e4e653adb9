// The configuration, button and global-flag files, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestFolder.h"
#include "app/Game.h"

namespace {


// Writes v low byte first whatever the host's byte order, so 0x1234 becomes 34 12 00 00. There is
// no bounds check: the caller's image must have four bytes from the offset on.
void PutLE(std::vector<u8>* image, size_t offset, u32 v) {
  for (int i = 0; i < 4; ++i) (*image)[offset + i] = u8(v >> (8 * i));
}

// The inverse of PutLE. Each byte is widened to u32 before its shift, so a top byte of 0x80 or
// more never reaches the sign bit of an int.
u32 GetLE(const std::vector<u8>& image, size_t offset) {
  return u32(image[offset]) | u32(image[offset + 1]) << 8 | u32(image[offset + 2]) << 16 |
         u32(image[offset + 3]) << 24;
}

// "ＭＳ ゴシック" in code page 932.
const std::vector<u8> kDefaultFaceBytes = {0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53,
                                           0x83, 0x56, 0x83, 0x62, 0x83, 0x4E, 0x00};

// The 520 bytes of a default configuration, laid out by hand from the format.
std::vector<u8> DefaultConfigImage() {
  std::vector<u8> image(520, 0);
  // These 32-bit fields hold 1. An offset not written here or below keeps the 0 of the fill, and
  // the comparison with the saved file covers those bytes too.
  for (size_t offset : {4, 12, 16, 20, 60, 324, 328, 336, 344, 352}) PutLE(&image, offset, 1);
  image[48] = 1;
  image[49] = 1;
  // The face field is bytes 64 to 319. The name takes 14 of them with its terminator, and the rest
  // stay zero.
  std::copy(kDefaultFaceBytes.begin(), kDefaultFaceBytes.end(), image.begin() + 64);
  image[320] = 20;
  PutLE(&image, 332, 30);
  PutLE(&image, 340, 12);
  PutLE(&image, 348, 30);
  PutLE(&image, 356, 30);
  // Two tables of twenty 32-bit values, the voice switches from 360 and the voice levels from 440.
  // The last level starts at 440 + 4 * 19 = 516 and ends the image at 520.
  for (int i = 0; i < 20; ++i) {
    PutLE(&image, 360 + 4 * i, 1);
    PutLE(&image, 440 + 4 * i, 25);
  }
  return image;
}

// A global-flag file image built from the format: key, checksum, masked flags.
std::vector<u8> GlobalFlagsImage(const std::vector<i32>& flags, u32 key, u32 checksum) {
  std::vector<u8> image(1032, 0);
  PutLE(&image, 0, key);
  PutLE(&image, 4, checksum);
  // The key masks each flag separately, and flags past the end of the list count as 0, so they are
  // stored as the key itself. Key and checksum come from the caller, which lets a test build files
  // that must be refused.
  for (int i = 0; i < 256; ++i) PutLE(&image, 8 + 4 * i, u32(i < (int)flags.size() ? flags[i] : 0) ^ key);
  return image;
}

class SettingsFiles : public AppTestFolder {};

// A return of 0 means that no file was read. The game still ends up with the defaults in memory
// and with both files on disk.
TEST_F(SettingsFiles, MissingFilesAreWrittenWithTheDefaults) {
  Game game;
  EXPECT_EQ(game.LoadConfig(), 0);
  EXPECT_EQ(game.LoadButtonAssignment(), 0);
  EXPECT_EQ(ReadBytes("tvn_cnf.dat"), DefaultConfigImage());
  EXPECT_EQ(ReadBytes("tvn_btn.dat"), (std::vector<u8>{1, 5, 6, 9, 10, 2}));
  EXPECT_EQ(game.config.confirmExit, 1);
  EXPECT_EQ(game.config.bgmLevel, 12);
  EXPECT_EQ(game.buttons[4], 10);
}

TEST_F(SettingsFiles, AFullConfigurationIsReadFieldByFieldAndWrittenBackWithItsFiller) {
  std::vector<u8> image(520);
  // Because 7 is odd, 256 bytes in a row all differ, so a field read from a neighbouring offset
  // shows up. Byte 219, inside the face, comes out as 0 (219 * 7 + 3 = 1536), so the bytes behind
  // that early terminator must survive the round trip as well.
  for (size_t i = 0; i < image.size(); ++i) image[i] = u8(i * 7 + 3);
  image[64 + 255] = 0;  // the face keeps its terminator
  WriteBytes("tvn_cnf.dat", image);
  Game game;
  ASSERT_EQ(game.LoadConfig(), 1);
  EXPECT_EQ(u32(game.config.screenMode), GetLE(image, 0));
  EXPECT_EQ(u32(game.config.skipMode), GetLE(image, 44));
  EXPECT_EQ(game.config.rightClickAction, image[40]);
  EXPECT_EQ(game.config.textSpeed, image[48]);
  EXPECT_EQ(game.config.autoSpeed, image[49]);
  EXPECT_EQ(game.config.windowOpacity, image[320]);
  EXPECT_EQ(u32(game.config.quickBarAlwaysShown), GetLE(image, 324));
  EXPECT_EQ(u32(game.config.charVoiceOn[0]), GetLE(image, 360));
  EXPECT_EQ(u32(game.config.charVoiceLevel[19]), GetLE(image, 516));
  ASSERT_EQ(game.SaveConfig(), 1);
  EXPECT_EQ(ReadBytes("tvn_cnf.dat"), image);
}

// Bytes the file does not reach become 0 and not the defaults: confirmExit is 1 in a default
// configuration but 0 here. The load still reports 1.
TEST_F(SettingsFiles, AShortConfigurationFillsTheRecordFromItsStart) {
  // Six bytes: screen mode 1 and the first two bytes of the effects switch.
  WriteBytes("tvn_cnf.dat", {1, 0, 0, 0, 0x34, 0x12});
  Game game;
  ASSERT_EQ(game.LoadConfig(), 1);
  EXPECT_EQ(game.config.screenMode, 1);
  EXPECT_EQ(game.config.screenEffects, 0x1234);
  EXPECT_EQ(game.config.confirmExit, 0);
  EXPECT_EQ(game.config.masterLevel, 0);
  EXPECT_EQ(game.config.textSpeed, 0);
  // The face was empty: the default face takes its place.
  EXPECT_EQ(std::memcmp(game.config.fontFace, kDefaultFaceBytes.data(), kDefaultFaceBytes.size()), 0);
}

TEST_F(SettingsFiles, AFaceWithoutTerminatorIsCutAtItsLastByte) {
  std::vector<u8> image = DefaultConfigImage();
  // All 256 bytes of the field are letters, so the loader has to give up the last one for the
  // terminator, leaving 255. The opacity at 320, right behind the field, must not change.
  std::fill(image.begin() + 64, image.begin() + 320, 'A');
  WriteBytes("tvn_cnf.dat", image);
  Game game;
  ASSERT_EQ(game.LoadConfig(), 1);
  EXPECT_EQ(std::strlen(game.config.fontFace), 255u);
  EXPECT_EQ(game.config.windowOpacity, 20);
}

// Functions up to 10 are kept, while 11, 12, 0x80 and 255 turn into 0. A short or empty file still
// counts as read, so each case needs a new Game whose untouched entries are 0.
TEST_F(SettingsFiles, ButtonBytesAreReadAndUnknownFunctionsBecomeNone) {
  struct Case {
    std::vector<u8> file;
    std::vector<u8> expected;
  };
  const Case cases[] = {
      {{3, 4, 7, 8, 0, 10}, {3, 4, 7, 8, 0, 10}},
      {{11, 255, 10, 0x80, 1, 12}, {0, 0, 10, 0, 1, 0}},
      {{7, 2}, {7, 2, 0, 0, 0, 0}},  // short: the rest stays as constructed
      {{}, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    WriteBytes("tvn_btn.dat", c.file);
    Game game;
    ASSERT_EQ(game.LoadButtonAssignment(), 1);
    EXPECT_EQ(std::vector<u8>(game.buttons.function, game.buttons.function + 6), c.expected);
    EXPECT_EQ(ReadBytes("tvn_btn.dat"), c.file) << "reading does not rewrite the file";
  }
}

TEST_F(SettingsFiles, GlobalFlagsAreWrittenMaskedWithKeyAndChecksum) {
  MakeFolder("save");
  Game game;
  game.globalFlags[0] = 0x12345678;
  game.globalFlags[5] = -1;
  game.globalFlags[255] = 0x100;  // low byte 0: adds nothing to the checksum
  ASSERT_EQ(game.SaveGlobalFlags(), 1);
  std::vector<u8> file = ReadBytes("save/tvn_glb.dat");
  ASSERT_EQ(file.size(), 1032u);
  EXPECT_EQ(GetLE(file, 0), kGlobalFlagsKey);
  // The checksum adds the low byte of each flag before masking: 0x78 from 0x12345678, 0xFF from
  // -1, and 0 from the others.
  EXPECT_EQ(GetLE(file, 4), 0x78u + 0xFFu);
  EXPECT_EQ(GetLE(file, 8), 0x12345678u ^ kGlobalFlagsKey);
  EXPECT_EQ(GetLE(file, 8 + 4 * 5), 0xFFFFFFFFu ^ kGlobalFlagsKey);
  EXPECT_EQ(GetLE(file, 8 + 4 * 1), kGlobalFlagsKey);
  EXPECT_EQ(GetLE(file, 8 + 4 * 255), 0x100u ^ kGlobalFlagsKey);
}

TEST_F(SettingsFiles, GlobalFlagFilesAreAcceptedOnlyWithKeyChecksumAndFullLength) {
  MakeFolder("save");
  const std::vector<i32> flags = {7, 0, -2, 0x201};
  // The low bytes of 7, 0, -2 and 0x201 are 7, 0, 0xFE and 1, which makes 0x106.
  const u32 sum = 7 + 0xFE + 0x01;
  struct Case {
    const char* name;
    std::vector<u8> file;
    int accepted;
  };
  std::vector<u8> longer = GlobalFlagsImage(flags, kGlobalFlagsKey, sum);
  longer.push_back(0xAA);
  std::vector<u8> shorter = GlobalFlagsImage(flags, kGlobalFlagsKey, sum);
  shorter.pop_back();
  const Case cases[] = {
      {"valid", GlobalFlagsImage(flags, kGlobalFlagsKey, sum), 1},
      {"trailing byte ignored", longer, 1},
      {"wrong key", GlobalFlagsImage(flags, kGlobalFlagsKey ^ 1, sum), 0},
      {"wrong checksum", GlobalFlagsImage(flags, kGlobalFlagsKey, sum + 1), 0},
      {"1031 bytes", shorter, 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) {
    WriteBytes("save/tvn_glb.dat", c.file);
    Game game;
    // A marker that no file contains: an accepted file must replace it with 0x201, and a rejected
    // one must leave it, which shows that checking comes before storing.
    game.globalFlags[3] = 99;
    EXPECT_EQ(game.LoadGlobalFlags(), c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(game.globalFlags[0], 7) << c.name;
      EXPECT_EQ(game.globalFlags[2], -2) << c.name;
      EXPECT_EQ(game.globalFlags[3], 0x201) << c.name;
    } else {
      EXPECT_EQ(game.globalFlags[3], 99) << c.name << ": a rejected file leaves the flags alone";
    }
  }
  std::filesystem::remove(Path("save/tvn_glb.dat"));
  Game game;
  EXPECT_EQ(game.LoadGlobalFlags(), 0);
}

TEST_F(SettingsFiles, WritesReportFailureAndReplaceReadOnlyFiles) {
  Game game;
  // No "save" folder: the program never creates it.
  EXPECT_EQ(game.SaveGlobalFlags(), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("save")));

  WriteBytes("tvn_btn.dat", {1, 1, 1, 1, 1, 1});
  // With only the owner's read permission left, the save has to get past the read-only mark. The
  // old bytes differ from the defaults, so the comparison shows that the contents were really
  // replaced.
  std::filesystem::permissions(Path("tvn_btn.dat"), std::filesystem::perms::owner_read);
  game.buttons.SetDefaults();
  EXPECT_EQ(game.SaveButtonAssignment(), 1);
  EXPECT_EQ(ReadBytes("tvn_btn.dat"), (std::vector<u8>{1, 5, 6, 9, 10, 2}));

  // A folder in the way of the file: the write fails and says so.
  std::filesystem::create_directory(Path("tvn_cnf.dat"));
  EXPECT_EQ(game.SaveConfig(), 0);
}

}  // namespace
