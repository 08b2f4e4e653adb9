// Builds archive files for tests, in memory or on disk, including broken ones:
// arbitrary entry header bytes, stored sizes that lie, empty slots, slot words
// that point anywhere, a count field that disagrees with the table, and
// truncation.
//
// Layout written: the 16-byte header {kind, magic, count, reserved}, one u32 per
// slot, then the entries (36-byte header + data) in slot order (or reversed).
// Slot offsets are measured from the end of the table as written, i.e. from
// 16 + 4 * (number of slots), whatever the count field says.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

struct PakWriterEntry {
  std::vector<u8> data;
  std::array<u8, 32> headerBytes{};  // bytes 0..31 of the entry header
  std::optional<u32> sizeField;      // the header's size word; default data.size()
};

class PakWriter {
 public:
  explicit PakWriter(u32 kind, u32 magic = 0) : kind_(kind), magic_(magic) {}

  // Each of these fills the next slot and returns its index.
  u32 Add(std::vector<u8> data);
  u32 Add(PakWriterEntry entry);
  u32 AddEmpty();                 // slot word 0xFFFFFFFF
  u32 AddRawSlot(u32 slotWord);   // slot word written as given, no entry behind it

  void SetKind(u32 kind) { kind_ = kind; }
  void SetMagic(u32 magic) { magic_ = magic; }
  void SetReserved(u32 reserved) { reserved_ = reserved; }
  void SetCountField(u32 count) { countField_ = count; }  // default: number of slots
  void SetReverseLayout(bool reverse) { reverse_ = reverse; }

  u32 SlotCount() const { return static_cast<u32>(slots_.size()); }
  std::vector<u8> Build() const;
  // Writes Build() (optionally cut to its first keepBytes bytes). 1 on success.
  int WriteFile(const std::string& hostPath, std::optional<size_t> keepBytes = {}) const;

 private:
  struct Slot {
    enum { Entry, Empty, Raw } type = Entry;
    PakWriterEntry entry;
    u32 word = 0;
  };
  u32 kind_;
  u32 magic_;
  u32 reserved_ = 0;
  std::optional<u32> countField_;
  bool reverse_ = false;
  std::vector<Slot> slots_;
};

void PakAppendU32(std::vector<u8>* out, u32 value);
void PakPutU32(std::vector<u8>* out, size_t offset, u32 value);
// Writes bytes to a host file; 1 on success.
int PakWriteBytes(const std::string& hostPath, const std::vector<u8>& bytes);

// Data of a kind-2 entry: the 20-byte picture header {reserved, compressedSize,
// width, height, hasAlpha} then the LZSS stream. compressedSize defaults to
// the stream's length.
std::vector<u8> PakLzssPictureData(u32 width, u32 height, u32 hasAlpha, const std::vector<u8>& lzss,
                                   std::optional<u32> compressedSizeField = {});
