/*
 * Serialises the slots into one byte vector in a single pass. The header words and a zeroed offset
 * table go out first; then each entry is appended while its offset is patched into the table.
 * Words are stored lowest byte first. A shared slot copies a table word that is already written,
 * so the slots must be handled in ascending order.
 */
#include "ArchiveWriter.h"

void AppendU32(std::vector<u8>* out, u32 value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<u8>(value >> (8 * i)));
}

void PutU32(std::vector<u8>* out, size_t offset, u32 value) {
  if (out->size() < offset + 4) out->resize(offset + 4, 0);
  for (int i = 0; i < 4; ++i) (*out)[offset + i] = static_cast<u8>(value >> (8 * i));
}

std::vector<u8> BuildArchive(u32 kind, u32 magic, const std::vector<std::optional<ArchiveEntry>>& slots,
                             const std::vector<i64>& sameAs) {
  std::vector<u8> out;
  AppendU32(&out, kind);
  AppendU32(&out, magic);
  AppendU32(&out, static_cast<u32>(slots.size()));
  AppendU32(&out, 0);
  const size_t tableStart = out.size();
  out.resize(tableStart + 4 * slots.size(), 0);
  const size_t dataStart = out.size();
  for (size_t i = 0; i < slots.size(); ++i) {
    // A negative, self or forward reference fails this test, and the slot's own value is used.
    // Sharing with an empty slot copies its 0xFFFFFFFF.
    if (i < sameAs.size() && sameAs[i] >= 0 && size_t(sameAs[i]) < i) {
      const size_t from = tableStart + 4 * size_t(sameAs[i]);
      PutU32(&out, tableStart + 4 * i,
             u32(out[from]) | u32(out[from + 1]) << 8 | u32(out[from + 2]) << 16 | u32(out[from + 3]) << 24);
      continue;
    }
    if (!slots[i]) {
      PutU32(&out, tableStart + 4 * i, 0xFFFFFFFFu);
      continue;
    }
    // The first stored entry gets offset 0; if it holds 10 data bytes, the next gets 46.
    PutU32(&out, tableStart + 4 * i, static_cast<u32>(out.size() - dataStart));
    const ArchiveEntry& e = *slots[i];
    out.resize(out.size() + 32, 0);
    AppendU32(&out, e.headerSize ? *e.headerSize : static_cast<u32>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return out;
}
