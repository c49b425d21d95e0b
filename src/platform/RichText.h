// A reader of the rich text the game information and text splashes are written in: paragraphs of runs of
// text, each run with its weight, slant, underline, size and colour. It reads the subset those texts use
// (groups, the colour table, character formatting, paragraphs, code-page and Unicode escapes) and skips every
// other destination; it never recurses and its time and memory grow with the input's length only.
#pragma once

#include <cstdint>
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
