/*
 * Collects slots in memory and lays them out as one archive, all words little-endian. Each Add
 * call appends a slot whose index stays fixed, whatever order the data is later laid out in. Build
 * turns the slots into bytes without changing the writer, so it can be called again after more
 * slots or other settings; WriteFile builds afresh, then cuts.
 */
#include "PakWriter.h"

#include <algorithm>
#include <fstream>

void PakAppendU32(std::vector<u8>* out, u32 value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<u8>(value >> (8 * i)));
}

void PakPutU32(std::vector<u8>* out, size_t offset, u32 value) {
  // Bytes gained by growing are zero; a buffer that is already long enough is overwritten in
  // place.
  if (out->size() < offset + 4) out->resize(offset + 4);
  for (int i = 0; i < 4; ++i) (*out)[offset + i] = static_cast<u8>(value >> (8 * i));
}

int PakWriteBytes(const std::string& hostPath, const std::vector<u8>& bytes) {
  std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
  if (!file) return 0;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file.good() ? 1 : 0;
}

u32 PakWriter::Add(std::vector<u8> data) {
  PakWriterEntry entry;
  entry.data = std::move(data);
  return Add(std::move(entry));
}

u32 PakWriter::Add(PakWriterEntry entry) {
  Slot slot;
  slot.entry = std::move(entry);
  slots_.push_back(std::move(slot));
  return SlotCount() - 1;
}

u32 PakWriter::AddEmpty() { return AddRawSlot(0xFFFFFFFFu); }

u32 PakWriter::AddRawSlot(u32 slotWord) {
  Slot slot;
  slot.type = Slot::Raw;
  slot.word = slotWord;
  slots_.push_back(std::move(slot));
  return SlotCount() - 1;
}

std::vector<u8> PakWriter::Build() const {
  std::vector<u8> out;
  PakAppendU32(&out, kind_);
  PakAppendU32(&out, magic_);
  PakAppendU32(&out, countField_.value_or(SlotCount()));
  PakAppendU32(&out, reserved_);
  const size_t table = out.size();
  // The table is reserved before any entry is written, because each offset is known only when its
  // entry is reached.
  out.resize(table + 4 * slots_.size());
  const size_t tableEnd = out.size();

  std::vector<size_t> order(slots_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Only the data order is reversed; the table is still indexed by slot. With data of 3 and 5
  // bytes, the offsets are 0 and 39 in slot order (36 + 3), but 41 and 0 reversed (36 + 5 for slot
  // 1, which now comes first).
  if (reverse_) std::reverse(order.begin(), order.end());
  for (size_t i : order) {
    const Slot& slot = slots_[i];
    if (slot.type == Slot::Raw) {
      PakPutU32(&out, table + 4 * i, slot.word);
      continue;
    }
    PakPutU32(&out, table + 4 * i, static_cast<u32>(out.size() - tableEnd));
    out.insert(out.end(), slot.entry.headerBytes.begin(), slot.entry.headerBytes.end());
    PakAppendU32(&out, slot.entry.sizeField.value_or(static_cast<u32>(slot.entry.data.size())));
    out.insert(out.end(), slot.entry.data.begin(), slot.entry.data.end());
  }
  return out;
}

int PakWriter::WriteFile(const std::string& hostPath, std::optional<size_t> keepBytes) const {
  std::vector<u8> bytes = Build();
  // A keepBytes beyond the end changes nothing: it can shorten the file but never pad it.
  if (keepBytes && *keepBytes < bytes.size()) bytes.resize(*keepBytes);
  return PakWriteBytes(hostPath, bytes);
}

std::vector<u8> PakLzssPictureData(u32 width, u32 height, u32 hasAlpha, const std::vector<u8>& lzss,
                                   std::optional<u32> compressedSizeField) {
  std::vector<u8> out;
  PakAppendU32(&out, 0);
  PakAppendU32(&out, compressedSizeField.value_or(static_cast<u32>(lzss.size())));
  PakAppendU32(&out, width);
  PakAppendU32(&out, height);
  PakAppendU32(&out, hasAlpha);
  out.insert(out.end(), lzss.begin(), lzss.end());
  return out;
}
