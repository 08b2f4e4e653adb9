// The fast forms of the blending kernels give the scalar forms' bits for
// every weight, at every length (the block tails included) and misalignment.
#include "graphics/TransitionKernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Inputs and two output buffers for one kernel comparison. The extra element leaves room for the
// shifted starts below: from byte 1, n * 4 bytes end three bytes short of the buffer's end.
struct Data {
  explicit Data(size_t pixels) : prev(pixels + 1), next(pixels + 1), mask(pixels + 1), fast(pixels + 1), slow(pixels + 1) {
    // Seeding with the length gives each n the same inputs on every run and for every weight, so a
    // failure can be repeated.
    std::mt19937 rng(static_cast<unsigned>(pixels));
    for (size_t i = 0; i <= pixels; ++i) {
      prev[i] = rng();
      next[i] = rng();
      // Extremes are the interesting weights.
      const u32 r = rng() % 4;
      mask[i] = static_cast<u8>(r == 0 ? 0 : r == 1 ? 255 : rng());
    }
  }
  std::vector<u32> prev, next;
  std::vector<u8> mask;
  // Both start zeroed and are compared whole, so a fast form that writes a nonzero value outside
  // its range also fails.
  std::vector<u32> fast, slow;
};

// Zero, values on and beside 4 and 16, and 63 = 3 * 16 + 15 for a long remainder.
const size_t kLengths[] = {0, 1, 3, 4, 5, 15, 16, 17, 63, 800};

TEST(TransitionKernels, CrossfadeMatchesItsScalarForm) {
  for (size_t n : kLengths)
    for (u32 level : {0u, 1u, 127u, 128u, 254u, 255u}) {
      Data d(n);
      // One byte off the pixel grid, so that no load is aligned.
      const u8* prev = reinterpret_cast<const u8*>(d.prev.data()) + 1;
      const u8* next = reinterpret_cast<const u8*>(d.next.data()) + 1;
      transition::CrossfadeBytes(reinterpret_cast<u8*>(d.fast.data()) + 1, prev, next, n * 4, level);
      transition::CrossfadeBytesScalar(reinterpret_cast<u8*>(d.slow.data()) + 1, prev, next, n * 4, level);
      ASSERT_EQ(d.fast, d.slow) << n << " level " << level;
    }
  // Hand-computed: 200 -> 255 at level 127 gives (200 * 128 + 255 * 127) >> 8 = 226; level 255 shows 254.
  const u8 prev[2] = {200, 255}, next[2] = {255, 255};
  u8 out[2];
  transition::CrossfadeBytes(out, prev, next, 2, 127);
  EXPECT_EQ(out[0], 226);
  transition::CrossfadeBytes(out, prev, next, 2, 255);
  // The weights sum to 255 but the shift divides by 256, so even equal inputs of 255 lose one: 255
  // * 255 >> 8 = 254.
  EXPECT_EQ(out[1], 254);
}

TEST(TransitionKernels, RuleFadeMatchesItsScalarForm) {
  for (size_t n : kLengths)
    for (i32 c : {-255, -128, -1, 0, 1, 200, 255, 510}) {
      Data d(n);
      // Sources start one element in, which puts the mask at an odd offset; the output starts at
      // element 0, leaving its last element as a zero guard.
      transition::RuleFadePixels(d.fast.data(), d.prev.data() + 1, d.next.data() + 1, d.mask.data() + 1, n, c);
      transition::RuleFadePixelsScalar(d.slow.data(), d.prev.data() + 1, d.next.data() + 1, d.mask.data() + 1, n, c);
      ASSERT_EQ(d.fast, d.slow) << n << " c " << c;
    }
}

TEST(TransitionKernels, RuleSelectMatchesItsScalarForm) {
  // Data makes masks of exactly 0 and 255 frequent, so these thresholds often meet an equal mask,
  // where a strict and a non-strict comparison differ.
  for (size_t n : kLengths)
    for (u32 th : {0u, 1u, 128u, 254u, 255u}) {
      Data d(n);
      transition::RuleSelectPixels(d.fast.data(), d.prev.data() + 1, d.next.data() + 1, d.mask.data() + 1, n,
                                   static_cast<u8>(th));
      transition::RuleSelectPixelsScalar(d.slow.data(), d.prev.data() + 1, d.next.data() + 1, d.mask.data() + 1, n,
                                         static_cast<u8>(th));
      ASSERT_EQ(d.fast, d.slow) << n << " threshold " << th;
    }
}

}  // namespace
