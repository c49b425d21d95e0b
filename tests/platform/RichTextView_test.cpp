// Rich text laid out and drawn for the game information shown inside the game window: the laid-out size from
// the faces' own metrics, each run in its colour and face, underlines, the background, scrolling held to the
// text, and the scroll bars of a text larger than the view.
#include "platform/RichTextView.h"

#include <gtest/gtest.h>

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

}  // namespace
