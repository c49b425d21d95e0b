/*
 * Checks the string builtins through CheckBuiltinCases, covering parsing and formatting of reals,
 * character codes, 1-based position and copy functions, case changes, filters, repetition, and
 * replacing and counting. Calls whose result would be too long are expected to give an empty
 * string with "String too long." instead of allocating it. The debug-message test installs a
 * static hook, captures stdout around three calls and then removes the hook. It then compares both
 * what was printed and what the hook received.
 */
#include <gtest/gtest.h>

#include <string>

#include "BuiltinCall.h"
#include "support/DebugLines.h"

namespace {

TEST(StringFunctions, RealReadsOnlyPlainDecimalNumbers) {
  // real accepts an optional sign, digits with at most one point (on either side), an optional
  // exponent and surrounding blanks, tabs, CRs and LFs. Blank text reads 0 with no message.
  // Anything else, including hex, inf, nan and an exponent that overflows, fails with this
  // message. An exponent that underflows just gives 0.
  const char* kError = "Error in function real().";
  CheckBuiltinCases({
      {"real", {Text(" 12.5 ")}, 12.5},
      {"real", {Text("\t7\r\n")}, 7.0},
      {"real", {Text("")}, 0.0},
      {"real", {Text("   ")}, 0.0},
      {"real", {Text("-3")}, -3.0},
      {"real", {Text("+3")}, 3.0},
      {"real", {Text("1e3")}, 1000.0},
      {"real", {Text("2.5E-1")}, 0.25},
      {"real", {Text(".5")}, 0.5},
      {"real", {Text("5.")}, 5.0},
      {"real", {Text("1e-999")}, 0.0},  // too small reads as 0
      {"real", {4.25}, 4.25},
      {"real", {Text("1,5")}, 0.0, kError},
      {"real", {Text("1 5")}, 0.0, kError},
      {"real", {Text("1.5.2")}, 0.0, kError},
      {"real", {Text("0x10")}, 0.0, kError},
      {"real", {Text("$10")}, 0.0, kError},
      {"real", {Text("inf")}, 0.0, kError},
      {"real", {Text("nan")}, 0.0, kError},
      {"real", {Text("1e999")}, 0.0, kError},
      {"real", {Text("1e")}, 0.0, kError},
      {"real", {Text("e5")}, 0.0, kError},
      {"real", {Text(".")}, 0.0, kError},
      {"real", {Text("-")}, 0.0, kError},
      {"real", {Text("--1")}, 0.0, kError},
      {"real", {RValue(std::string("1\0002", 3))}, 0.0, kError},  // an embedded NUL ends nothing
  });
}

TEST(StringFunctions, StringOfValues) {
  // Whole reals print with no decimals, and other reals print with two rounded decimals, so 1/3
  // becomes "0.33". Strings come back unchanged.
  CheckBuiltinCases({
      {"string", {5.0}, Text("5")},
      {"string", {-12.0}, Text("-12")},
      {"string", {2.5}, Text("2.50")},
      {"string", {1.0 / 3.0}, Text("0.33")},
      {"string", {Text("abc")}, Text("abc")},
  });
  // A non-integer real with more than 10 digits before the point is written in scientific notation.
  EXPECT_NE(CallBuiltin("string", {12345678901.5}).string.find_first_of("eE"), std::string::npos);
  // Ten digits before the point still count as fixed notation; eleven switch to scientific
  // notation.
  EXPECT_EQ(CallBuiltin("string", {1234567890.5}).string, "1234567890.50");
}

TEST(StringFunctions, StringFormat) {
  // Arguments are the value, a minimum width and a decimal count. Shorter text is padded with
  // spaces on the left, and a width of 2 does not cut "3.142". A negative decimal count gives no
  // fraction part, and -0.001 rounds to "0.00" with no sign.
  CheckBuiltinCases({
      {"string_format", {3.14159, 8.0, 3.0}, Text("   3.142")},
      {"string_format", {3.14159, 2.0, 3.0}, Text("3.142")},
      {"string_format", {-2.0, 6.0, 1.0}, Text("  -2.0")},
      {"string_format", {12.0, 5.0, -1.0}, Text("   12")},
      {"string_format", {-0.001, 0.0, 2.0}, Text("0.00")},  // no negative zero
      {"string_format", {Text("x"), 5.0, 2.0}, Text("x")},
      // At most 18 significant digits; later places are written as 0.
      {"string_format", {1.0 / 3.0, 0.0, 20.0}, Text("0.33333333333333331500")},
      {"string_format", {123456789012345678901.0, 0.0, 1.0}, Text("123456789012345684000.0")},
      {"string_format", {1e-20, 0.0, 3.0}, Text("0.000")},
      {"string_format", {5.0, 1e12, 0.0}, Text(""), "String too long."},
  });
  // 1000 decimals of 0.5 give "0.5" followed by 999 zeros, well past the 18 significant digits.
  EXPECT_EQ(CallBuiltin("string_format", {0.5, 0.0, 1000.0}).string, "0.5" + std::string(999, '0'));
  const std::string huge = CallBuiltin("string_format", {-1e300, 0.0, 400.0}).string;
  // 1e300 has 301 digits before the point: 18 significant ones ("100000000000000005") and then 283
  // zeros.
  EXPECT_EQ(huge, "-100000000000000005" + std::string(283, '0') + "." + std::string(400, '0'));
}

TEST(StringFunctions, CharactersAndCodes) {
  // Only the low 8 bits of the rounded code are kept: 321 - 256 = 65 and -191 + 256 = 65, both
  // 'A'. 65.5 rounds to the even value 66, which is 'B'.
  CheckBuiltinCases({
      {"chr", {65.0}, Text("A")},
      {"chr", {321.0}, Text("A")},  // low 8 bits
      {"chr", {-191.0}, Text("A")},
      {"chr", {65.5}, Text("B")},  // rounded, halves to even
      {"ord", {Text("AB")}, 65.0},
      {"ord", {Text("")}, 0.0},
      {"ord", {Text("\xe9")}, 233.0},  // unsigned
      {"string_length", {Text("")}, 0.0},
      {"string_length", {Text("abc")}, 3.0},
      {"string_length", {5.0}, 0.0},  // a string argument reads the string part, which a real does not have
  });
  // chr(0) is a one-character string holding NUL, not an empty string.
  EXPECT_EQ(CallBuiltin("chr", {0.0}).string, std::string(1, '\0'));
}

TEST(StringFunctions, PositionsCopiesAndEdits) {
  // Positions are 1-based, and string_pos gives 0 when there is no match or the needle is empty.
  // string_copy and string_char_at treat a start below 1 as 1, so (-5, 3) copies "abc".
  // string_delete with start 0 removes nothing. string_insert at 0 prepends, and at any position
  // past the end it appends.
  CheckBuiltinCases({
      {"string_pos", {Text("b"), Text("abcb")}, 2.0},
      {"string_pos", {Text(""), Text("abc")}, 0.0},
      {"string_pos", {Text("x"), Text("abc")}, 0.0},
      {"string_pos", {Text("abcd"), Text("abc")}, 0.0},
      {"string_copy", {Text("abcdef"), 0.0, 2.0}, Text("ab")},
      {"string_copy", {Text("abcdef"), -5.0, 3.0}, Text("abc")},
      {"string_copy", {Text("abcdef"), 2.0, 3.0}, Text("bcd")},
      {"string_copy", {Text("abcdef"), 5.0, 10.0}, Text("ef")},
      {"string_copy", {Text("abcdef"), 6.0, 1.0}, Text("f")},
      {"string_copy", {Text("abcdef"), 7.0, 1.0}, Text("")},
      {"string_copy", {Text("abcdef"), 2.0, 0.0}, Text("")},
      {"string_copy", {Text("abcdef"), 2.0, -1.0}, Text("")},
      {"string_copy", {Text("abcdef"), 1.0, 1e30}, Text("abcdef")},
      {"string_copy", {Text("abcdef"), 1e30, 1.0}, Text("")},
      {"string_copy", {Text(""), 1.0, 1.0}, Text("")},
      {"string_char_at", {Text("abc"), 0.0}, Text("a")},
      {"string_char_at", {Text("abc"), 3.0}, Text("c")},
      {"string_char_at", {Text("abc"), 4.0}, Text("")},
      {"string_delete", {Text("abcdef"), 2.0, 2.0}, Text("adef")},
      {"string_delete", {Text("abc"), 5.0, 1.0}, Text("abc")},
      {"string_delete", {Text("abc"), 0.0, 1.0}, Text("abc")},
      {"string_delete", {Text("abc"), 3.0, 10.0}, Text("ab")},
      {"string_delete", {Text("abc"), 2.0, 0.0}, Text("abc")},
      {"string_delete", {Text("abc"), 1.0, 1e30}, Text("")},
      {"string_insert", {Text("x"), Text("abc"), 10.0}, Text("abcx")},
      {"string_insert", {Text("x"), Text("abc"), 4.0}, Text("abcx")},
      {"string_insert", {Text("x"), Text("abc"), 2.0}, Text("axbc")},
      {"string_insert", {Text("x"), Text("abc"), 0.0}, Text("xabc")},
      {"string_insert", {Text("x"), Text(""), 1.0}, Text("x")},
      {"string_insert", {Text(""), Text("abc"), 2.0}, Text("abc")},
  });
}

TEST(StringFunctions, CaseFiltersAndRepetition) {
  // A count of 2.5 gives two copies, and a count of 0 or less gives "". A count of 1e12 fails
  // instead of building the string.
  CheckBuiltinCases({
      {"string_lower", {Text("AbZ@[\xc4")}, Text("abz@[\xc4")},  // only A to Z; neighbours and 8-bit letters stay
      {"string_upper", {Text("az`{\xe4")}, Text("AZ`{\xe4")},
      {"string_letters", {Text("a1B_2c\xe9")}, Text("aBc")},
      {"string_digits", {Text("a1B_2c")}, Text("12")},
      {"string_lettersdigits", {Text("a1B_2c")}, Text("a1B2c")},
      {"string_repeat", {Text("ab"), 3.0}, Text("ababab")},
      {"string_repeat", {Text("abc"), 5.0}, Text("abcabcabcabcabc")},
      {"string_repeat", {Text("x"), 8.0}, Text("xxxxxxxx")},
      {"string_repeat", {Text("ab"), 1.0}, Text("ab")},
      {"string_repeat", {Text("ab"), 2.5}, Text("abab")},
      {"string_repeat", {Text("ab"), 0.0}, Text("")},
      {"string_repeat", {Text("ab"), -1.0}, Text("")},
      {"string_repeat", {Text(""), 5.0}, Text("")},
      {"string_repeat", {Text("ab"), 1e12}, Text(""), "String too long."},
  });
}

TEST(StringFunctions, ReplaceAndCount) {
  // string_replace changes only the first match. string_replace_all and string_count scan left to
  // right without overlap and resume after each match, so "aaa" with "aa" gives "ba" and a count
  // of 1.
  CheckBuiltinCases({
      {"string_replace", {Text("abcabc"), Text("b"), Text("XY")}, Text("aXYcabc")},
      {"string_replace", {Text("aBc"), Text("b"), Text("X")}, Text("aBc")},  // case-sensitive
      {"string_replace", {Text("abc"), Text("z"), Text("X")}, Text("abc")},
      {"string_replace", {Text("abc"), Text(""), Text("X")}, Text("abc")},  // empty search: no occurrence
      {"string_replace_all", {Text("aaaa"), Text("aa"), Text("b")}, Text("bb")},
      {"string_replace_all", {Text("aaa"), Text("aa"), Text("b")}, Text("ba")},
      {"string_replace_all", {Text("a.b.c"), Text("."), Text("--")}, Text("a--b--c")},
      {"string_replace_all", {Text("abab"), Text("ab"), Text("")}, Text("")},
      {"string_replace_all", {Text("aaa"), Text("a"), Text("aa")}, Text("aaaaaa")},  // no rescanning
      {"string_replace_all", {Text("abc"), Text(""), Text("X")}, Text("abc")},
      {"string_count", {Text("aa"), Text("aaaa")}, 2.0},
      {"string_count", {Text("aa"), Text("aaa")}, 1.0},
      {"string_count", {Text(""), Text("abc")}, 0.0},
      {"string_count", {Text("a"), Text("")}, 0.0},
  });
}

TEST(StringFunctions, ReplaceAllRefusesAnAbsurdResult) {
  // 2^16 matches, each replaced by 2^15 characters, would give 2^31 characters.
  const std::string big(1 << 16, 'a');
  const std::string replacement(1 << 15, 'b');  // 2^16 occurrences of 2^15 characters: 2^31 characters
  CheckBuiltinCases({{"string_replace_all", {RValue(big), Text("a"), RValue(replacement)}, Text(""),
                      "String too long."}});
}

// Hook is static so it can be handed to ReceiveDebugLines. The lines it gets are kept in a
// function-local static vector.
struct DebugLines {
  static std::vector<std::string>& Received() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Hook(std::string_view text) { Received().emplace_back(text); }
};

TEST(DebugMessages, WrittenAsOneLineAndHandedToTheDebugger) {
  // The vector outlives each test, so it is emptied before use.
  DebugLines::Received().clear();
  ReceiveDebugLines(DebugLines::Hook);
  // Printing turns each CR LF or lone CR into LF and ends every message with LF. "end\r" therefore
  // prints "end\n\n" and an empty message prints "\n", while the hook gets the text unchanged.
  testing::internal::CaptureStdout();
  CallBuiltin("show_debug_message", {Text("a\r\nb\rc")});
  CallBuiltin("show_debug_message", {Text("")});
  CallBuiltin("show_debug_message", {Text("end\r")});
  const std::string out = testing::internal::GetCapturedStdout();
  // The hook is removed before the checks so that later messages do not land in the vector.
  ReceiveDebugLines(nullptr);
  EXPECT_EQ(out, "a\nb\nc\n\nend\n\n");
  EXPECT_EQ(DebugLines::Received(), (std::vector<std::string>{"a\r\nb\rc", "", "end\r"}));
}

}  // namespace
