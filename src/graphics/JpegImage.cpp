#include "graphics/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>

// libjpeg reports errors through error_exit, which must not return. The
// handler jumps back into the function that set up the (de)compressor; those
// functions hold no objects with destructors between setjmp and the jump, and
// release everything themselves on that path. Nothing leaves this file.

namespace {

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) {
  JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  std::longjmp(manager->jump, 1);
}

// Warnings (a stream that ends early, stray bytes) are not worth a message.
void JpegQuiet(j_common_ptr) {}

void InstallErrorManager(JpegErrorManager* manager) {
  jpeg_std_error(&manager->base);
  manager->base.error_exit = JpegErrorExit;
  manager->base.output_message = JpegQuiet;
}

bool SideOk(JDIMENSION side) { return side > 0 && side <= kMaxPictureSide; }

// Returns a new[] buffer of height rows of 3 * width bytes, or null.
u8* DecodeRgb(const u8* data, size_t size, u32* width, u32* height) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  JpegErrorManager manager;
  InstallErrorManager(&manager);
  cinfo.err = &manager.base;
  u8* volatile pixels = nullptr;
  if (setjmp(manager.jump)) {
    delete[] pixels;
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // Greyscale pictures come out as three equal components too.
  cinfo.out_color_space = JCS_RGB;
  if (!SideOk(cinfo.image_width) || !SideOk(cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3 || !SideOk(cinfo.output_width) || !SideOk(cinfo.output_height)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  const size_t stride = 3 * static_cast<size_t>(cinfo.output_width);
  pixels = new (std::nothrow) u8[stride * cinfo.output_height];
  if (!pixels) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + stride * cinfo.output_scanline;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      // A suspending source cannot occur with a memory source; treat as an error.
      delete[] pixels;
      jpeg_destroy_decompress(&cinfo);
      return nullptr;
    }
  }
  jpeg_finish_decompress(&cinfo);
  *width = cinfo.output_width;
  *height = cinfo.output_height;
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

// Returns a malloc'd JPEG file in *out (free with std::free), or 0.
int EncodeRows(const u8* pixels, u32 width, u32 height, int components, int quality, unsigned char** out,
               unsigned long* outSize) {
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  JpegErrorManager manager;
  InstallErrorManager(&manager);
  cinfo.err = &manager.base;
  *out = nullptr;
  *outSize = 0;
  if (setjmp(manager.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(*out);
    *out = nullptr;
    return 0;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(components) * width;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<u8*>(pixels) + stride * cinfo.next_scanline;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return 1;
}

std::vector<u8> Encode(const u8* pixels, u32 width, u32 height, int components, int quality) {
  std::vector<u8> result;
  if (!pixels || !SideOk(width) || !SideOk(height)) return result;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (!EncodeRows(pixels, width, height, components, quality, &buffer, &size)) return result;
  result.assign(buffer, buffer + size);
  std::free(buffer);
  return result;
}

}  // namespace

void JpegImage::Free() {
  pixels.reset();
  width = 0;
  height = 0;
}

int JpegImage::Decode(const u8* data, size_t size) {
  Free();
  if (!data || size == 0) return 0;
  u32 w = 0;
  u32 h = 0;
  u8* decoded = DecodeRgb(data, size, &w, &h);
  if (!decoded) return 0;
  pixels.reset(decoded);
  width = w;
  height = h;
  return 1;
}

std::vector<u8> JpegEncode(const u8* pixels, u32 width, u32 height, int quality) {
  return Encode(pixels, width, height, 3, quality);
}

std::vector<u8> JpegEncodeGrey(const u8* pixels, u32 width, u32 height, int quality) {
  return Encode(pixels, width, height, 1, quality);
}
