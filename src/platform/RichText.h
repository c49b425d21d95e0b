// A reader of the rich text the game information and text splashes are written in: paragraphs of runs of
// text, each run with its weight, slant, underline, size and colour. It reads the subset those texts use
// (groups, the colour table, character formatting, paragraphs, code-page and Unicode escapes) and skips every
// other destination; it never recurses and its time and memory grow with the input's length only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct RTextStyle {
  bool bold = false, italic = false, underline = false;
  int32_t pixelSize = 16;  // 12 points
  int32_t color = 0;       // a game colour (red in the low byte)
  bool operator==(const RTextStyle&) const = default;
};

struct RTextRun {
  std::string text;  // UTF-8
  RTextStyle style;
  bool operator==(const RTextRun&) const = default;
};

struct RRichParagraph {
  std::vector<RTextRun> runs;
};

struct RRichText {
  std::vector<RRichParagraph> paragraphs;
  // The paragraphs' text joined by line feeds.
  std::string PlainText() const;
};

// Reads rich text; text that is not rich text (no "{\rtf" at its start) is read as plain text, one paragraph
// per line.
RRichText ReadRichText(std::string_view source);

// A paragraph broken into lines no wider than a width, at the spaces between words. A piece is bytes
// [begin, end) of one run's text; a line is its pieces in order. The spaces where a line is broken belong to
// no line, so that no line is wider than its words; a word wider than the width (it has no space to break
// at) is a line of its own and the only thing wider. `measure` gives the width of some text of a run. The
// texts are 8-bit or UTF-8: only the space byte breaks.
struct RWrapPiece {
  size_t run = 0, begin = 0, end = 0;
  bool operator==(const RWrapPiece&) const = default;
};
using RWrapLine = std::vector<RWrapPiece>;
using TextMeasure = std::function<int64_t(size_t run, std::string_view text)>;
std::vector<RWrapLine> WrapParagraph(std::span<const std::string> runTexts, int64_t width,
                                     const TextMeasure& measure);
