// The archive container shared by pictures, sounds, the script archive and the
// read-text record.
//
// Layout (little-endian u32 words):
//   0   kind      PakKind
//   4   magic     0 for pictures and sounds, a fixed word for kinds 5 and 6
//   8   count     number of slots N
//   12  reserved
//   16  N offsets, each measured from the end of the table (16 + 4 * N);
//       0xFFFFFFFF marks an empty slot
// Each entry: a 36-byte header whose last word is the data size, then the data.
//
// Everything read from the file is untrusted: every read is checked, and every
// offset and size is bounded by the file size in 64-bit arithmetic. A slot that
// is empty or points past the end of the file is reported as missing.
//
// A PakArchive holds its file open only while it lives (or until Close), so a
// loader that keeps one on its stack leaves the file closed when it returns.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Types.h"

enum class PakKind : u32 {
  Jpeg = 1,
  Lzss = 2,
  OggSound = 4,
  Script = 5,
  ReadText = 6,
};

inline constexpr u64 kPakHeaderSize = 16;
inline constexpr u64 kPakEntryHeaderSize = 36;
inline constexpr u32 kPakEmptySlot = 0xFFFFFFFFu;
// Archive paths are kept in 256-byte records (picture origins, saves); a longer
// path would come back truncated, so it is refused outright.
inline constexpr size_t kPakMaxPathLength = 255;

inline u32 PakReadU32(const u8* p) {
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

struct PakHeader {
  u32 kind = 0;
  u32 magic = 0;
  u32 count = 0;
  u32 reserved = 0;

  bool Is(PakKind k) const { return kind == static_cast<u32>(k); }
};

// One located entry. Offsets are absolute file positions.
struct PakEntry {
  u32 index = 0;
  u64 offset = 0;                       // the 36-byte entry header
  u8 header[kPakEntryHeaderSize] = {};  // as stored; bytes 0..31 mean nothing to any reader
  u32 dataSize = 0;                     // last word of the header, as stored (untrusted)
  u64 dataOffset = 0;                   // offset + 36
  u64 available = 0;                    // bytes of the file from dataOffset to its end

  // True when the stored data size fits in the file.
  bool DataSizeFits() const { return dataSize <= available; }
};

class PakArchive {
 public:
  PakArchive() = default;
  PakArchive(const PakArchive&) = delete;
  PakArchive& operator=(const PakArchive&) = delete;

  // Opens a game path (through the platform resolver) and reads the header.
  // 0 when the path is empty or longer than kPakMaxPathLength, the file is
  // missing, shorter than its header, or its offset table runs past the end.
  int Open(std::string_view gamePath);
  // The same for a host path (tools).
  int OpenHost(const std::string& hostPath);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  const PakHeader& Header() const { return header_; }
  u64 FileSize() const { return fileSize_; }
  // File position of the first byte after the offset table.
  u64 TableEnd() const { return kPakHeaderSize + 4 * static_cast<u64>(header_.count); }

  // The raw offset word of a slot. 0 when index >= count or the read fails.
  int SlotOffset(u32 index, u32* offset);
  // Finds entry index: 0 when index >= count, the slot is empty, or the entry
  // header does not lie wholly inside the file. The data size is not checked
  // here (kinds 2, 5 and 6 do not use it); see PakEntry::DataSizeFits.
  int Locate(u32 index, PakEntry* entry);

  // Reads count bytes at an absolute file position; 1 only when all of them lie
  // inside the file and were read.
  int ReadAt(u64 position, void* buffer, size_t count);
  // Reads count bytes starting at byte `at` of the entry's data (bounded by the
  // file, not by the stored data size).
  int ReadEntryBytes(const PakEntry& entry, u64 at, void* buffer, size_t count);
  // Reads the entry's whole data (dataSize bytes). 0 when the size does not fit
  // in the file or the read fails; *out is left empty then.
  int ReadEntryData(const PakEntry& entry, std::vector<u8>* out);

  // Name-keyed archives (scripts, read-text marks): walks the slots in table
  // order, skipping missing ones, and finds the first entry whose data starts
  // with a NUL-terminated name of at most nameField bytes equal to `name`
  // (ASCII case folded). 0 when no entry matches.
  int FindByName(std::string_view name, PakEntry* entry, size_t nameField = 64);

 private:
  int ReadHeader();

  plat::ReadFile file_;
  PakHeader header_;
  u64 fileSize_ = 0;
};
