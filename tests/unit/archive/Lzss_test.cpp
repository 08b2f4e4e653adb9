// LZSS expansion against streams worked out by hand, and its bounds.
#include "graphics/Lzss.h"

#include <gtest/gtest.h>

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
