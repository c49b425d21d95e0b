// Rich text laid out and drawn for the game information shown inside the game window: the laid-out size from
// the faces' own metrics, each run in its colour and face, underlines, the background, scrolling held to the
// text, the scroll bars of a text larger than the view, and paragraphs wrapped to the view's width.
#include "platform/RichTextView.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/FontRaster.h"

namespace {

constexpr int32_t kYellowGame = 0x00FFFF, kRedGame = 0x0000FF, kBlueGame = 0xFF0000;
constexpr uint32_t kYellow = 0xFFFFFF00, kRed = 0xFFFF0000, kBlue = 0xFF0000FF;

RTextStyle Style(int32_t pixels, int32_t color, bool bold = false, bool italic = false, bool underline = false) {
  return {bold, italic, underline, pixels, color};
}

// Two lines: a red run then a bold italic blue one at a larger size; an underlined red line.
RRichText TwoLines() {
  RRichText text;
  text.paragraphs.push_back({{{"Read ", Style(16, kRedGame)}, {"this", Style(24, kBlueGame, true, true)}}});
  text.paragraphs.push_back({{{"under", Style(16, kRedGame, false, false, true)}}});
  return text;
}

int CountOf(const CBitmap32& image, uint32_t color, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (image.Pixel(x, y) == color) ++n;
  return n;
}

std::unique_ptr<FontRaster> Face(int pixels, bool bold = false, bool italic = false) {
  return FontRaster::OpenSystem("Arial", pixels, bold, italic);
}

TEST(RichTextView, LayoutTakesEachLineAsWideAsItsRunsAndAsHighAsItsTallestFace) {
  const auto small = Face(16), big = Face(24, true, true);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  const RichTextView view(TwoLines());
  const int first = small->TextWidth("Read ") + big->TextWidth("this");
  const int widest = std::max(first, small->TextWidth("under"));
  EXPECT_EQ(view.ContentWidth(), widest + 2 * kRichTextMargin);
  EXPECT_EQ(view.ContentHeight(), big->LineHeight() + small->LineHeight() + 2 * kRichTextMargin);
}

TEST(RichTextView, RunsAreDrawnInTheirColoursOverTheBackgroundWithTheUnderline) {
  const auto small = Face(16), big = Face(24, true, true);
  ASSERT_NE(small, nullptr);
  const RichTextView view(TwoLines());
  const CBitmap32 image = view.Render(300, 200, kYellowGame);
  ASSERT_EQ(image.Width(), 300);
  ASSERT_EQ(image.Height(), 200);
  EXPECT_EQ(image.Pixel(0, 0), kYellow);
  EXPECT_EQ(image.Pixel(299, 199), kYellow);
  const int firstBottom = kRichTextMargin + big->LineHeight();
  const int redEnd = kRichTextMargin + small->TextWidth("Read ");
  // The first line: red ink up to the end of "Read ", blue after it, none of either below the text.
  EXPECT_GT(CountOf(image, kRed, 0, 0, redEnd, firstBottom), 10);
  EXPECT_EQ(CountOf(image, kBlue, 0, 0, redEnd - 1, firstBottom), 0);
  EXPECT_GT(CountOf(image, kBlue, redEnd, 0, 300, firstBottom), 10);
  // The underline: one full row of red under "under", one pixel below its baseline.
  const int baseline = firstBottom + small->Ascent();
  const int underWidth = small->TextWidth("under");
  EXPECT_EQ(CountOf(image, kRed, kRichTextMargin, baseline + 1, kRichTextMargin + underWidth, baseline + 2),
            underWidth);
  EXPECT_EQ(CountOf(image, kRed, 0, firstBottom + small->LineHeight(), 300, 200), 0);
}

TEST(RichTextView, ScrollingIsHeldToTheTextAndMovesItAndTheBarsShowOnlyWhenItOverflows) {
  RRichText text;
  for (int i = 0; i < 40; ++i) text.paragraphs.push_back({{{"line " + std::to_string(i), Style(16, kRedGame)}}});
  text.paragraphs.push_back({{{std::string(200, 'W'), Style(16, kRedGame)}}});
  RichTextView view(text);
  constexpr int kWidth = 200, kHeight = 100;
  const int shownWidth = kWidth - kRichTextScrollBar, shownHeight = kHeight - kRichTextScrollBar;
  struct Case {
    int dx, dy, x, y;
  };
  const int bottom = view.ContentHeight() - shownHeight, right = view.ContentWidth() - shownWidth;
  const Case cases[] = {
      {-5, -5, 0, 0},             // nothing above or left of the start
      {30, 40, 30, 40},           // moved by what was asked
      {0, 1 << 30, 30, bottom},   // no further than the last line
      {1 << 30, 0, right, bottom},
      {-(1 << 30), -(1 << 30), 0, 0},
  };
  for (const Case& c : cases) {
    view.ScrollBy(c.dx, c.dy, kWidth, kHeight);
    EXPECT_EQ(view.ScrollX(), c.x) << c.dx << " " << c.dy;
    EXPECT_EQ(view.ScrollY(), c.y) << c.dx << " " << c.dy;
  }
  const CBitmap32 top = view.Render(kWidth, kHeight, kYellowGame);
  EXPECT_GT(CountOf(top, kRed, 0, 0, shownWidth, 20), 10);
  // The bars: a track and a thumb along the right and the bottom.
  EXPECT_NE(top.Pixel(kWidth - 1, 0), kYellow);
  EXPECT_NE(top.Pixel(0, kHeight - 1), kYellow);
  // Scrolled to the end: the long last line's W's fill the bottom of the view, the first lines are gone.
  view.ScrollBy(0, 1 << 30, kWidth, kHeight);
  const CBitmap32 end = view.Render(kWidth, kHeight, kYellowGame);
  EXPECT_NE(end.Pixels(), top.Pixels());
  EXPECT_GT(CountOf(end, kRed, 0, shownHeight - 20, shownWidth, shownHeight), 50);
  // A view the text fits in has no bars.
  const CBitmap32 roomy = RichTextView(TwoLines()).Render(400, 300, kYellowGame);
  EXPECT_EQ(roomy.Pixel(399, 0), kYellow);
  EXPECT_EQ(roomy.Pixel(0, 299), kYellow);
  EXPECT_FALSE(view.Render(0, 10, kYellowGame).Exists());
}

TEST(RichTextView, ATextOfMoreStylesThanFacesOpensNoMoreAndShowsTheRestInThePlainFace) {
  // Paragraphs of sizes 40, 41, ...: the faces after the plain one go to the first sizes, the rest are plain.
  RRichText text;
  constexpr int kParagraphs = 150, kFirstSize = 40;
  for (int i = 0; i < kParagraphs; ++i) text.paragraphs.push_back({{{"x", Style(kFirstSize + i, 0)}}});
  const RichTextView view(text);
  const auto plain = Face(16);
  ASSERT_NE(plain, nullptr);
  const int faced = static_cast<int>(kRichTextMaxFaces) - 1;
  int height = 2 * kRichTextMargin + (kParagraphs - faced) * plain->LineHeight();
  for (int i = 0; i < faced; ++i) height += Face(kFirstSize + i)->LineHeight();
  EXPECT_EQ(view.ContentHeight(), height);
}

// A line as text, its pieces joined by "|".
std::string LineText(std::span<const std::string> runs, const RWrapLine& line) {
  std::string text;
  for (size_t i = 0; i < line.size(); ++i)
    text += (i > 0 ? "|" : "") + runs[line[i].run].substr(line[i].begin, line[i].end - line[i].begin);
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST(WrapParagraph, BreaksAtSpacesKeepsWordsWholeAndDropsTheSpacesAtEachBreak) {
  // Every byte 10 pixels wide, so that the widths are easy to follow.
  const TextMeasure tens = [](size_t, std::string_view text) { return int64_t(10 * text.size()); };
  const struct {
    const char* what;
    std::vector<std::string> runs;
    int64_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"a line exactly as wide as the width", {"aa bb cc"}, 50, {"aa bb", "cc"}},
      {"every space at a break goes", {"aa    bb"}, 30, {"aa", "bb"}},
      {"a word wider than the width is a line of its own", {"a wwwwww b c"}, 30, {"a", "wwwwww", "b c"}},
      {"the indentation of a paragraph stays", {"  ab cd"}, 40, {"  ab", "cd"}},
      {"spaces at the paragraph's end go", {"ab  "}, 100, {"ab"}},
      {"a word goes on across runs", {"ab", "cd ef"}, 40, {"ab|cd", "ef"}},
      {"runs are joined where they meet at a space", {"ab ", "cd ", "ef"}, 100, {"ab |cd |ef"}},
      {"no width at all: a word a line", {"ab cd"}, 0, {"ab", "cd"}},
      {"an empty paragraph is one empty line", {}, 50, {""}},
      {"unlimited: one line", {"aa bb cc"}, INT64_MAX, {"aa bb cc"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    for (const RWrapLine& line : WrapParagraph(c.runs, c.width, tens)) lines.push_back(LineText(c.runs, line));
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

// A long paragraph in a face's widths (character by character, as the view measures): every line but a word
// wider than the width fits, and the words are all there, in order.
TEST(WrapParagraph, ALongParagraphInARealFaceFitsEveryLineAndKeepsEveryWordInOrder) {
  const auto face = Face(16);
  ASSERT_NE(face, nullptr);
  std::string paragraph;
  for (int i = 0; i < 120; ++i) paragraph += (i > 0 ? " " : "") + std::string(1 + i % 9, char('a' + i % 26));
  const std::vector<std::string> runs = {paragraph};
  const auto measure = [&](size_t, std::string_view text) {
    int64_t width = 0;
    for (char c : text) width += face->TextWidth(std::string(1, c));
    return width;
  };
  for (int64_t width : {80, 200, 587}) {
    const auto lines = WrapParagraph(runs, width, measure);
    EXPECT_GT(lines.size(), 3u) << width;
    std::string joined;
    for (const RWrapLine& line : lines) {
      const std::string text = LineText(runs, line);
      if (Words(text).size() > 1) {
        EXPECT_LE(measure(0, text), width) << text;
      }
      EXPECT_FALSE(text.starts_with(' ') || text.ends_with(' ')) << text;
      joined += text + " ";
    }
    EXPECT_EQ(Words(joined), Words(paragraph)) << width;
  }
}

TEST(RichTextView, WrappedToAViewTheTextNeedsNoSidewaysScrollAndRewrapsWhenTheViewChanges) {
  const auto face = Face(16);
  ASSERT_NE(face, nullptr);
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  RRichText text;
  text.paragraphs.push_back({{{words, Style(16, kRedGame)}, {"and the end", Style(16, kBlueGame)}}});
  RichTextView view(text);
  const int unwrapped = view.ContentWidth();
  constexpr int kWide = 400, kNarrow = 200, kHeight = 300;
  view.WrapTo(kWide);
  const int wideHeight = view.ContentHeight();
  EXPECT_LE(view.ContentWidth(), kWide - kRichTextScrollBar);
  EXPECT_GT(wideHeight, 2 * face->LineHeight() + 2 * kRichTextMargin);
  // No sideways scroll range, and no horizontal bar: the bottom row is the background but for the
  // vertical bar's corner.
  view.ScrollBy(1 << 30, 0, kWide, kHeight);
  EXPECT_EQ(view.ScrollX(), 0);
  const CBitmap32 image = view.Render(kWide, kHeight, kYellowGame);
  EXPECT_EQ(CountOf(image, kYellow, 0, kHeight - kRichTextScrollBar, kWide - kRichTextScrollBar, kHeight),
            (kWide - kRichTextScrollBar) * kRichTextScrollBar);
  // Text on several lines, the blue end on the last one.
  const int lineHeight = face->LineHeight();
  EXPECT_GT(CountOf(image, kRed, 0, kRichTextMargin + lineHeight, kWide, kRichTextMargin + 2 * lineHeight), 10);
  EXPECT_GT(CountOf(image, kBlue, 0, wideHeight - kRichTextMargin - lineHeight, kWide, wideHeight), 10);
  EXPECT_EQ(CountOf(image, kBlue, 0, 0, kWide, wideHeight - kRichTextMargin - lineHeight), 0);

  // Narrower: more lines, still within the view; wide again: as before; unlimited: one line again.
  view.WrapTo(kNarrow);
  EXPECT_LE(view.ContentWidth(), kNarrow - kRichTextScrollBar);
  EXPECT_GT(view.ContentHeight(), wideHeight);
  view.WrapTo(kWide);
  EXPECT_EQ(view.ContentHeight(), wideHeight);
  view.WrapTo(INT32_MAX);
  EXPECT_EQ(view.ContentWidth(), unwrapped);
  EXPECT_EQ(view.ContentHeight(), lineHeight + 2 * kRichTextMargin);
}

// Only a word wider than the view still scrolls sideways, by just as much as it is wider.
TEST(RichTextView, AWordWiderThanTheViewKeepsItsOwnLineAndTheSidewaysScroll) {
  const auto face = Face(16);
  ASSERT_NE(face, nullptr);
  const std::string wide(60, 'W');
  RRichText text;
  text.paragraphs.push_back({{{"short words before " + wide + " and after", Style(16, kRedGame)}}});
  RichTextView view(text);
  constexpr int kWidth = 300, kHeight = 200;
  view.WrapTo(kWidth);
  EXPECT_EQ(view.ContentWidth(), face->TextWidth(wide) + 2 * kRichTextMargin);
  EXPECT_EQ(view.ContentHeight(), 3 * face->LineHeight() + 2 * kRichTextMargin);
  view.ScrollBy(1 << 30, 0, kWidth, kHeight);
  EXPECT_EQ(view.ScrollX(), view.ContentWidth() - (kWidth - kRichTextScrollBar));
}

}  // namespace
