// Rich text laid out for a read-only view and drawn into an image of the view's size: a paragraph is one line
// until the text is wrapped to a view's width (WrapTo), then it breaks at the spaces between words; the view
// scrolls both ways. Each run is drawn in the installed face that matches "Arial" at its pixel size, weight
// and slant, in its colour, underlined where it says so. The game information shown inside the game window
// and text splashes are drawn with it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <memory>
#include <tuple>
#include <vector>

#include "base/Graphics_Bitmap32.h"
#include "platform/RichText.h"

class FontRaster;

// The bar width of each scroll bar and the space between the text and the view's edges.
inline constexpr int kRichTextScrollBar = 12;
inline constexpr int kRichTextMargin = 4;
// The most faces one text opens, the plain style's included; runs of further styles are drawn in that one.
inline constexpr size_t kRichTextMaxFaces = 32;

class RichTextView {
 public:
  explicit RichTextView(RRichText text);
  ~RichTextView();
  RichTextView(const RichTextView&) = delete;
  RichTextView& operator=(const RichTextView&) = delete;

  // Lays the text out again for a view `viewWidth` wide: every line fits between the margins and the vertical
  // scroll bar, but for a word wider than that. Nothing to do when it is laid out for that width already.
  void WrapTo(int viewWidth);
  // The laid-out text's size, margins included.
  int ContentWidth() const { return contentWidth_; }
  int ContentHeight() const { return contentHeight_; }
  // The top left of the text shown, in content pixels.
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  // Moves what is shown by (dx, dy) content pixels, kept inside the content for a view of that size.
  void ScrollBy(int dx, int dy, int viewWidth, int viewHeight);
  // The view's pixels: the background (a game colour), the visible part of the text, and a scroll bar along
  // each side the text overflows. Empty for a size of 0 or less.
  CBitmap32 Render(int width, int height, int32_t background) const;

 private:
  struct RLine {
    int top = 0, height = 0, ascent = 0;
    size_t paragraph = 0;
    RWrapLine pieces;  // of the paragraph's runs
  };
  struct RFace;
  RFace& Entry(const RTextStyle& style) const;
  // The face of a run's style; nullptr when no face can be opened (its text is then not drawn).
  const FontRaster* Face(const RTextStyle& style) const;
  int Advance(const RTextStyle& style, unsigned char c) const;
  // A piece's 8-bit game text.
  std::string_view PieceText(size_t paragraph, const RWrapPiece& piece) const;
  // Lays the text out with lines at most `wrapWidth` wide.
  void Layout(int64_t wrapWidth);
  void DrawScrollBars(CBitmap32& image) const;

  RRichText text_;
  std::vector<std::vector<std::string>> gameText_;  // each run's text as 8-bit game text, by paragraph and run
  std::vector<RLine> lines_;
  int64_t wrapWidth_ = INT64_MAX;
  int contentWidth_ = 0, contentHeight_ = 0;
  int scrollX_ = 0, scrollY_ = 0;
  using FaceKey = std::tuple<int32_t, bool, bool>;  // pixel size, bold, italic
  struct RFace {
    std::unique_ptr<FontRaster> raster;
    std::vector<int> advances;  // by character, -1 until measured
  };
  mutable std::map<FaceKey, RFace> faces_;
};
