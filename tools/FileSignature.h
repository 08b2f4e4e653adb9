// Input formats told apart by their first bytes, whatever the file is named.
#pragma once
#include <cstring>
#include <vector>

#include "platform/Types.h"

enum class FileFormat { Unknown, Ogg, Wav, Jpeg, Png };

inline FileFormat FormatOfContent(const std::vector<u8>& bytes) {
  static const u8 kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const u8* p = bytes.data();
  const size_t n = bytes.size();
  // The length test comes first in each condition, so short or empty input is never read past its
  // end and falls through to Unknown.
  if (n >= 4 && std::memcmp(p, "OggS", 4) == 0) return FileFormat::Ogg;
  // RIFF also wraps other kinds of content, so the form type at byte 8 has to match too.
  if (n >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0) return FileFormat::Wav;
  if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8) return FileFormat::Jpeg;
  if (n >= sizeof kPng && std::memcmp(p, kPng, sizeof kPng) == 0) return FileFormat::Png;
  return FileFormat::Unknown;
}
