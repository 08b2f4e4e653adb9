// `tvn pak` run as a program: create -> list -> extract for both picture kinds,
// the archives it makes checked through the engine's loader, inputs told apart
// by their content, and bad input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ArchiveTest.h"
#include "PictureFixtures.h"
#include "SoundFixtures.h"
#include "graphics/Graphics.h"
#include "graphics/JpegImage.h"
#include "graphics/PakArchive.h"
#include "graphics/PakPicture.h"
#include "platform/Png.h"

namespace {

// Runs the packing tool as a separate process in a temporary game folder and checks what it
// prints, how it exits and what it writes. Tests put inputs into the folder with the helpers, run
// one or more commands, then judge the archive three ways: by the tool's own listing, by the
// engine's loader, and by extracting back to a PNG. The order matters, since a later command reads
// the files an earlier one left. Lossless pictures and files stored as they are must match
// exactly, while JPEG pixels are allowed a small error.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PakToolTest : public GameFolderTest {
 protected:
  // The arguments go into a shell command unquoted, so the shell splits them at spaces and file
  // names here must not need quoting. The process starts in root_, so relative names in args mean
  // files of the game folder. Each call overwrites the same two output files, which is why their
  // text is copied into the result at once.
  RunResult Tvn(const std::string& args) {
    const std::string out = Host("stdout.txt");
    const std::string err = Host("stderr.txt");
    const std::string command = "cd '" + root_.string() + "' && '" TVN_EXE "' pak " + args + " >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    RunResult r;
    // system() returns a wait status, not the exit code. A process ended by a signal has no exit
    // code and gives -1, which matches none of the statuses the tests expect.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
  }

  // A coded picture as ordinary RGBA (red first) written to a PNG.
  std::vector<u8> WriteCodedPng(const std::string& name, u32 w, u32 h, bool alpha) {
    // Builds two forms of the same picture: the returned one has four bytes per pixel for
    // comparing with ReadPng, and the packed one has what the PNG writer takes, three bytes per
    // pixel without alpha.
    const std::vector<u8> bgra = CodedPictureBgra(w, h);
    std::vector<u8> rgba(bgra.size());
    for (size_t i = 0; i < bgra.size(); i += 4) {
      rgba[i] = bgra[i + 2];
      rgba[i + 1] = bgra[i + 1];
      rgba[i + 2] = bgra[i];
      // Without alpha the value is forced to 255 because that is what reading an opaque PNG back
      // must give. Keeping the coded alpha here would make the later exact comparison fail.
      rgba[i + 3] = alpha ? bgra[i + 3] : 255;
    }
    std::vector<u8> packed;
    for (size_t i = 0; i < rgba.size(); i += 4)
      packed.insert(packed.end(), rgba.begin() + i, rgba.begin() + i + (alpha ? 4 : 3));
    EXPECT_TRUE(plat::WritePngRgba(Host(name), w, h, packed.data(), alpha));
    return rgba;
  }

  // Gives four bytes per pixel even for a picture without alpha, so callers step by 4 and look at
  // the flag to learn which kind it was.
  std::vector<u8> ReadPng(const std::string& name, i32* w, i32* h, bool* alpha) {
    std::vector<u8> rgba;
    std::string error;
    EXPECT_TRUE(plat::ReadPngRgba(Host(name), w, h, &rgba, alpha, &error)) << name << ": " << error;
    return rgba;
  }

  void WriteBytes(const std::string& name, const std::vector<u8>& bytes) {
    std::ofstream f(Host(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Takes the archive's name as the engine does, without going through Host. Locate runs only if
  // Open succeeded.
  u32 EntrySize(const std::string& archive, u32 index) {
    PakArchive a;
    PakEntry e;
    EXPECT_TRUE(a.Open(archive) && a.Locate(index, &e));
    return e.dataSize;
  }
};

// The sizes are uneven on purpose of coverage: an odd width with alpha, and a wide, flat picture
// without it. The lone dash between them leaves entry 1 empty, so the second picture must be found
// at index 2.
TEST_F(PakToolTest, LzssRoundTripIsExact) {
  const std::vector<u8> withAlpha = WriteCodedPng("a.png", 37, 21, true);
  const std::vector<u8> opaque = WriteCodedPng("b.png", 300, 3, false);
  RunResult r = Tvn("create pics.pak --kind lzss a.png - b.png");
  ASSERT_EQ(r.status, 0) << r.err;

  r = Tvn("list pics.pak");
  ASSERT_EQ(r.status, 0) << r.err;
  const u32 size0 = EntrySize("pics.pak", 0);
  // Sizes depend on how well the data packs, so they are read from the archive instead of being
  // written here. The last offset is still fixed by the first size: if size0 were 1000, entry 2
  // would have to be at 1036.
  const std::string expected = "kind 2 (lzss) magic 0x00000000 count 3\n"
                               "0 offset 0 size " + std::to_string(size0) + " 37x21 alpha\n"
                               "1 empty\n"
                               "2 offset " + std::to_string(36 + size0) + " size " +
                               std::to_string(EntrySize("pics.pak", 2)) + " 300x3 no alpha\n";
  EXPECT_EQ(r.out, expected);

  // What the engine sees: stored blue, green, red, and the mask.
  Graphics graphics;
  ASSERT_EQ(graphics.LoadPakImage("pics.pak", 0, ImageKind::Image, 1), 1);
  const Surface& s = graphics.FindImage(1)->slot.surface;
  ASSERT_NE(s.mask, nullptr);
  // The surface is walked as one run of pixels without padding between rows, so i = 40 is x 3, y
  // 1.
  for (u32 i = 0; i < 37 * 21; ++i) {
    u8 p[4];
    CodedPixel(i % 37, i / 37, p);
    // Blue is the lowest byte and the top byte must be zero, since alpha is kept apart in the mask
    // and not in the colour word.
    ASSERT_EQ(s.bits[i], static_cast<u32>(p[0] | p[1] << 8 | p[2] << 16)) << i;
    ASSERT_EQ(s.mask[i], p[3]) << i;
  }

  const struct {
    u32 index;
    const std::vector<u8>* want;
    // Index 1 is left out because it is the empty entry.
    bool alpha;
  } cases[] = {{0, &withAlpha, true}, {2, &opaque, false}};
  for (const auto& c : cases) {
    r = Tvn("extract pics.pak " + std::to_string(c.index) + " out.png");
    ASSERT_EQ(r.status, 0) << r.err;
    i32 w = 0, h = 0;
    bool alpha = false;
    // Byte for byte equality is right here because this kind loses nothing.
    EXPECT_EQ(ReadPng("out.png", &w, &h, &alpha), *c.want) << c.index;
    EXPECT_EQ(alpha, c.alpha) << c.index;
  }
}

TEST_F(PakToolTest, JpegKindStoresRedAndBlueExchanged) {
  // Neither side is a multiple of the 16-pixel blocks: 45 is two blocks and 13 pixels, 35 is two
  // blocks and 3, so partial blocks at the right and bottom edges are covered too.
  const u32 w = 45;
  const u32 h = 35;
  const std::vector<u8> rgb = BlockPictureRgb(w, h, 16);
  std::vector<u8> packed(rgb);
  ASSERT_TRUE(plat::WritePngRgba(Host("blocks.png"), w, h, packed.data(), false));
  const std::vector<u8> jpeg = JpegEncode(rgb.data(), w, h, 95);  // an ordinary JPEG file
  {
    // The inner scope closes the stream, so the bytes are on disk before the tool is started.
    std::ofstream f(Host("blocks.jpg"), std::ios::binary);
    f.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  RunResult r = Tvn("create j.pak --kind jpeg blocks.png blocks.jpg");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Tvn("create asis.pak --kind jpeg --as-is blocks.jpg");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Tvn("create fromjpeg.pak --kind lzss blocks.jpg");
  ASSERT_EQ(r.status, 0) << r.err;

  r = Tvn("list j.pak");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("kind 1 (jpeg) magic 0x00000000 count 2\n"), std::string::npos) << r.out;
  // The searched text runs from the end of entry 0's line into the start of entry 1's, which
  // avoids the sizes that depend on the encoder.
  EXPECT_NE(r.out.find(" 45x35 no alpha\n1 offset "), std::string::npos) << r.out;

  // --as-is keeps the file's bytes.
  PakArchive archive;
  PakEntry entry;
  ASSERT_TRUE(archive.Open("asis.pak") && archive.Locate(0, &entry));
  std::vector<u8> stored;
  ASSERT_TRUE(archive.ReadEntryData(entry, &stored));
  EXPECT_EQ(stored, jpeg);
  archive.Close();

  // The engine reads blue where the PNG had blue: the encoder got B, G, R.
  auto far = [](u32 x, u32 y) { return x % 16 >= 4 && x % 16 < 12 && y % 16 >= 4 && y % 16 < 12; };
  for (u32 index : {0u, 1u}) {
    PakPicture picture;
    ASSERT_EQ(picture.Load("j.pak", index), 1);
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) {
        // JPEG blurs colours near the borders between blocks, so only the middle of each 16-pixel
        // block is compared: x 20 is 4 within its block and counts, x 28 is 12 and is skipped.
        if (!far(x, y)) continue;
        const u8* want = &rgb[(y * w + x) * 3];  // r, g, b
        const u8* got = &picture.rgb[(y * w + x) * 3];  // b, g, r
        ASSERT_NEAR(got[0], want[2], 14) << index << ": " << x << "," << y;
        ASSERT_NEAR(got[1], want[1], 14) << index << ": " << x << "," << y;
        ASSERT_NEAR(got[2], want[0], 14) << index << ": " << x << "," << y;
      }
  }

  // Extract shows what the engine shows, channels in their ordinary meaning.
  // An ordinary JPEG stored as it is therefore comes out with red and blue
  // exchanged: --as-is is for files already in the archive's order.
  const struct {
    const char* archive;
    bool exchanged;
  } extracts[] = {{"j.pak", false}, {"asis.pak", true}, {"fromjpeg.pak", false}};
  for (const auto& e : extracts) {
    const std::string archiveName = e.archive;
    r = Tvn("extract " + archiveName + " 0 out.png");
    ASSERT_EQ(r.status, 0) << r.err;
    i32 ow = 0, oh = 0;
    // Starts as true so that the check below proves the reader cleared it.
    bool alpha = true;
    const std::vector<u8> out = ReadPng("out.png", &ow, &oh, &alpha);
    // The dimensions must be right before the loops index the output with w and h.
    ASSERT_EQ(ow, static_cast<i32>(w));
    ASSERT_EQ(oh, static_cast<i32>(h));
    EXPECT_FALSE(alpha);
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) {
        if (!far(x, y)) continue;
        for (int c = 0; c < 3; ++c) {
          // Exchanging maps channel 0 to 2 and 2 to 0, and leaves green, channel 1, where it is.
          const int source = e.exchanged ? 2 - c : c;
          ASSERT_NEAR(out[(y * w + x) * 4 + c], rgb[(y * w + x) * 3 + source], 14)
              << archiveName << ": " << x << "," << y;
        }
      }
  }
}

// Ogg, WAV, PNG and JPEG inputs are known by their signatures, whatever their
// names; a file that is none of them is refused with one line naming it.
TEST_F(PakToolTest, InputsAreToldApartByContentNotByName) {
  const std::vector<u8> ogg = ToneOgg(1, 8000, 800);
  const std::vector<u8> rgb = BlockPictureRgb(24, 16, 8);
  std::vector<u8> packed(rgb);
  WriteBytes("tone.oga", ogg);
  // The same Ogg bytes under two names must give the same result. The next three inputs carry a
  // name that belongs to another format.
  WriteBytes("tone.wav", ogg);
  WriteBytes("voice.ogg", BuildWav(ToneClip(2, 11025, 500)));
  ASSERT_TRUE(plat::WritePngRgba(Host("drawing.jpg"), 24, 16, packed.data(), false));
  WriteBytes("photo.png", JpegEncode(rgb.data(), 24, 16, 95));
  WriteBytes("junk.oga", std::vector<u8>(100, 'x'));
  WriteBytes("junk.png", std::vector<u8>(100, 'x'));
  const struct {
    const char* kind;
    const char* input;
    const char* listed;  // null: refused
    bool storedAsIs;
  } cases[] = {
      {"sound", "tone.oga", "ogg 1 ch 8000 Hz 800 frames", true},
      {"sound", "tone.wav", "ogg 1 ch 8000 Hz 800 frames", true},
      {"sound", "voice.ogg", "ogg 2 ch 11025 Hz 500 frames", false},
      {"jpeg", "drawing.jpg", " 24x16 no alpha", false},
      {"lzss", "photo.png", " 24x16 no alpha", false},
      {"sound", "junk.oga", nullptr, false},
      {"lzss", "junk.png", nullptr, false},
  };
  // Each accepted case replaces out.pak, and its checks run before the next one. Refused cases
  // never open the archive, so one left by an earlier case does no harm.
  for (const auto& c : cases) {
    const std::string input = c.input;
    RunResult r = Tvn("create out.pak --kind " + std::string(c.kind) + " " + input);
    if (c.listed == nullptr) {
      EXPECT_EQ(r.status, 1) << input;
      EXPECT_EQ(r.err.find("tvn pak: " + input + ": "), 0u) << r.err;
      // The first line break must be the last character, which means exactly one line. Empty
      // output would pass this comparison too, as both sides become npos, so the prefix check
      // before it is needed.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
      continue;
    }
    ASSERT_EQ(r.status, 0) << input << "\n" << r.err;
    r = Tvn("list out.pak");
    ASSERT_EQ(r.status, 0) << input << "\n" << r.err;
    EXPECT_NE(r.out.find(c.listed), std::string::npos) << input << "\n" << r.out;
    PakArchive archive;
    PakEntry entry;
    std::vector<u8> stored;
    ASSERT_TRUE(archive.Open("out.pak") && archive.Locate(0, &entry) && archive.ReadEntryData(entry, &stored));
    // Only Ogg input is stored unchanged. The WAV is encoded to Ogg and the pictures are
    // converted, so their entries must differ from these bytes.
    EXPECT_EQ(stored == ogg, c.storedAsIs) << input;
  }
}

TEST_F(PakToolTest, BadInputGivesOneLineAndNonZeroExit) {
  WriteCodedPng("a.png", 4, 4, false);
  { std::ofstream(Host("text.txt")) << "not a picture"; }
  { std::ofstream(Host("short.pak")) << "0123456789"; }
  // Gives ok.pak a picture at index 0 and an empty entry at index 1. So extracting 1 tests an
  // empty entry and extracting 2 tests an index past the end.
  ASSERT_EQ(Tvn("create ok.pak --kind lzss a.png -").status, 0);
  // Status 2 is for a command line that can't be understood, 1 for a well-formed one that fails on
  // its files or entries. 4294967296 is 2 to the power 32, one more than a u32 holds, so it counts
  // as a malformed number, while 2 parses and fails later.
  const struct {
    const char* args;
    int status;
  } cases[] = {
      {"", 2},
      {"frobnicate", 2},
      {"create out.pak a.png", 2},
      {"create out.pak --kind lzss", 2},
      {"create out.pak --kind bmp a.png", 2},
      {"create out.pak --kind lzss --quality 3 a.png", 2},
      {"create out.pak --kind lzss missing.png", 1},
      {"create out.pak --kind lzss text.txt", 1},
      {"create out.pak --kind jpeg --as-is a.png", 1},
      {"create out.pak --kind lzss --as-is a.png", 1},
      {"list", 2},
      {"list missing.pak", 1},
      {"list short.pak", 1},
      {"extract ok.pak 0", 2},
      {"extract ok.pak x out.png", 2},
      {"extract ok.pak -1 out.png", 2},
      {"extract ok.pak 4294967296 out.png", 2},
      {"extract ok.pak 1 out.png", 1},
      {"extract ok.pak 2 out.png", 1},
      {"extract short.pak 0 out.png", 1},
      {"extract ok.pak 0 no/such/folder/out.png", 1},
  };
  for (const auto& c : cases) {
    const RunResult r = Tvn(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_FALSE(r.err.empty()) << c.args;
    // Usage errors need only print something. The one-line form is demanded of status 1 alone.
    if (c.status == 1) {
      EXPECT_EQ(r.err.find("tvn pak: "), 0u) << c.args << "\n" << r.err;
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << "\n" << r.err;
    }
  }
  // No case creates out.pak successfully, so finding it would mean a failed create had left a file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(root_ / "out.pak"));
}

}  // namespace
