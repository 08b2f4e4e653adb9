// Builds archive files in the container layout the engine reads: a 16-byte
// header {kind, magic, count, reserved}, a table of offsets measured from the
// end of the table (0xFFFFFFFF = empty slot), then each entry as a 36-byte
// header whose last word is the data size, followed by the data.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

struct ArchiveEntry {
  std::vector<u8> data;
  // The size word of the entry header; by default the data size.
  std::optional<u32> headerSize;
};

// Slots without a value are written as empty (0xFFFFFFFF). Where sameAs[i]
// names an earlier slot, slot i points at that slot's entry (one picture
// stored once for several slots) and its own value is not used.
std::vector<u8> BuildArchive(u32 kind, u32 magic, const std::vector<std::optional<ArchiveEntry>>& slots,
                             const std::vector<i64>& sameAs = {});

void AppendU32(std::vector<u8>* out, u32 value);
void PutU32(std::vector<u8>* out, size_t offset, u32 value);
