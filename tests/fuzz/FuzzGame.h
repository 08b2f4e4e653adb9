// Game files built in code for the fuzz targets and their seed inputs:
// script archives and read-text records from script text (through the tests'
// GameFolder.h), picture archives of either kind, and the separator that joins
// several files into one input.
#pragma once
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ArchiveWriter.h"
#include "GameFolder.h"
#include "OggEncode.h"
#include "ScriptText.h"
#include "graphics/JpegImage.h"
#include "graphics/Lzss.h"
#include "platform/Types.h"
#include "script/ScriptOpcode.h"

namespace fuzz {

using CompiledGameScripts = ScriptFiles;

// Compiles script text (docs/script.md); aborts on a compile error, since
// every text here is our own.
inline CompiledGameScripts CompileScripts(const std::string& text) {
  CompiledGameScripts files;
  std::string error;
  if (!CompileScriptFiles(text, &files, &error, "fuzz.txt")) std::abort();
  return files;
}

// Packed 3-byte pixels with a little structure (gradients and a diagonal).
inline std::vector<u8> TestPixels(u32 width, u32 height) {
  std::vector<u8> rgb(static_cast<size_t>(width) * height * 3);
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) {
      u8* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<u8>(x * 16);
      p[1] = static_cast<u8>(y * 16);
      p[2] = static_cast<u8>(x == y ? 255 : (x ^ y) * 8);
    }
  }
  return rgb;
}

// The data of a kind-2 entry: the picture header, then the LZSS stream of the
// pixels as blue, green, red, alpha.
inline std::vector<u8> LzssPictureEntry(u32 width, u32 height, bool hasAlpha) {
  std::vector<u8> rgb = TestPixels(width, height);
  std::vector<u8> bgra;
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    bgra.insert(bgra.end(), {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], static_cast<u8>(i * 7)});
  }
  std::vector<u8> stream = LzssEncode(bgra.data(), bgra.size());
  std::vector<u8> data;
  for (u32 v : {0u, static_cast<u32>(stream.size()), width, height, hasAlpha ? 1u : 0u}) AppendU32(&data, v);
  data.insert(data.end(), stream.begin(), stream.end());
  return data;
}

inline std::vector<u8> JpegPictureEntry(u32 width, u32 height, int quality = 50) {
  std::vector<u8> rgb = TestPixels(width, height);
  return JpegEncode(rgb.data(), width, height, quality);
}

// A picture archive of kind 1 (JPEG) or 2 (LZSS); an empty vector leaves the slot empty.
inline std::vector<u8> PictureArchive(u32 kind, const std::vector<std::vector<u8>>& entries) {
  std::vector<std::optional<ArchiveEntry>> slots;
  for (const std::vector<u8>& e : entries) {
    if (e.empty()) {
      slots.push_back(std::nullopt);
    } else {
      slots.push_back(ArchiveEntry{e, std::nullopt});
    }
  }
  return BuildArchive(kind, 0, slots);
}

// A short tone as Ogg Vorbis; aborts when the encoder fails.
inline std::vector<u8> ToneOgg(u16 channels, u32 rate, u32 frames, double freq) {
  PcmClip clip;
  clip.channels = channels;
  clip.rate = rate;
  for (u32 i = 0; i < frames; ++i) {
    for (u16 c = 0; c < channels; ++c) {
      clip.samples.push_back(static_cast<i16>(8000.0 * std::sin(6.283185307 * freq * (c + 1) * i / rate)));
    }
  }
  std::vector<u8> out;
  if (!EncodeOggVorbis(clip, &out)) std::abort();
  return out;
}

// A sound archive (kind 4) of Ogg files.
inline std::vector<u8> SoundArchive(const std::vector<std::vector<u8>>& oggs) {
  std::vector<std::optional<ArchiveEntry>> slots;
  for (const std::vector<u8>& o : oggs) slots.push_back(ArchiveEntry{o, std::nullopt});
  return BuildArchive(4, 0, slots);
}

// Joins files into one input the way SplitParts (FuzzSupport.h) takes them apart.
inline std::vector<u8> JoinParts(const std::vector<std::vector<u8>>& parts) {
  std::vector<u8> out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.insert(out.end(), {0xF0, 0x0D, 0xF0, 0x0D});
    out.insert(out.end(), parts[i].begin(), parts[i].end());
  }
  return out;
}

}  // namespace fuzz
