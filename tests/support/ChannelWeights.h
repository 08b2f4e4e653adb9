// What the blends make of a colour, for tests that check drawn pixels: each
// channel of 0x00RRGGBB weighted with the 8-bit shift the blends use.
#pragma once
#include "platform/Types.h"

// Each channel c as (c * weight) >> 8.
inline u32 Weighted(u32 colour, u32 weight) {
  u32 out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= ((((colour >> shift) & 0xFFu) * weight) >> 8) << shift;
  return out;
}

// A colour after the masked blend at full weight: 255 comes out as 254.
inline u32 MaskedFull(u32 colour) { return Weighted(colour, 255); }

// A colour under a white veil of weight `alpha` (the pulsing highlight of a
// hovered thumbnail): each channel c as (c * (255 - alpha) + 255 * alpha) >> 8.
inline u32 WhiteVeil(u32 colour, u32 alpha) {
  u32 out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((colour >> shift) & 0xFFu) * (255 - alpha) + 255 * alpha) >> 8) << shift;
  return out;
}
