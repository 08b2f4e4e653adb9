// PNG reading and writing through libpng.
//
// libpng reports errors by longjmp. Every call into it happens inside one of
// the small functions below that set the jump target first and hold no object
// with a destructor, so a jump never skips a destructor. The png structs are
// created and destroyed by the callers, around those functions.
#include "platform/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Files.h"

namespace plat {
namespace {

// Pictures larger than this are refused before any pixel memory is taken.
constexpr u32 kMaxSide = 16384;
// No single block libpng asks for while reading may exceed this: its rows and
// inflate state stay far below it, while an ancillary chunk (text, profile)
// is allocated whole at the length its header claims, so a few bytes of file
// could otherwise ask for gigabytes.
constexpr png_alloc_size_t kMaxReadAllocation = 16u << 20;
// Limits the area as well as the sides: 2^26 pixels is 8192 by 8192, or 256 MiB as RGBA. A square
// of kMaxSide passes the side test but has 2^28 pixels and is refused.
constexpr u64 kMaxPixels = static_cast<u64>(1) << 26;

// Holds the text of the last error in a plain array, so there is no destructor for a jump to skip.
// It must outlive the png struct that points to it.
struct ErrorSink {
  char message[200];
};

void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  if (sink) {
    std::strncpy(sink->message, message ? message : "libpng error", sizeof sink->message - 1);
    // strncpy adds no terminator when the message fills the space.
    sink->message[sizeof sink->message - 1] = '\0';
  }
  // libpng requires that an error handler does not return. The jump lands in whichever of the
  // small functions set its target last.
  png_longjmp(png, 1);
}

// Given in place of libpng's default handler, which would print warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// libpng takes a null result as out of memory, so an oversized request fails like a real shortage.
png_voidp BoundedMalloc(png_structp, png_alloc_size_t size) {
  return size <= kMaxReadAllocation ? std::malloc(size) : nullptr;
}

void BoundedFree(png_structp, png_voidp block) { std::free(block); }

// Borrows the caller's bytes, which must stay valid until reading ends. pos never exceeds size.
struct MemoryReader {
  const u8* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Comparing with what is left, rather than adding count to pos, cannot overflow.
  if (count > reader->size - reader->pos) png_error(png, "file is truncated");
  std::memcpy(out, reader->data + reader->pos, count);
  reader->pos += count;
}

struct MemoryWriter {
  std::vector<u8>* out;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
  auto* writer = static_cast<MemoryWriter*>(png_get_io_ptr(png));
  bool ok = true;
  // An exception must not travel through libpng's C frames, so it is caught here and turned into a
  // libpng error.
  try {
    writer->out->insert(writer->out->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // Raised outside the catch block, since jumping out of the handler would skip the clean-up of
  // the exception object.
  if (!ok) png_error(png, "out of memory");
}

// Has to exist although it does nothing: given a null flush function, libpng would use its
// default, which treats the I/O pointer as a FILE.
void FlushMemory(png_structp) {}

struct ReadHeader {
  u32 width;
  u32 height;
  bool hasAlpha;
};

// Reads the header and sets up the expansion to 8-bit RGBA.
int PngReadInfo(png_structp png, png_infop info, ReadHeader* header) {
  if (setjmp(png_jmpbuf(png))) return 0;
  // Set before the header is read, so that png_read_info itself rejects sides that are too long.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, color = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &color, nullptr, nullptr, nullptr);
  bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  header->width = width;
  header->height = height;
  // Records what the file itself holds; after the transformations below every picture has an alpha
  // channel.
  header->hasAlpha = (color & PNG_COLOR_MASK_ALPHA) != 0 || trns;
  if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (trns) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Palette and grey pictures have been turned into three channels by now, so one opaque filler
  // byte after them completes RGBA.
  if ((color & PNG_COLOR_MASK_ALPHA) == 0 && !trns) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Must come before png_read_update_info, which fixes the output layout. It lets png_read_image
  // combine the passes of an interlaced picture.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The caller spaces its row pointers width * 4 bytes apart, so longer rows would run into the
  // next one and past the end of the last.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row layout");
  return 1;
}

// Needs one pointer per picture row, each with width * 4 bytes behind it. It sets its own jump
// target because the one from PngReadInfo died when that function returned.
int PngReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_read_image(png, rows);
  return 1;
}

struct WriteJob {
  u32 width;
  u32 height;
  int colorType;
  png_bytepp rows;
};

int PngWriteAll(png_structp png, png_infop info, const WriteJob* job) {
  if (setjmp(png_jmpbuf(png))) return 0;
  // A low level trades file size for speed; the pixels are the same at any level.
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, job->width, job->height, 8, job->colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, job->rows);
  png_write_end(png, nullptr);
  return 1;
}

// Encodes rows of tightly packed 8-bit pixels and writes the file atomically.
int EncodeAndWrite(const std::string& hostPath, u32 width, u32 height, int colorType, const u8* pixels,
                   size_t rowBytes) {
  std::vector<u8> encoded;
  std::vector<png_bytep> rows;
  try {
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // The cast only meets libpng's parameter type; the pixels are not modified.
  for (u32 y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * rowBytes);
  ErrorSink sink{};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  if (!png) return 0;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return 0;
  }
  MemoryWriter writer{&encoded};
  png_set_write_fn(png, &writer, WriteToMemory, FlushMemory);
  WriteJob job{width, height, colorType, rows.data()};
  int ok = PngWriteAll(png, info, &job);
  // Reached after success and failure alike, so the structs are freed before the result is tested.
  // The file is written only once the whole picture has been encoded in memory.
  png_destroy_write_struct(&png, &info);
  if (!ok) return 0;
  return WriteHostFileAtomic(hostPath, encoded.data(), encoded.size());
}

// Takes 64-bit values so that signed sizes from callers and unsigned ones from a header both
// arrive unchanged. The side tests come first, which keeps the product small.
bool SizeAllowed(i64 width, i64 height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         static_cast<u64>(width) * static_cast<u64>(height) <= kMaxPixels;
}

}  // namespace

int WritePngBitmap(const std::string& hostPath, const Bitmap& bitmap) {
  if (!bitmap.bits || !SizeAllowed(bitmap.width, bitmap.height)) return 0;
  std::vector<u8> rgb;
  try {
    rgb.resize(static_cast<size_t>(bitmap.width) * bitmap.height * 3);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const size_t count = static_cast<size_t>(bitmap.width) * bitmap.height;
  for (size_t i = 0; i < count; ++i) {
    u32 p = bitmap.bits[i];
    // Red is taken from bits 16 to 23, green from 8 to 15 and blue from the lowest byte:
    // 0x00FF8000 becomes FF 80 00. The top byte is dropped.
    rgb[i * 3 + 0] = static_cast<u8>(p >> 16);
    rgb[i * 3 + 1] = static_cast<u8>(p >> 8);
    rgb[i * 3 + 2] = static_cast<u8>(p);
  }
  return EncodeAndWrite(hostPath, static_cast<u32>(bitmap.width), static_cast<u32>(bitmap.height), PNG_COLOR_TYPE_RGB,
                        rgb.data(), static_cast<size_t>(bitmap.width) * 3);
}

// The pixels must be packed without row padding, with 4 bytes each if hasAlpha is set and 3 if
// not.
int WritePngRgba(const std::string& hostPath, i32 width, i32 height, const u8* pixels, bool hasAlpha) {
  if (!pixels || !SizeAllowed(width, height)) return 0;
  const size_t channels = hasAlpha ? 4 : 3;
  return EncodeAndWrite(hostPath, static_cast<u32>(width), static_cast<u32>(height),
                        hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, pixels,
                        static_cast<size_t>(width) * channels);
}

int ReadPngRgba(const std::string& hostPath, i32* width, i32* height, std::vector<u8>* rgba, bool* hasAlpha,
                std::string* error) {
  std::vector<u8> file;
  if (!ReadHostFile(hostPath, &file)) {
    if (error) *error = "cannot read the file";
    return 0;
  }
  return DecodePngRgba(file.data(), file.size(), width, height, rgba, hasAlpha, error);
}

// The picture outputs are written only on success, so a failed call leaves them as they were.
// hasAlpha and error may be null; width, height and rgba may not.
int DecodePngRgba(const u8* data, size_t size, i32* width, i32* height, std::vector<u8>* rgba, bool* hasAlpha,
                  std::string* error) {
  auto fail = [&](const char* message) {
    if (error) *error = message;
    return 0;
  };
  // The size is tested first because the signature check reads 8 bytes.
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return fail("not a PNG file");

  ErrorSink sink{};
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning, nullptr,
                                             BoundedMalloc, BoundedFree);
  if (!png) return fail("out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return fail("out of memory");
  }
  MemoryReader reader{data, size, 0};
  png_set_read_fn(png, &reader, ReadFromMemory);

  ReadHeader header{};
  std::vector<u8> pixels;
  std::vector<png_bytep> rows;
  int ok = PngReadInfo(png, info, &header);
  // The area is checked between reading the header and taking pixel memory, so a small file cannot
  // claim a huge picture.
  if (ok && !SizeAllowed(header.width, header.height)) {
    std::strcpy(sink.message, "picture too large");
    ok = 0;
  }
  if (ok) {
    try {
      pixels.resize(static_cast<size_t>(header.width) * header.height * 4);
      rows.resize(header.height);
    } catch (const std::bad_alloc&) {
      std::strcpy(sink.message, "out of memory");
      ok = 0;
    }
  }
  if (ok) {
    for (u32 y = 0; y < header.height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * header.width * 4;
    ok = PngReadRows(png, rows.data());
  }
  // Success and every failure since the info struct was made pass through here. The message stays
  // readable afterwards because sink is a local of this function, not part of the png struct.
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return fail(sink.message[0] ? sink.message : "bad PNG file");
  *width = static_cast<i32>(header.width);
  *height = static_cast<i32>(header.height);
  *rgba = std::move(pixels);
  if (hasAlpha) *hasAlpha = header.hasAlpha;
  return 1;
}

}  // namespace plat
