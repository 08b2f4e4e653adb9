// Per-pixel kernels of the blending transitions. Each has a scalar form and,
// on x86, an SSE2 form that gives the same bits (every intermediate fits in
// 16 bits per byte; the crossfade also an AVX2 one, taken where the processor
// has it); the plain names choose the fast form when there is one.
// All four bytes of a pixel follow the same rule (the X byte is never alpha).
#pragma once
#include <cstddef>

#include "platform/Types.h"

namespace transition {

// out = (prev * (255 - level) + next * level) >> 8 per byte; level 0..255.
void CrossfadeBytes(u8* out, const u8* prev, const u8* next, size_t bytes, u32 level);
void CrossfadeBytesScalar(u8* out, const u8* prev, const u8* next, size_t bytes, u32 level);

// Pixel i: m = clamp(mask[i] + c, 0, 255), out = (next * m + prev * (255 - m)) >> 8 per byte.
// c in -255..510.
void RuleFadePixels(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, i32 c);
void RuleFadePixelsScalar(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, i32 c);

// Pixel i: next when mask[i] >= threshold, else prev.
void RuleSelectPixels(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, u8 threshold);
void RuleSelectPixelsScalar(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, u8 threshold);

}  // namespace transition
