// LZSS with a 4096-byte ring, as stored in kind-2 picture entries.
//
// Stream: a flag byte announces the next eight items, lowest bit first. A set
// bit is a literal byte; a clear bit is a two-byte match {i, j}: ring position
// i | (j & 0xF0) << 4, length (j & 0x0F) + 3. The ring starts zeroed with the
// write position at 0xFEE; every output byte is also written to the ring.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Types.h"

inline constexpr size_t kLzssRingSize = 4096;
inline constexpr size_t kLzssRingStart = 0xFEE;
inline constexpr size_t kLzssMinMatch = 3;
inline constexpr size_t kLzssMaxMatch = 18;

// Expands `in` into `out`, stopping when the output is full or the input ends
// (a match cut short by the end of the input is dropped). Never writes past
// outSize bytes nor reads past inSize bytes. Returns the bytes produced; up to
// 29 bytes behind them (within outSize) may have been scribbled on.
size_t LzssExpand(u8* out, size_t outSize, const u8* in, size_t inSize);

// Allocates exactly outSize zeroed bytes into *out (freeing what it held) and
// expands `in` into them; bytes that the stream ends before reaching stay 0.
// Output size 0 allocates nothing. 0 only when the allocation fails.
int LzssDecode(size_t outSize, std::unique_ptr<u8[]>* out, const u8* in, size_t inSize);

// Compresses `data` into a stream that LzssExpand turns back into it (greedy
// matching over the ring). Used by the archive tools.
std::vector<u8> LzssEncode(const u8* data, size_t size);
