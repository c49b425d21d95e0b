#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextEncoding, Cp1252ToUtf8) {
  const struct { std::string_view in, out; } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"\x80", "\xE2\x82\xAC"},        // euro sign
      {"\x9F", "\xC5\xB8"},            // Y with diaeresis
      {"\x81", "\xC2\x81"},            // unassigned: the control of that number
      {"caf\xE9", "caf\xC3\xA9"},      // Latin-1 range
      {"\xFF", "\xC3\xBF"},
      {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp1252ToUtf8(c.in), c.out) << c.in;
}

TEST(TextEncoding, Utf8ToCp1252ReplacesWhatItCannotHold) {
  const struct { std::string_view in, out; } cases[] = {
      {"\xE2\x80\x94", "\x97"},            // em dash
      {"\xE4\xB8\xAD", "?"},               // a CJK character
      {"\xF0\x9F\x98\x80!", "?!"},         // outside the basic plane
      {"\xC3", "?"},                       // truncated sequence at the end
      {"\xC3(", "?("},                     // missing continuation byte
      {"\xC0\xAF", "??"},                  // overlong form of '/'
      {"\xED\xA0\x80", "???"},             // a surrogate half
      {"\xF4\x90\x80\x80", "????"},        // beyond U+10FFFF
      {"\x80x", "?x"},                     // stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.in), c.out) << c.in;
}

}  // namespace
