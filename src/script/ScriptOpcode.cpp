/*
 * Finds a command's payload layout by opcode and checks a raw payload against it, so that fields
 * can then be read at fixed offsets. IsDefinedOpcode and PayloadFits both go through
 * FindPayloadLayout and take its null as an opcode without meaning.
 */
#include "script/ScriptOpcode.h"

#include <array>
#include <cstring>

namespace {

using payload_table::kLayouts;

constexpr u32 kHighestOpcode = 47;

}  // namespace

std::span<const PayloadLayout> PayloadLayouts() { return kLayouts; }

const PayloadLayout* FindPayloadLayout(u32 opcode) {
  static const std::array<const PayloadLayout*, kHighestOpcode + 1> byOpcode = [] {
    std::array<const PayloadLayout*, kHighestOpcode + 1> table = {};
    for (const PayloadLayout& layout : kLayouts) table[static_cast<u32>(layout.op)] = &layout;
    return table;
  }();
  return opcode <= kHighestOpcode ? byOpcode[opcode] : nullptr;
}

int IsDefinedOpcode(u32 opcode) { return FindPayloadLayout(opcode) != nullptr; }

int PayloadFits(u32 opcode, const u8* payload, u32 size) {
  const PayloadLayout* layout = FindPayloadLayout(opcode);
  if (layout == nullptr) return 0;
  // Summed in 64 bits: Text counts come from the payload, and in 32 bits a huge one could wrap
  // round to a sum that seems to fit.
  u64 need = layout->fixed;
  if (size < need) return 0;
  if (need > 0 && payload == nullptr) return 0;
  if (layout->longFixed != 0 && PayloadU32(payload, 0) == layout->longMode) need = layout->longFixed;
  for (const PayloadField& f : layout->Fields()) {
    if (f.type == PayloadFieldType::Text) {
      need += PayloadU32(payload, f.at);
    } else if (f.type == PayloadFieldType::Name) {
      // The name must end inside the payload.
      if (f.at >= size || std::memchr(payload + f.at, 0, size - f.at) == nullptr) return 0;
    }
  }
  return need <= size ? 1 : 0;
}

void ScrambleRun(u8* bytes, u32 length) {
  u32 key = kMessageScrambleSeed;
  for (u32 i = 0; i < length; ++i) {
    bytes[i] ^= static_cast<u8>(key & 0xFF);
    // Rotates the key by one byte, so its pattern repeats every four bytes; each run starts again
    // from the seed.
    key = (key >> 8) | (key << 24);
  }
}
