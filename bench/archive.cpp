// Picture decoding from archives, as ratios to libjpeg decoding the same 800 x 600
// JPEG straight into a buffer.
//   jpeg/decode         our JPEG decoder on the entry's bytes (target <= 1.1x)
//   jpeg/entry          a whole kind-1 load: open, locate, read, decode, close
//   lzss/decode         expanding the same picture stored as LZSS (target <= 0.25x,
//                       i.e. at least 4x faster than the JPEG), MB/s of output
//   lzss/entry          a whole kind-2 load, with the split into pixels and mask
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "BenchRatio.h"
#include "PakWriter.h"
#include "graphics/JpegImage.h"
#include "graphics/Lzss.h"
#include "graphics/PakPicture.h"
#include "platform/Files.h"

namespace {

// Builds one synthetic 800 x 600 picture, stores it both as a JPEG and as LZSS data, and times
// several ways of getting the pixels back. The first call of F() makes the shared Fixture: it
// encodes the picture, writes j.pak and l.pak into a temporary directory and sets that directory
// as the game root. Every benchmark calls F() before its timed loop, so none of this preparation
// is measured. The decode benchmarks work on the bytes in memory, while the entry benchmarks load
// the archives by bare file name and so depend on the game root.
constexpr u32 kW = 800;
constexpr u32 kH = 600;
constexpr size_t kPixels = size_t(kW) * kH;

// An illustration-like picture: a sky gradient, a ground band, soft discs and
// a striped panel; the alpha channel cuts out a figure.
std::vector<u8> ScenePictureBgra() {
  std::vector<u8> out(kPixels * 4);
  for (u32 y = 0; y < kH; ++y) {
    for (u32 x = 0; x < kW; ++x) {
      double b = 230 - y * 0.15, g = 160 + y * 0.1, r = 90 + y * 0.2;
      if (y > 420) {
        b = 40 + (x % 64) * 0.3;
        g = 120 - (y - 420) * 0.2;
        r = 70;
      }
      const double dx = double(x) - 260, dy = double(y) - 250;
      const double d = std::sqrt(dx * dx + dy * dy);
      // Blends from the disc's own colour at the centre (k = 0) to the background at the rim (k =
      // 1), so there is no hard edge. At d = 60 each channel is half of either.
      if (d < 120) {
        const double k = d / 120;
        b = b * k + 60 * (1 - k);
        g = g * k + 200 * (1 - k);
        r = r * k + 250 * (1 - k);
      }
      // Integer division groups the rows in sixes and only even groups are painted: rows 132 to
      // 137 give 22 and are striped, 138 to 143 give 23 and keep the background.
      if (x > 520 && x < 720 && y > 120 && y < 380 && (y / 6) % 2 == 0) {
        b = 30;
        g = 30 + x * 0.1;
        r = 180;
      }
      u8* p = &out[(size_t(y) * kW + x) * 4];
      p[0] = u8(b);
      p[1] = u8(g);
      p[2] = u8(r);
      const double fx = double(x) - 400, fy = double(y) - 330;
      // An ellipse around (400, 330) with half axes of about 134 and 285 pixels: sqrt(2 * 9000)
      // and sqrt(9 * 9000). Alpha is only 255 or 0, with no soft edge.
      p[3] = (fx * fx / 2.0 + fy * fy / 9.0 < 9000) ? 255 : 0;
    }
  }
  return out;
}

struct Fixture {
  std::vector<u8> jpeg;
  std::vector<u8> lzss;
  std::unique_ptr<u8[]> rgbOut{new u8[kPixels * 3]};
  std::unique_ptr<u8[]> bgraOut{new u8[kPixels * 4]};
  std::filesystem::path dir;

  // The order matters: both encoded forms must exist before they are added to the archives, and
  // the directory before the files are written.
  Fixture() {
    const std::vector<u8> bgra = ScenePictureBgra();
    std::vector<u8> rgb(kPixels * 3);
    for (size_t i = 0; i < kPixels; ++i) std::memcpy(&rgb[3 * i], &bgra[4 * i], 3);
    jpeg = JpegEncode(rgb.data(), kW, kH, 90);
    lzss = LzssEncode(bgra.data(), bgra.size());
    dir = std::filesystem::temp_directory_path() / "tvn_bench_archive";
    std::filesystem::create_directories(dir);
    plat::SetGameRoot(dir.string());
    PakWriter jpegPak(1);
    jpegPak.Add(jpeg);
    jpegPak.WriteFile((dir / "j.pak").string());
    PakWriter lzssPak(2);
    lzssPak.Add(PakLzssPictureData(kW, kH, 1, lzss));
    lzssPak.WriteFile((dir / "l.pak").string());
  }
  // The fixture is a function-local static, so the directory stays for the whole run and goes at
  // program exit.
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& F() {
  static Fixture fixture;
  return fixture;
}

// Counts decoded output, not compressed input: 1,440,000 bytes per iteration at 3 bytes per pixel,
// 1,920,000 at 4.
void Picture(benchmark::State& state, size_t bytesPerPixel) {
  state.SetBytesProcessed(i64(state.iterations()) * i64(kPixels * bytesPerPixel));
}

struct DirectErrors {
  // Must stay the first member: DirectExit gets only a pointer to this base and casts it back to
  // DirectErrors to reach the jump buffer.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void DirectExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<DirectErrors*>(cinfo->err)->jump, 1); }

// libjpeg on its own: the same bytes into a ready buffer.
void BM_LibjpegDirect(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    DirectErrors err;
    cinfo.err = jpeg_std_error(&err.base);
    // libjpeg's standard error_exit ends the process; this replacement returns to the setjmp
    // below, so a failure only skips the benchmark.
    err.base.error_exit = DirectExit;
    if (setjmp(err.jump)) {
      jpeg_destroy_decompress(&cinfo);
      state.SkipWithError("libjpeg failed");
      break;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, f.jpeg.data(), static_cast<unsigned long>(f.jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Has to stand between reading the header, which sets a default output colour space, and
    // starting the decompression, which uses it.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the next
      // row. The buffer comes from the fixture, so the baseline includes no allocation for its
      // output.
      JSAMPROW row = f.rgbOut.get() + size_t(cinfo.output_scanline) * kW * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::ClobberMemory();
  }
  Picture(state, 3);
}

void BM_JpegDecode(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    // A new image per iteration puts its construction and destruction inside the measured time.
    JpegImage image;
    if (!image.Decode(f.jpeg.data(), f.jpeg.size())) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.pixels.get());
  }
  Picture(state, 3);
}

void BM_JpegEntry(benchmark::State& state) {
  // Called for its side effects only: the archive and the game root must be in place before Load.
  F();
  for (auto _ : state) {
    PakPicture picture;
    if (!picture.Load("j.pak", 0)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(picture.rgb.get());
  }
  Picture(state, 3);
}

void BM_LzssDecode(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    std::unique_ptr<u8[]> out;
    if (!LzssDecode(kPixels * 4, &out, f.lzss.data(), f.lzss.size())) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.get());
  }
  Picture(state, 4);
}

void BM_LzssEntry(benchmark::State& state) {
  F();
  for (auto _ : state) {
    PakPicture picture;
    if (!picture.Load("l.pak", 0)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(picture.rgb.get());
  }
  Picture(state, 4);
}

}  // namespace

BENCHMARK(BM_LibjpegDirect)->Name("libjpeg/direct")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecode)->Name("jpeg/decode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEntry)->Name("jpeg/entry")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecode)->Name("lzss/decode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssEntry)->Name("lzss/entry")->Unit(benchmark::kMillisecond);
// Ratios compare time per picture, not per byte. If libjpeg/direct took 4 ms, jpeg/decode would be
// marked OVER above 4.4 ms and lzss/decode above 1 ms.
TVN_BENCH_TARGET("jpeg/decode", 1.1);
TVN_BENCH_TARGET("jpeg/entry", 1.1);
TVN_BENCH_TARGET("lzss/decode", 0.25);
TVN_BENCH_MAIN("libjpeg/direct")
