#include "base/Support_Stream.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/Graphics_Bitmap32.h"

namespace {

CStream StreamOf(std::initializer_list<int32_t> ints) {
  CStream s;
  for (int32_t v : ints) s.WriteInteger(v);
  s.SetPosition(0);
  return s;
}

TEST(CStreamPrimitives, BooleansReadTrueOnlyAboveZero) {
  const struct { int32_t stored; bool expected; } cases[] = {{1, true}, {2, true}, {0, false}, {-1, false}};
  for (const auto& c : cases) {
    CStream s = StreamOf({c.stored});
    EXPECT_EQ(s.ReadBoolean(), c.expected) << c.stored;
    EXPECT_EQ(s.Position(), 4u);
  }
}

TEST(CStreamPrimitives, StringsOfLengthZeroOrLessConsumeOnlyTheLength) {
  for (int32_t n : {0, -5}) {
    CStream s = StreamOf({n, 0x41414141});
    EXPECT_EQ(s.ReadString(), "");
    EXPECT_EQ(s.Position(), 4u);
  }
}

TEST(CStreamPrimitives, StringKeepsNulBytes) {
  CStream s;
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
  EXPECT_EQ(s.Remaining(), 0u);
}

TEST(CStreamPrimitives, LittleEndianLayout) {
  CStream s;
  s.WriteInteger(0x01020304);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{4, 3, 2, 1}));
}

TEST(CStreamPrimitives, ReadsPastTheEndFail) {
  CStream s = StreamOf({7});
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
  damaged.Memory()[20] ^= 0xFF;
  EXPECT_THROW(damaged.ReadCompressedBlock(), CStreamError);
  std::vector<uint8_t> cut = s.Bytes();
  const int32_t n = static_cast<int32_t>(cut.size()) - 4 - 3;
  std::memcpy(cut.data(), &n, 4);
  cut.resize(cut.size() - 3);
  CStream truncated(cut);
  EXPECT_THROW(truncated.ReadCompressedBlock(), CStreamError);
}

TEST(CStreamBlocks, ImageRecordOfTwoByOne) {
  CStream s;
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
  EXPECT_EQ(image.Pixel(0, 0), 0x04030201u);
  EXPECT_EQ(image.Pixel(1, 0), 0x08070605u);
  EXPECT_EQ(s.Remaining(), 0u);

  CStream back;
  image.WriteTo(back);
  EXPECT_EQ(back.Bytes(), s.Bytes());
}

TEST(CStreamBlocks, ImageRecordWithWrongVersionOrSizeMismatch) {
  CStream wrong = StreamOf({541, 1, 2, 1});
  CBitmap32 empty(wrong);
  EXPECT_FALSE(empty.Exists());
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
  for (int32_t seed : {0, -1, -300, 1000, -64250, -1000000, 2147483647, -2147483647 - 1}) {
    const ScrambleTables t = BuildScrambleTables(seed);
    EXPECT_EQ(t.forward[0], 0) << seed;
    EXPECT_EQ(t.reverse[0], 0) << seed;
    for (int i = 0; i < 256; ++i) EXPECT_EQ(t.reverse[t.forward[i]], i) << seed;
  }
}

// The tables for the seeds with stated parameters equal those built by hand from a and b.
TEST(ScrambleTables, MatchTheirParameters) {
  const struct { int32_t seed; int a, b; } cases[] = {{0, 6, 0}, {-1, 5, 0}, {-300, 212, 255}, {1000, 6, 4}};
  for (const auto& c : cases) {
    uint8_t f[256];
    for (int i = 0; i < 256; ++i) f[i] = uint8_t(i);
    for (int i = 1; i <= 10000; ++i) {
      const int j = (i * c.a + c.b) % 254 + 1;
      std::swap(f[j], f[j + 1]);
    }
    const ScrambleTables t = BuildScrambleTables(c.seed);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t.forward[i], f[i]) << "seed " << c.seed << " at " << i;
  }
}

TEST(Descramble, PositionalSubtractsThePositionModulo256) {
  const ScrambleTables t = BuildScrambleTables(77);
  std::vector<uint8_t> bytes(300, t.forward[10]);
  CStream s(bytes);
  s.DescramblePositional(77, 256, 0);
  EXPECT_EQ(s.Bytes()[255], t.forward[10]);  // before the range: untouched
  EXPECT_EQ(s.Bytes()[256], 10);             // 256 subtracts 0
  EXPECT_EQ(s.Bytes()[257], 9);              // 257 subtracts 1
  EXPECT_EQ(s.Position(), 0u);
}

TEST(Descramble, ScramblingIsUndoneExactly) {
  std::vector<uint8_t> plain(1000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 31 + 5);
  for (int32_t seed : {0, 12345, -70000}) {
    CStream a(plain);
    a.ScramblePositional(seed, 17, 0);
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
  EXPECT_EQ(s.SaveToHex(), "0AFF");
  CStream t;
  t.LoadFromHex("0aff");
  EXPECT_EQ(t.Bytes(), (std::vector<uint8_t>{0x0A, 0xFF}));
  t.LoadFromHex("0af");
  EXPECT_EQ(t.Bytes(), (std::vector<uint8_t>{0x0A}));
  EXPECT_EQ(t.Position(), 0u);
  EXPECT_THROW(t.LoadFromHex("0AZZ"), CStreamError);
  EXPECT_EQ(t.Bytes(), (std::vector<uint8_t>{0x0A}));  // the bytes before the bad pair stay
}

}  // namespace
