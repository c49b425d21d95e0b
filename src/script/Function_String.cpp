/*
 * Implements the string built-ins of game code, along with the shared number-text conversions
 * ReadRealText and FormatFixed. Positions seen by game code are 1-based, and letters, digits and
 * case changes cover plain ASCII only. ReadRealText accepts only a strict decimal grammar and
 * parses it under the C locale whenever one can be created. FormatFixed prints with printf in
 * fixed notation and, when that shows more than 18 significant digits, rebuilds the text from an
 * 18-digit scientific print. Functions that can build long text check the expected length with
 * TextFits before building it.
 */
#include "script/Function_String.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "script/Code_Operators.h"

namespace {

void SetText(RValue& result, std::string text) { result = RValue(std::move(text)); }

// ---- Reading and writing numbers ----

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// [sign] digits [. [digits]] | [sign] . digits, then optionally e or E, [sign], digits; nothing else.
bool IsDecimalNumber(std::string_view text) {
  // Texts that pass include "1.", ".5", "-2e3" and "+0.25E-1"; texts that fail include ".", "e5",
  // "1e", "0x10", "inf" and "nan".
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t integerStart = i;
  i = SkipDigits(text, i);
  bool digits = i > integerStart;
  if (i < text.size() && text[i] == '.') {
    const size_t fractionStart = ++i;
    i = SkipDigits(text, i);
    digits = digits || i > fractionStart;
  }
  if (!digits) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponentStart = i;
    i = SkipDigits(text, i);
    if (i == exponentStart) return false;
  }
  return i == text.size();
}

// Conversions must not depend on the process locale's decimal point.
locale_t ClassicLocale() {
  // Created once, on first use; when newlocale fails it yields a zero locale_t, and ReadRealText
  // then falls back to plain strtod.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

std::string PrintReal(const char* format, int precision, double x) {
  char buffer[768];  // the longest fixed form of a double with 400 decimals (sign, 309 digits, point) fits
  const int n = std::snprintf(buffer, sizeof buffer, format, precision, x);
  // snprintf returns the full length it wanted, or a negative value on error. The clamp keeps the
  // copy within the buffer, giving an empty string on error and a cut text when the output did not
  // fit.
  return std::string(buffer, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
}

int SignificantDigits(std::string_view fixed) {
  // Digits are counted from the first nonzero one to the end, trailing zeros and decimals
  // included: "-0.00120" gives 3, "1234.50" gives 6, and an all-zero text gives 0.
  const size_t first = fixed.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return static_cast<int>(std::count_if(fixed.begin() + static_cast<std::ptrdiff_t>(first), fixed.end(), IsDigit));
}

// Decimals beyond this never hold a significant digit of a double (the smallest is near 5e-324).
constexpr int kMaxPrintedDecimals = 400;

// `x` rounded to 18 significant digits in fixed notation with `decimals` decimals, for a `decimals` at least
// as fine as the 18th digit.
std::string EighteenDigitsFixed(double x, int decimals) {
  // %.17e prints 18 significant digits, one before the point and 17 after; the digit filter below
  // drops the sign and point, and the sign is added back from x.
  const std::string scientific = PrintReal("%.*e", 17, x);  // [-]d.ddddddddddddddddde[+-]x
  const size_t e = scientific.find('e');
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  std::string digits;
  for (size_t i = 0; i < e; ++i) {
    if (IsDigit(scientific[i])) digits += scientific[i];
  }
  std::string text = x < 0 ? "-" : "";
  std::string fraction;
  if (exponent >= 0) {
    // Example: 1234.5 with 20 decimals has exponent 3, so 4 integer digits give "1234", and the
    // other 14 digits "50000000000000" are padded with zeros to 20 places.
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (integerDigits >= digits.size()) {
      // When every printed digit lands in the integer part, zeros fill the remaining places: 1e20
      // has 21 integer digits, the 18 printed ones plus 3 zeros.
      text += digits + std::string(integerDigits - digits.size(), '0');
    } else {
      text += digits.substr(0, integerDigits);
      fraction = digits.substr(integerDigits);
    }
  } else {
    text += '0';
    // For 0.00123 the exponent is -3, so two zeros go between the point and the first printed
    // digit.
    fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  if (decimals > 0) {
    fraction.resize(static_cast<size_t>(decimals), '0');
    text += '.' + fraction;
  }
  return text;
}

// ---- Text helpers ----

std::string CopyText(const std::string& text, int64_t index, int64_t count) {
  const int64_t length = static_cast<int64_t>(text.size());
  // The index is 1-based and raised to at least 1: ("hello", 0, 3) gives "hel", ("hello", 4, 10)
  // is cut to the 2 remaining characters "lo", and an index past the end gives empty text.
  index = std::max<int64_t>(index, 1);
  if (count <= 0 || index > length) return {};
  return text.substr(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, length - index + 1)));
}

template <bool (*Keep)(char)>
std::string Filtered(const std::string& text) {
  std::string out;
  std::copy_if(text.begin(), text.end(), std::back_inserter(out), Keep);
  return out;
}

bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }

template <char From, char To>
std::string CaseChanged(std::string text) {
  for (char& c : text) {
    // From + 25 spans the 26 ASCII letters of one case; every other byte stays as it is.
    if (c >= From && c <= From + 25) c = static_cast<char>(c - From + To);
  }
  return text;
}

// Positions of the occurrences of `what` in `text`, left to right without overlaps; none for an empty `what`.
template <class Visit>
void ForEachOccurrence(const std::string& text, const std::string& what, Visit visit) {
  if (what.empty()) return;
  // The search resumes after the whole match, so "aa" is found twice in "aaaa", at 0 and 2, not
  // three times.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) visit(at);
}

// ---- Built-in functions ----

void Real(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // A real passes through unchanged. A string is parsed by ReadRealText: " 12 " reads 12, "" reads
  // 0 without an error, and "12abc" shows the error and gives 0.
  if (args[0].IsReal()) {
    result.SetReal(args[0].real);
    return;
  }
  double value = 0.0;
  if (!ReadRealText(args[0].string, value)) {
    ShowRuntimeError("Error in function real().");
    value = 0.0;
  }
  result.SetReal(value);
}

void String(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  SetText(result, ValueToString(args[0]));
}

void StringFormat(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  if (args[0].IsString()) {
    SetText(result, args[0].string);
    return;
  }
  // args[1] is the total width and args[2] the number of decimals; a negative value counts as 0 in
  // the length checks.
  const int64_t total = IntegerArgument(args[1]);
  const int64_t decimals = IntegerArgument(args[2]);
  // Both lengths are checked before formatting. The decimals plus kMaxPrintedDecimals cover the
  // sign, the point and the up to 309 integer digits of a double, and the clamp keeps that sum
  // from overflowing.
  if (!TextFits(result, static_cast<uint64_t>(std::clamp<int64_t>(total, 0, INT64_MAX))) ||
      !TextFits(result, static_cast<uint64_t>(std::clamp<int64_t>(decimals, 0, INT64_MAX - kMaxPrintedDecimals)) +
                            kMaxPrintedDecimals))
    return;
  std::string text = FormatFixed(args[0].real, decimals);
  // The text is padded on the left to the width and never cut: string_format(3.14159, 6, 2) gives
  // "  3.14", while a width of 2 still gives "3.14".
  if (total > static_cast<int64_t>(text.size())) text.insert(0, static_cast<size_t>(total) - text.size(), ' ');
  SetText(result, std::move(text));
}

void Chr(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  // Only the low byte is kept: chr(321) equals chr(65), "A", and -1 gives byte 255.
  SetText(result, std::string(1, static_cast<char>(IntegerArgument(args[0]) & 0xFF)));
}

void Ord(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::string& text = StringArgument(args[0]);
  // The first byte is read as unsigned, so the result runs from 0 to 255; empty text gives 0.
  result.SetReal(text.empty() ? 0.0 : static_cast<unsigned char>(text[0]));
}

void StringLength(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  result.SetReal(static_cast<double>(StringArgument(args[0]).size()));
}

void StringPos(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::string& what = StringArgument(args[0]);
  // The substring comes first and the text second. The position is 1-based, with 0 for not found,
  // and an empty substring is never found.
  const size_t at = what.empty() ? std::string::npos : StringArgument(args[1]).find(what);
  result.SetReal(at == std::string::npos ? 0.0 : static_cast<double>(at + 1));
}

void StringCopy(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  SetText(result, CopyText(StringArgument(args[0]), IntegerArgument(args[1]), IntegerArgument(args[2])));
}

void StringCharAt(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  SetText(result, CopyText(StringArgument(args[0]), IntegerArgument(args[1]), 1));
}

void StringDelete(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  std::string text = StringArgument(args[0]);
  const int64_t index = IntegerArgument(args[1]);
  const int64_t count = IntegerArgument(args[2]);
  const int64_t length = static_cast<int64_t>(text.size());
  // Unlike string_copy, the index is not clamped: an index outside 1 to length, or a count of 0 or
  // less, leaves the text unchanged; ("hello", 2, 2) gives "hlo".
  if (index >= 1 && index <= length && count > 0) {
    text.erase(static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, length - index + 1)));
  }
  SetText(result, std::move(text));
}

void StringInsert(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::string& inserted = StringArgument(args[0]);
  if (!TextFits(result, uint64_t{StringArgument(args[1]).size()} + inserted.size())) return;
  std::string text = StringArgument(args[1]);
  // The text to insert comes first. The index is clamped to 1 through length + 1, so 0 prepends,
  // and ("X", "abc", 10) appends to give "abcX".
  const int64_t index = std::clamp<int64_t>(IntegerArgument(args[2]), 1, static_cast<int64_t>(text.size()) + 1);
  text.insert(static_cast<size_t>(index - 1), inserted);
  SetText(result, std::move(text));
}

void StringLower(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  SetText(result, CaseChanged<'A', 'a'>(StringArgument(args[0])));
}

void StringUpper(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  SetText(result, CaseChanged<'a', 'A'>(StringArgument(args[0])));
}

void StringRepeat(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  std::string text;
  // On failure the error is shown, and the result is still set to whatever RepeatText left in
  // text.
  if (!RepeatText(StringArgument(args[0]), IntegerArgument(args[1]), text)) ShowRuntimeError(kMessageStringTooLong);
  SetText(result, std::move(text));
}

template <bool (*Keep)(char)>
void StringFilter(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  SetText(result, Filtered<Keep>(StringArgument(args[0])));
}

void StringReplace(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  std::string text = StringArgument(args[0]);
  const std::string& what = StringArgument(args[1]);
  // Only the first occurrence is replaced; an empty search string leaves the text unchanged.
  const size_t at = what.empty() ? std::string::npos : text.find(what);
  if (at != std::string::npos) {
    if (!TextFits(result, uint64_t{text.size()} - what.size() + StringArgument(args[2]).size())) return;
    text.replace(at, what.size(), StringArgument(args[2]));
  }
  SetText(result, std::move(text));
}

void StringReplaceAll(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  const std::string& text = StringArgument(args[0]);
  const std::string& what = StringArgument(args[1]);
  const std::string& replacement = StringArgument(args[2]);
  uint64_t count = 0;
  ForEachOccurrence(text, what, [&count](size_t) { ++count; });
  // Each replacement changes the length by at most the replacement's length; check before building.
  if (count > 0 && !TextFits(result, uint64_t{text.size()} + count * replacement.size())) return;
  std::string out;
  size_t from = 0;
  // The second pass visits the same matches, copying the text between them and then the
  // replacement: ("a-b-c", "-", "+") gives "a+b+c".
  ForEachOccurrence(text, what, [&](size_t at) {
    out.append(text, from, at - from);
    out += replacement;
    from = at + what.size();
  });
  out.append(text, from, std::string::npos);
  SetText(result, std::move(out));
}

void StringCount(CVariableOwner*, CVariableOwner*, int, RValue& result, RValue* args) {
  double count = 0;
  // As in string_pos, the substring is args[0] and the text is args[1]; matches do not overlap,
  // and an empty substring counts 0.
  ForEachOccurrence(StringArgument(args[1]), StringArgument(args[0]), [&count](size_t) { ++count; });
  result.SetReal(count);
}

constexpr FunctionDefinition kStringFunctions[] = {
    {"real", Real, 1},
    {"string", String, 1},
    {"string_format", StringFormat, 3},
    {"chr", Chr, 1},
    {"ord", Ord, 1},
    {"string_length", StringLength, 1},
    {"string_pos", StringPos, 2},
    {"string_copy", StringCopy, 3},
    {"string_char_at", StringCharAt, 2},
    {"string_delete", StringDelete, 3},
    {"string_insert", StringInsert, 3},
    {"string_lower", StringLower, 1},
    {"string_upper", StringUpper, 1},
    {"string_repeat", StringRepeat, 2},
    {"string_letters", StringFilter<IsLetter>, 1},
    {"string_digits", StringFilter<IsDigit>, 1},
    {"string_lettersdigits", StringFilter<IsLetterOrDigit>, 1},
    {"string_replace", StringReplace, 3},
    {"string_replace_all", StringReplaceAll, 3},
    {"string_count", StringCount, 2},
};

}  // namespace

void RegisterStringFunctions() {
  RegisterFunctions(kStringFunctions);
}

// Blanks are the space and tab through carriage return, trimmed from both ends; a text that is
// empty after trimming reads as 0 and succeeds.
bool ReadRealText(std::string_view text, double& value) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) {
    value = 0.0;
    return true;
  }
  // The grammar check comes first because strtod alone would accept hexadecimal, inf and nan and
  // would stop without complaint at trailing characters.
  if (!IsDecimalNumber(text)) return false;
  const std::string terminated(text);
  const locale_t classic = ClassicLocale();
  const double read = classic != locale_t{} ? strtod_l(terminated.c_str(), nullptr, classic)
                                            : std::strtod(terminated.c_str(), nullptr);
  // Example: "1e400" passes the grammar but reads as infinity, so it fails.
  if (std::isinf(read)) return false;  // too large for a real; too small simply reads as 0
  value = read;
  return true;
}

std::string FormatFixed(double x, int64_t decimals) {
  // Negative decimals act as 0; beyond kMaxPrintedDecimals, only that many are printed and the
  // rest are appended as zeros.
  decimals = std::max<int64_t>(decimals, 0);
  const int printed = static_cast<int>(std::min<int64_t>(decimals, kMaxPrintedDecimals));
  std::string text = PrintReal("%.*f", printed, x);
  // %f prints the exact binary value, so 0.1 with 30 decimals shows digits past the 18th
  // significant one; such texts are rebuilt with 18 significant digits.
  if (std::isfinite(x) && SignificantDigits(text) > 18) text = EighteenDigitsFixed(x, printed);
  // A negative value that rounds to all zeros loses its sign: FormatFixed(-0.001, 2) prints
  // "-0.00" and returns "0.00".
  if (text[0] == '-' && text.find_first_of("123456789") == std::string::npos) text.erase(0, 1);
  // Beyond kMaxPrintedDecimals only zeros can follow.
  if (decimals > printed) text.append(static_cast<size_t>(decimals - printed), '0');
  return text;
}

