// LZSS expansion against streams worked out by hand, and its bounds.
#include "graphics/Lzss.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PictureFixtures.h"

namespace {

std::vector<u8> Bytes(std::initializer_list<int> values) {
  std::vector<u8> out;
  for (int v : values) out.push_back(static_cast<u8>(v));
  return out;
}

std::vector<u8> Expand(const std::vector<u8>& in, size_t outSize) {
  std::vector<u8> out(outSize, 0xCC);
  out.resize(LzssExpand(out.data(), outSize, in.data(), in.size()));
  return out;
}

struct KnownAnswer {
  const char* what;
  std::vector<u8> stream;
  size_t outSize;
  std::vector<u8> expected;
};

TEST(LzssTest, KnownAnswers) {
  const KnownAnswer cases[] = {
      {"eight literals", Bytes({0xFF, 1, 2, 3, 4, 5, 6, 7, 8}), 64, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {"match at ring start reads zeros", Bytes({0x00, 0x00, 0x00}), 64, Bytes({0, 0, 0})},
      // After 8 literals r = 0xFF6; the match {0xEE, 0xFF} is position 0xFEE,
      // length 18, and reads the bytes it writes itself from the ninth on.
      {"self-overlapping match",
       Bytes({0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 0xEE, 0xFF}),
       64,
       {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'a', 'b', 'c', 'd', 'e', 'f',
        'g', 'h', 'a', 'b'}},
      // Flags 0b011: two literals, then position 0xFEC length 5, which starts
      // two bytes before anything was written: 0, 0, 'A', 'B', then the 0 it
      // wrote first.
      {"match running from the zeroed ring into written bytes", Bytes({0x03, 'A', 'B', 0xEC, 0xF2}), 64,
       Bytes({'A', 'B', 0, 0, 'A', 'B', 0})},
      // Position 0xFFF, beyond the zeroed 0..0xFED, is zero too.
      {"ring tail starts zeroed", Bytes({0x01, 7, 0xFF, 0xF0}), 64, Bytes({7, 0, 0, 0})},
      // Literal, match, literal, match in one flag byte: 0b0101.
      {"mixed flag bits", Bytes({0x05, 'x', 0xEE, 0xF0, 'y', 0xEF, 0xF1}), 64,
       Bytes({'x', 'x', 'x', 'x', 'y', 'x', 'x', 'x', 'y'})},
      {"output full in the middle of a match",
       Bytes({0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 0xEE, 0xFF}), 11,
       Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'a', 'b', 'c'})},
      {"input ends inside a match", Bytes({0x01, 'z', 0xEE}), 64, Bytes({'z'})},
      {"input ends among literals", Bytes({0xFF, 'q', 'r', 0xFF}), 64, Bytes({'q', 'r', 0xFF})},
      {"input ends after a flag byte", Bytes({0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF}), 64, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {"input ends before a flag byte", Bytes({0xFF, 1, 2, 3, 4, 5, 6, 7, 8}), 64, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {"empty input", {}, 64, {}},
      {"no output wanted", Bytes({0xFF, 1, 2}), 0, {}},
      // A three-byte match, then a match four back that repeats the last four
      // output bytes: the byte in front of the short copy is the output's, not
      // the one in front of its source. Long enough for whole flag groups.
      {"four back after a three-byte match",
       Bytes({0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xFC, 0xF1, 0xF0, 0xF5, 0xF1, '1', '2', '3', '4', '5', '6',
              0xFF, 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'}),
       256,
       Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'd', 'e', 'f', 'h', 'd', 'e', 'f', '1', '2', '3', '4', '5', '6',
              'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'})},
      // The same with the short match copying from the very first output byte.
      {"three-byte match from the first output byte",
       Bytes({0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xFC, 0xEE, 0xF0, 0xF5, 0xF1, '1', '2', '3', '4', '5', '6',
              0xFF, 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'}),
       256,
       Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'a', 'b', 'c', 'h', 'a', 'b', 'c', '1', '2', '3', '4', '5', '6',
              'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'})},
  };
  for (const KnownAnswer& c : cases) EXPECT_EQ(Expand(c.stream, c.outSize), c.expected) << c.what;
}

// After 4096 bytes the ring has come round: a match at the write position
// itself reads the byte written 4096 positions earlier.
TEST(LzssTest, RingWrapsAfter4096Bytes) {
  std::vector<u8> written(4096);
  for (size_t k = 0; k < written.size(); ++k) written[k] = static_cast<u8>((k & 0xFF) ^ (k >> 8));
  std::vector<u8> stream = LzssLiteralStream(written);
  // r = (0xFEE + 4096) & 0xFFF = 0xFEE; match there, length 4; then a match one
  // position later (0xFEF), length 3.
  stream.insert(stream.end(), {0x00, 0xEE, 0xF1, 0xEF, 0xF0});
  std::vector<u8> out = Expand(stream, 8192);
  ASSERT_EQ(out.size(), 4096u + 7u);
  EXPECT_EQ(std::vector<u8>(out.begin(), out.begin() + 4096), written);
  // The first match copies output 0..3; the second starts at ring 0xFEF, which
  // now holds output 4097 (= output 1, just written by the first match).
  EXPECT_EQ(std::vector<u8>(out.begin() + 4096, out.end()),
            Bytes({written[0], written[1], written[2], written[3], written[1], written[2], written[3]}));
}

TEST(LzssTest, NeverWritesPastTheOutput) {
  const std::vector<u8> stream = Bytes({0x00, 0xEE, 0xFF, 0xEE, 0xFF, 0xEE, 0xFF});
  for (size_t outSize : {0, 1, 17, 18, 19, 53, 54}) {
    std::vector<u8> buffer(outSize + 16, 0xCC);
    const size_t n = LzssExpand(buffer.data(), outSize, stream.data(), stream.size());
    EXPECT_EQ(n, std::min<size_t>(outSize, 54)) << outSize;
    for (size_t k = outSize; k < buffer.size(); ++k) ASSERT_EQ(buffer[k], 0xCC) << outSize << " at " << k;
  }
}

TEST(LzssTest, DecodeAllocatesZeroedOutputOfTheExactSize) {
  std::unique_ptr<u8[]> out(new u8[3]{9, 9, 9});
  ASSERT_EQ(LzssDecode(10, &out, Bytes({0x03, 5, 6}).data(), 3), 1);
  ASSERT_TRUE(out);
  EXPECT_EQ(std::vector<u8>(out.get(), out.get() + 10), Bytes({5, 6, 0, 0, 0, 0, 0, 0, 0, 0}));

  std::unique_ptr<u8[]> none;
  EXPECT_EQ(LzssDecode(0, &none, nullptr, 0), 1);
  EXPECT_FALSE(none);
}

// Matches one byte back repeat the last byte. Built by hand: the match before
// output index o names ring position (0xFEE + o - 1) & 0xFFF. With enough room
// the decoder copies whole groups at a time; the bytes behind the end must
// still come out zero.
TEST(LzssTest, StreamEndingInALargeOutputLeavesZeros) {
  std::vector<u8> stream = {0x01, 'A'};
  size_t o = 1;
  auto repeat = [&](int count) {
    for (int m = 0; m < count; ++m, o += 3) {
      const size_t p = (0xFEE + o - 1) & 0xFFF;
      stream.push_back(static_cast<u8>(p & 0xFF));
      stream.push_back(static_cast<u8>((p >> 4) & 0xF0));  // length 3
    }
  };
  repeat(7);
  stream.push_back(0x00);
  repeat(8);
  ASSERT_EQ(o, 46u);
  std::unique_ptr<u8[]> out;
  ASSERT_EQ(LzssDecode(1000, &out, stream.data(), stream.size()), 1);
  for (size_t k = 0; k < 1000; ++k) ASSERT_EQ(out[k], k < 46 ? 'A' : 0) << k;
}

// The ring kept literally, one byte at a time: what the fast decoder must
// match byte for byte.
size_t ReferenceExpand(u8* out, size_t outSize, const u8* in, size_t inSize) {
  u8 ring[4096] = {};
  size_t r = 0xFEE, o = 0, i = 0;
  unsigned flags = 0;
  while (o < outSize) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (i >= inSize) break;
      flags = in[i++] | 0xFF00u;
    }
    if (flags & 1) {
      if (i >= inSize) break;
      out[o++] = ring[r] = in[i++];
      r = (r + 1) & 0xFFF;
      continue;
    }
    if (inSize - i < 2) break;
    const size_t p = in[i] | (in[i + 1] & 0xF0) << 4;
    const size_t n = (in[i + 1] & 0x0F) + 3;
    i += 2;
    for (size_t k = 0; k < n && o < outSize; ++k) {
      out[o++] = ring[r] = ring[(p + k) & 0xFFF];
      r = (r + 1) & 0xFFF;
    }
  }
  return o;
}

// Streams like pictures' (runs one, two, three or four bytes back, rows far
// back, literals), with matches that reach into the untouched ring and copy
// what they write themselves, plus plain noise; decoded whole, cut short and
// into smaller outputs.
TEST(LzssTest, MatchesAPlainRingDecoderOnRandomStreams) {
  std::mt19937 rng(20240611);
  auto below = [&](u32 n) { return static_cast<u32>(rng() % n); };
  for (int round = 0; round < 600; ++round) {
    std::vector<u8> stream;
    size_t o = 0;
    const size_t target = round % 4 == 0 ? below(200) : 2000 + below(round % 3 == 0 ? 30000 : 9000);
    const u32 literalShare = 1 + below(60);  // per cent
    if (round % 10 == 9) {
      stream.resize(target / 4);
      for (u8& b : stream) b = static_cast<u8>(rng());
    } else {
      while (o < target) {
        u8 flags = 0;
        const size_t flagAt = stream.size();
        stream.push_back(0);
        for (int bit = 0; bit < 8; ++bit) {
          if (below(100) < literalShare) {
            flags |= static_cast<u8>(1u << bit);
            stream.push_back(static_cast<u8>(below(4) == 0 ? rng() : below(3)));
            ++o;
            continue;
          }
          static const u32 kNear[] = {1, 2, 3, 4, 4, 4, 5, 7, 8, 12, 16, 17, 18, 19, 32};
          size_t d;
          switch (below(5)) {
            case 0: d = kNear[below(sizeof kNear / sizeof kNear[0])]; break;
            case 1: d = 4; break;
            case 2: d = 3200 + below(9) * 4 - 16; break;
            case 3: d = 1 + below(4096); break;
            default: d = 256; break;
          }
          const size_t n = 3 + below(16);
          const size_t p = (0xFEE + o - d) & 0xFFF;
          stream.push_back(static_cast<u8>(p & 0xFF));
          stream.push_back(static_cast<u8>(((p >> 4) & 0xF0) | (n - 3)));
          o += n;
        }
        stream[flagAt] = flags;
      }
    }
    const size_t cuts[] = {stream.size(), stream.size() - std::min<size_t>(stream.size(), 1 + below(3)),
                           below(static_cast<u32>(stream.size()) + 1)};
    for (size_t inSize : cuts) {
      const size_t full = ReferenceExpand(std::vector<u8>(target + 64).data(), target + 64, stream.data(), inSize);
      for (size_t outSize : {target + 64, full, static_cast<size_t>(below(static_cast<u32>(full) + 1))}) {
        std::vector<u8> want(outSize + 64, 0xCC), got(outSize + 64, 0xCC);
        const size_t wantSize = ReferenceExpand(want.data(), outSize, stream.data(), inSize);
        const size_t gotSize = LzssExpand(got.data(), outSize, stream.data(), inSize);
        ASSERT_EQ(gotSize, wantSize) << "round " << round << " in " << inSize << " out " << outSize;
        ASSERT_TRUE(std::equal(want.begin(), want.begin() + wantSize, got.begin()))
            << "round " << round << " in " << inSize << " out " << outSize;
        for (size_t k = outSize; k < got.size(); ++k) ASSERT_EQ(got[k], 0xCC) << "round " << round << " at " << k;
      }
    }
  }
}

TEST(LzssTest, EncoderOutputExpandsBack) {
  std::vector<std::vector<u8>> inputs;
  inputs.push_back({});
  inputs.push_back(Bytes({1}));
  inputs.push_back(std::vector<u8>(10000, 0));
  inputs.push_back(CodedPictureBgra(97, 61));
  std::vector<u8> noisy(20000);
  u32 seed = 12345;
  for (u8& b : noisy) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<u8>((seed >> 16) & 0x0F);  // few symbols: many short matches
  }
  inputs.push_back(noisy);
  for (const std::vector<u8>& in : inputs) {
    const std::vector<u8> stream = LzssEncode(in.data(), in.size());
    EXPECT_EQ(Expand(stream, in.size()), in) << in.size() << " bytes";
  }
  EXPECT_LT(LzssEncode(inputs[2].data(), inputs[2].size()).size(), 10000u / 8);
}

}  // namespace
