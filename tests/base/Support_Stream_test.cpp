/*
 * Tests CStream's encodings: 4-byte little-endian integers, integer-coded booleans and
 * length-prefixed strings. It also covers CStreamError on reads past the end, compressed blocks
 * and their damage, the image record read by CBitmap32, the scramble tables and the de-scrambling,
 * and hex text. StreamOf builds a stream of integers and rewinds it so each test reads from the
 * start.
 */
#include "base/Support_Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/Graphics_Bitmap32.h"

namespace {

CStream StreamOf(std::initializer_list<int32_t> ints) {
  CStream s;
  for (int32_t v : ints) s.WriteInteger(v);
  // Writing leaves the position at the end; without the rewind, the first read would fail.
  s.SetPosition(0);
  return s;
}

TEST(CStreamPrimitives, BooleansReadTrueOnlyAboveZero) {
  // Only positive values read as true, so 2 gives true and -1 gives false; each Boolean takes 4
  // bytes either way.
  const struct { int32_t stored; bool expected; } cases[] = {{1, true}, {2, true}, {0, false}, {-1, false}};
  for (const auto& c : cases) {
    CStream s = StreamOf({c.stored});
    EXPECT_EQ(s.ReadBoolean(), c.expected) << c.stored;
    EXPECT_EQ(s.Position(), 4u);
  }
}

TEST(CStreamPrimitives, StringsOfLengthZeroOrLessConsumeOnlyTheLength) {
  for (int32_t n : {0, -5}) {
    // A length of 0 or -5 gives an empty string, and the following 0x41414141 stays unread at
    // position 4.
    CStream s = StreamOf({n, 0x41414141});
    EXPECT_EQ(s.ReadString(), "");
    EXPECT_EQ(s.Position(), 4u);
  }
}

TEST(CStreamPrimitives, StringKeepsNulBytes) {
  CStream s;
  // The length prefix, not a terminator, bounds the string, so the embedded NUL survives.
  s.WriteString(std::string("a\0b", 3));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadString(), std::string("a\0b", 3));
}

TEST(CStreamPrimitives, RoundTripOfEveryPrimitive) {
  CStream s;
  s.WriteInteger(-123456789);
  s.WriteReal(0.1);
  s.WriteBoolean(true);
  s.WriteString("hello");
  s.SetPosition(0);
  EXPECT_EQ(s.ReadInteger(), -123456789);
  EXPECT_EQ(s.ReadReal(), 0.1);
  EXPECT_TRUE(s.ReadBoolean());
  EXPECT_EQ(s.ReadString(), "hello");
  // Remaining 0 shows that the reads used exactly the bytes the writes produced.
  EXPECT_EQ(s.Remaining(), 0u);
}

TEST(CStreamPrimitives, LittleEndianLayout) {
  CStream s;
  s.WriteInteger(0x01020304);
  // The lowest byte comes first: 0x01020304 is stored as 4, 3, 2, 1.
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{4, 3, 2, 1}));
}

TEST(CStreamPrimitives, ReadsPastTheEndFail) {
  CStream s = StreamOf({7});
  // From position 1, only 3 of the 4 bytes are left. A block length of -1 throws rather than
  // reading as empty.
  s.SetPosition(1);
  EXPECT_THROW(s.ReadInteger(), CStreamError);
  CStream t = StreamOf({10, 1});  // a string of 10 bytes with 4 left
  EXPECT_THROW(t.ReadString(), CStreamError);
  CStream u = StreamOf({-1});
  EXPECT_THROW(u.ReadBlock(), CStreamError);
  CStream v = StreamOf({-1});
  EXPECT_THROW(v.ReadCompressedBlock(), CStreamError);
}

TEST(CStreamBlocks, EmptyCompressedBlockHasNoContent) {
  // A zero length yields an empty block and consumes only the length, leaving 99 unread.
  CStream s = StreamOf({0, 99});
  EXPECT_EQ(s.ReadCompressedBlock()->Size(), 0u);
  EXPECT_EQ(s.Position(), 4u);
}

TEST(CStreamBlocks, CompressedBlockRoundTripAndDamage) {
  std::vector<uint8_t> plain(100000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 7 + i / 300);
  CStream s;
  s.WriteCompressedBlock(plain);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadCompressedBlock()->Bytes(), plain);

  // A flipped byte inside the deflate data or a cut-off trailer must fail, not return partial content.
  CStream damaged(s.Bytes());
  // Byte 20 lies past the 4-byte length, inside the compressed data.
  damaged.Memory()[20] ^= 0xFF;
  EXPECT_THROW(damaged.ReadCompressedBlock(), CStreamError);
  std::vector<uint8_t> cut = s.Bytes();
  // The length prefix is rewritten to match the shortened buffer (a 500-byte stream gets 493). The
  // failure must therefore come from the cut-off content, not from a read past the end.
  const int32_t n = static_cast<int32_t>(cut.size()) - 4 - 3;
  std::memcpy(cut.data(), &n, 4);
  cut.resize(cut.size() - 3);
  CStream truncated(cut);
  EXPECT_THROW(truncated.ReadCompressedBlock(), CStreamError);
}

TEST(CStreamBlocks, ImageRecordOfTwoByOne) {
  CStream s;
  // The record is version 540, a present flag, width, height, then the compressed pixels at 4
  // bytes each.
  s.WriteInteger(540);
  s.WriteBoolean(true);
  s.WriteInteger(2);
  s.WriteInteger(1);
  const std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6, 7, 8};  // blue, green, red, alpha per pixel
  s.WriteCompressedBlock(px);
  s.SetPosition(0);
  CBitmap32 image(s);
  ASSERT_TRUE(image.Exists());
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 1);
  // Each pixel reads as a little-endian 32-bit value, so bytes 1, 2, 3, 4 give 0x04030201.
  EXPECT_EQ(image.Pixel(0, 0), 0x04030201u);
  EXPECT_EQ(image.Pixel(1, 0), 0x08070605u);
  EXPECT_EQ(s.Remaining(), 0u);

  CStream back;
  image.WriteTo(back);
  // Writing the image back must reproduce the record byte for byte.
  EXPECT_EQ(back.Bytes(), s.Bytes());
}

TEST(CStreamBlocks, ImageRecordWithWrongVersionOrSizeMismatch) {
  CStream wrong = StreamOf({541, 1, 2, 1});
  CBitmap32 empty(wrong);
  EXPECT_FALSE(empty.Exists());
  // With version 541 the image is left empty, and the flag, width and height stay unread.
  EXPECT_EQ(wrong.Position(), 4u);  // nothing after the version is read

  CStream s;
  s.WriteInteger(540);
  s.WriteBoolean(true);
  s.WriteInteger(2);
  s.WriteInteger(2);
  s.WriteCompressedBlock(std::vector<uint8_t>(8));  // 2 x 2 needs 16 bytes
  s.SetPosition(0);
  EXPECT_THROW(CBitmap32{s}, CStreamError);
}

TEST(ScrambleTables, ParametersAndInverse) {
  // The seeds include zero, negatives and both int32 extremes. For each, forward must be a
  // permutation that keeps 0 in place and is undone exactly by reverse.
  for (int32_t seed : {0, -1, -300, 1000, -64250, -1000000, 2147483647, -2147483647 - 1}) {
    const ScrambleTables t = BuildScrambleTables(seed);
    EXPECT_EQ(t.forward[0], 0) << seed;
    EXPECT_EQ(t.reverse[0], 0) << seed;
    for (int i = 0; i < 256; ++i) EXPECT_EQ(t.reverse[t.forward[i]], i) << seed;
  }
}

// Excerpts of the forward tables of known seeds, worked out apart from the runner: the first 16 entries and
// the last 8. Seed 0 exchanges neighbours from 3 on (a = 6, b = 0), -1 takes a = 5, -300 takes a = 212 and
// b = 255, 1000 takes b = 4, and 734281 (b = 2937) is the seed of the start-up tests' games.
TEST(ScrambleTables, ForwardTablesOfKnownSeeds) {
  const struct {
    int32_t seed;
    std::array<uint8_t, 16> first;
    std::array<uint8_t, 8> last;
  } cases[] = {
      {0, {0, 1, 2, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11, 14, 13, 16}, {247, 249, 250, 252, 251, 254, 253, 255}},
      {-1, {0, 50, 52, 49, 53, 54, 55, 57, 48, 58, 59, 60, 62, 47, 63, 64}, {91, 86, 81, 76, 56, 71, 66, 61}},
      {-300, {0, 1, 2, 3, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14}, {248, 249, 250, 251, 252, 253, 254, 255}},
      {1000, {0, 2, 1, 4, 3, 5, 6, 8, 7, 10, 9, 12, 11, 14, 13, 16}, {248, 250, 249, 252, 251, 253, 254, 255}},
      {734281, {0, 67, 65, 69, 70, 64, 72, 62, 74, 76, 60, 77, 59, 79, 81, 57}, {169, 152, 167, 154, 164, 162, 157, 159}},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE tags each failed comparison with its seed.
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    const ScrambleTables t = BuildScrambleTables(c.seed);
    EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), t.forward.begin()));
    EXPECT_TRUE(std::equal(c.last.begin(), c.last.end(), t.forward.end() - 8));
  }
}

TEST(Descramble, PositionalSubtractsThePositionModulo256) {
  const ScrambleTables t = BuildScrambleTables(77);
  // Every byte holds forward[10], so after de-scrambling each byte's value shows what was taken
  // from it.
  std::vector<uint8_t> bytes(300, t.forward[10]);
  CStream s(bytes);
  s.DescramblePositional(77, 256, 0);
  EXPECT_EQ(s.Bytes()[255], t.forward[10]);  // before the range: untouched
  EXPECT_EQ(s.Bytes()[256], 10);             // 256 subtracts 0
  // The byte is mapped back through reverse and then reduced by its position modulo 256, which
  // turns 257 into 10 - 1 = 9. The position itself is left at 0.
  EXPECT_EQ(s.Bytes()[257], 9);              // 257 subtracts 1
  EXPECT_EQ(s.Position(), 0u);
}

TEST(Descramble, ScramblingIsUndoneExactly) {
  std::vector<uint8_t> plain(1000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 31 + 5);
  for (int32_t seed : {0, 12345, -70000}) {
    CStream a(plain);
    a.ScramblePositional(seed, 17, 0);
    // The inequality makes sure scrambling actually changed the bytes, so the round trip tests
    // something.
    EXPECT_NE(a.Bytes(), plain);
    a.DescramblePositional(seed, 17, 0);
    EXPECT_EQ(a.Bytes(), plain);
    CStream b(plain);
    b.Scramble(seed, 3, 500);
    b.Descramble(seed, 3, 500);
    EXPECT_EQ(b.Bytes(), plain);
  }
}

TEST(HexText, SaveAndLoad) {
  CStream s(std::vector<uint8_t>{0x0A, 0xFF});
  // Hex is written in uppercase; lowercase is read back the same.
  EXPECT_EQ(s.SaveToHex(), "0AFF");
  CStream t;
  t.LoadFromHex("0aff");
  EXPECT_EQ(t.Bytes(), (std::vector<uint8_t>{0x0A, 0xFF}));
  // A trailing odd digit is dropped, so "0af" gives the single byte 0x0A.
  t.LoadFromHex("0af");
  EXPECT_EQ(t.Bytes(), (std::vector<uint8_t>{0x0A}));
  EXPECT_EQ(t.Position(), 0u);
  // A bad pair throws, but the bytes decoded before it are kept.
  EXPECT_THROW(t.LoadFromHex("0AZZ"), CStreamError);
  EXPECT_EQ(t.Bytes(), (std::vector<uint8_t>{0x0A}));  // the bytes before the bad pair stay
}

}  // namespace
