// Picture files decoded from bytes: a good file gives its pixels; a header that asks for what no picture can
// be is refused (no picture) without reaching the decoder's arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Graphics_Bitmap32.h"
#include "platform/PictureFile.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(PictureFile, AGreyAndAColourMapDecodeToTheirPixels) {
  const auto grey = DecodePictureFile(Bytes("P5 2 1 255\n\x10\xf0"));
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->Pixels(), (std::vector<uint32_t>{0xff101010, 0xfff0f0f0}));
  const auto colour = DecodePictureFile(Bytes("P6\n# a comment\n1 1\n255\n\x01\x02\x03"));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->Pixels(), (std::vector<uint32_t>{0xff010203}));
}

TEST(PictureFile, HeadersAskingForTheImpossibleAreRefused) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a width whose digits run on past an int", std::string("P5555555555555555GIF89a\x01\x00\xff\xff\x00", 28)},
      {"a width past the largest int", "P6 2147483648 1 255\n"},
      {"a height past it after a comment", "P5 1\n# tall\n99999999999 255\n"},
      {"a largest value past it", "P6 1 1 4294967296\n"},
      {"a picture larger than an image may be", "P5 100000 100000 255\n"},
      {"a BMP whose height is the lowest integer",
       std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\0\0\0\x80\x01\0\x20\0", 30)},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodePictureFile(Bytes(c.bytes)), nullptr) << c.what;
}

}  // namespace
