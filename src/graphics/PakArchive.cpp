/*
 * Reads an archive piecemeal from its open file, keeping just the header words and the file size
 * in memory. Open or OpenHost has to succeed first; both end in ReadHeader, which records the size
 * that ReadAt then checks each read against. Locate turns a slot index into a PakEntry of absolute
 * positions, and the entry readers take that back to fetch data. FindByName repeats Locate and a
 * name read slot by slot.
 */
#include "graphics/PakArchive.h"

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The stored name ends at its first NUL or at the end of its field.
bool NameEquals(const u8* stored, size_t field, std::string_view name) {
  size_t length = 0;
  while (length < field && stored[length] != 0) ++length;
  // Equal lengths keep name[i] in range below.
  if (length != name.size()) return false;
  for (size_t i = 0; i < length; ++i) {
    if (FoldAscii(static_cast<char>(stored[i])) != FoldAscii(name[i])) return false;
  }
  return true;
}

}  // namespace

int PakArchive::Open(std::string_view gamePath) {
  Close();
  if (gamePath.empty() || gamePath.size() > kPakMaxPathLength) return 0;
  if (!file_.Open(gamePath)) return 0;
  return ReadHeader();
}

int PakArchive::OpenHost(const std::string& hostPath) {
  Close();
  if (hostPath.empty() || !file_.OpenHost(hostPath)) return 0;
  return ReadHeader();
}

void PakArchive::Close() {
  file_.Close();
  header_ = PakHeader{};
  fileSize_ = 0;
}

int PakArchive::ReadHeader() {
  // Must come before the first ReadAt: Close left the size at 0, which would refuse the header
  // read.
  fileSize_ = file_.Size();
  u8 raw[kPakHeaderSize];
  if (!ReadAt(0, raw, sizeof raw)) {
    Close();
    return 0;
  }
  header_.kind = PakReadU32(raw);
  header_.magic = PakReadU32(raw + 4);
  header_.count = PakReadU32(raw + 8);
  header_.reserved = PakReadU32(raw + 12);
  // Every entry lies behind the table, so a table that overruns the file
  // leaves nothing readable.
  if (TableEnd() > fileSize_) {
    Close();
    return 0;
  }
  return 1;
}

int PakArchive::ReadAt(u64 position, void* buffer, size_t count) {
  if (!file_.IsOpen()) return 0;
  // Subtracting after the position test cannot wrap, as position + count might. With a 100-byte
  // file, 4 bytes at 96 pass and 5 fail.
  if (position > fileSize_ || static_cast<u64>(count) > fileSize_ - position) return 0;
  if (count == 0) return 1;
  if (!file_.Seek(position)) return 0;
  return file_.ReadExact(buffer, count);
}

int PakArchive::SlotOffset(u32 index, u32* offset) {
  if (!file_.IsOpen() || index >= header_.count) return 0;
  u8 raw[4];
  if (!ReadAt(kPakHeaderSize + 4 * static_cast<u64>(index), raw, sizeof raw)) return 0;
  *offset = PakReadU32(raw);
  return 1;
}

int PakArchive::Locate(u32 index, PakEntry* entry) {
  u32 slot = 0;
  if (!SlotOffset(index, &slot) || slot == kPakEmptySlot) return 0;
  PakEntry found;
  found.index = index;
  // With 3 slots the table ends at 16 + 12 = 28, so a slot word of 0 means position 28.
  found.offset = TableEnd() + slot;
  if (!ReadAt(found.offset, found.header, sizeof found.header)) return 0;
  found.dataSize = PakReadU32(found.header + 32);
  found.dataOffset = found.offset + kPakEntryHeaderSize;
  // Cannot go below zero: the header read above proved that dataOffset is at most fileSize_.
  found.available = fileSize_ - found.dataOffset;
  *entry = found;
  return 1;
}

int PakArchive::ReadEntryBytes(const PakEntry& entry, u64 at, void* buffer, size_t count) {
  // Also keeps dataOffset + at from wrapping.
  if (at > entry.available) return 0;
  return ReadAt(entry.dataOffset + at, buffer, count);
}

int PakArchive::ReadEntryData(const PakEntry& entry, std::vector<u8>* out) {
  out->clear();
  if (!entry.DataSizeFits()) return 0;
  // A size that fits the file may still be too big for memory.
  try {
    out->resize(entry.dataSize);
  } catch (...) {
    return 0;
  }
  if (!ReadAt(entry.dataOffset, out->data(), out->size())) {
    out->clear();
    out->shrink_to_fit();
    return 0;
  }
  return 1;
}

int PakArchive::FindByName(std::string_view name, PakEntry* entry, size_t nameField) {
  if (!file_.IsOpen() || nameField == 0) return 0;
  std::vector<u8> stored(nameField);
  for (u32 i = 0; i < header_.count; ++i) {
    PakEntry candidate;
    if (!Locate(i, &candidate)) continue;
    // A name field cut short by the end of the file cannot match.
    if (!ReadEntryBytes(candidate, 0, stored.data(), stored.size())) continue;
    if (NameEquals(stored.data(), stored.size(), name)) {
      *entry = candidate;
      return 1;
    }
  }
  return 0;
}
