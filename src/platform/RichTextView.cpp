/*
 * Lays out and draws a scrollable rich text. The constructor converts each run to single-byte code
 * page 1252 text and lays it out unwrapped; WrapTo lays it out again for a view width, ScrollBy
 * moves within the laid-out size, and Render draws the visible lines and the scroll bars into a
 * bitmap. Layout breaks each paragraph with WrapParagraph, measuring text as the sum of per-byte
 * advances cached per face, and stores each line's top, height, ascent and pieces. Render and the
 * scroll limits both read the content size that Layout leaves.
 */
#include "platform/RichTextView.h"

#include <algorithm>

#include "base/Support_Color.h"
#include "platform/FontRaster.h"
#include "platform/TextEncoding.h"

namespace {

// The family the text is written in unless a face is missing: fontconfig gives the metric-compatible face.
constexpr const char* kFamily = "Arial";
// Colours passed straight to FillRect, unlike run colours, which go through DeviceColor.
constexpr uint32_t kScrollTrack = 0xFFE6E6E6, kScrollThumb = 0xFF9A9A9A;
// The smallest thumb, so that a very long text still has one to see.
constexpr int kMinThumb = 8;

// Where a thumb of a bar `track` pixels long lies, for `shown` of `content` pixels scrolled by `offset`.
std::pair<int64_t, int64_t> Thumb(int64_t track, int64_t shown, int64_t content, int64_t offset) {
  // The length is the shown share of the track, at least kMinThumb (or the whole track if that is
  // shorter), and the start moves over the rest of the track in proportion to offset. For track
  // 300, shown 300, content 1200 and offset 450: length 75, range 900, start 225*450/900 = 112,
  // giving [112, 187]. Callers pass content > shown > 0.
  const int64_t length = std::clamp<int64_t>(track * shown / content, std::min<int64_t>(kMinThumb, track), track);
  const int64_t range = content - shown;
  const int64_t start = range > 0 ? (track - length) * offset / range : 0;
  return {start, start + length};
}

}  // namespace

RichTextView::RichTextView(RRichText text) : text_(std::move(text)) {
  // The plain face is opened first so that Entry can always fall back to it once the face cap is
  // reached.
  Face(RTextStyle{});
  for (const RRichParagraph& paragraph : text_.paragraphs) {
    std::vector<std::string>& texts = gameText_.emplace_back();
    // Held in code page 1252 so that each byte is one character, matching the 256-entry advance
    // tables.
    for (const RTextRun& run : paragraph.runs) texts.push_back(Utf8ToCp1252(run.text));
  }
  // INT64_MAX breaks no line, so each paragraph is one line until WrapTo gives a width.
  Layout(INT64_MAX);
}
RichTextView::~RichTextView() = default;

// Each face is opened once. A text of more styles than kRichTextMaxFaces shows the rest in the plain style's
// face, which is opened first: a hostile text must not open hundreds of faces.
RichTextView::RFace& RichTextView::Entry(const RTextStyle& style) const {
  // Colour and underline are not part of the key, so styles that differ only in them share a face.
  const FaceKey key{style.pixelSize, style.bold, style.italic};
  auto found = faces_.find(key);
  if (found != faces_.end()) return found->second;
  const RTextStyle plain;
  if (faces_.size() >= kRichTextMaxFaces) return faces_.at({plain.pixelSize, plain.bold, plain.italic});
  RFace face;
  // A null raster is still stored, so it is found on later lookups instead of being opened again;
  // Advance and Render then treat that face as drawing nothing.
  face.raster = FontRaster::OpenSystem(kFamily, style.pixelSize, style.bold, style.italic);
  // -1 marks a byte not measured yet.
  face.advances.assign(256, -1);
  return faces_.emplace(key, std::move(face)).first->second;
}

const FontRaster* RichTextView::Face(const RTextStyle& style) const { return Entry(style).raster.get(); }

// Advances are measured once per face and character, so that laying out a long text costs little.
int RichTextView::Advance(const RTextStyle& style, unsigned char c) const {
  RFace& face = Entry(style);
  if (face.raster == nullptr) return 0;
  int& advance = face.advances[c];
  // Each byte is measured on its own, so a piece's width is the sum of single-character widths,
  // without regard to its neighbours.
  if (advance < 0) advance = face.raster->TextWidth(std::string(1, static_cast<char>(c)));
  return advance;
}

std::string_view RichTextView::PieceText(size_t paragraph, const RWrapPiece& piece) const {
  return std::string_view(gameText_[paragraph][piece.run]).substr(piece.begin, piece.end - piece.begin);
}

void RichTextView::Layout(int64_t wrapWidth) {
  wrapWidth_ = wrapWidth;
  lines_.clear();
  const RTextStyle plain;
  int64_t top = kRichTextMargin, widest = 0;
  for (size_t i = 0; i < text_.paragraphs.size(); ++i) {
    const std::vector<RTextRun>& runs = text_.paragraphs[i].runs;
    const auto measure = [&](size_t run, std::string_view text) {
      int64_t width = 0;
      for (unsigned char c : text) width += Advance(runs[run].style, c);
      return width;
    };
    for (RWrapLine& pieces : WrapParagraph(gameText_[i], wrapWidth, measure)) {
      RLine line{0, 0, 0, i, std::move(pieces)};
      // A line is as high as the faces of the runs it shows; an empty one as its paragraph's first run.
      const auto grow = [&](const RTextStyle& style) {
        if (const FontRaster* face = Face(style)) {
          line.height = std::max(line.height, face->LineHeight());
          line.ascent = std::max(line.ascent, face->Ascent());
        }
      };
      // An empty paragraph gives one empty line; giving it a face's height keeps blank paragraphs
      // as visible space.
      if (line.pieces.empty()) grow(runs.empty() ? plain : runs.front().style);
      int64_t width = 0;
      for (const RWrapPiece& piece : line.pieces) {
        grow(runs[piece.run].style);
        width += measure(piece.run, PieceText(i, piece));
      }
      // Tops and content sizes are held to int range, while top itself keeps growing in 64 bits.
      line.top = static_cast<int>(std::min<int64_t>(top, INT32_MAX));
      top += line.height;
      widest = std::max(widest, width);
      lines_.push_back(std::move(line));
    }
  }
  contentWidth_ = static_cast<int>(std::min<int64_t>(widest + 2 * kRichTextMargin, INT32_MAX));
  contentHeight_ = static_cast<int>(std::min<int64_t>(top + kRichTextMargin, INT32_MAX));
}

void RichTextView::WrapTo(int viewWidth) {
  // The width left for text after the vertical bar and both margins; for a narrow view it can be
  // zero or negative, and then every word is a line of its own. Layout runs only when this width
  // changes.
  const int64_t wrapWidth = int64_t(viewWidth) - kRichTextScrollBar - 2 * kRichTextMargin;
  if (wrapWidth != wrapWidth_) Layout(wrapWidth);
}

void RichTextView::ScrollBy(int dx, int dy, int viewWidth, int viewHeight) {
  const auto held = [](int64_t offset, int content, int view) {
    // Offsets stay within [0, content - shown], where shown is the view less its scroll bar:
    // content 1000 high in a shown 300 allows at most 700, and content that fits stays at 0.
    return static_cast<int>(std::clamp<int64_t>(offset, 0, std::max(content - view, 0)));
  };
  scrollX_ = held(int64_t(scrollX_) + dx, contentWidth_, viewWidth - kRichTextScrollBar);
  scrollY_ = held(int64_t(scrollY_) + dy, contentHeight_, viewHeight - kRichTextScrollBar);
}

CBitmap32 RichTextView::Render(int width, int height, int32_t background) const {
  if (width <= 0 || height <= 0) return {};
  CBitmap32 image = CBitmap32::Filled(width, height, background);
  // A bitmap that could not be made is returned with nothing drawn.
  if (!image.Exists()) return image;
  const TextRect clip{0, 0, width, height};
  for (const RLine& line : lines_) {
    const int64_t top = int64_t(line.top) - scrollY_;
    // Lines are in order of their tops, so the first one below the bottom ends the loop; lines
    // wholly above the view are skipped.
    if (top >= height) break;
    if (top + line.height <= 0) continue;
    const int baseline = static_cast<int>(top + line.ascent);
    int64_t x = int64_t(kRichTextMargin) - scrollX_;
    const std::vector<RTextRun>& runs = text_.paragraphs[line.paragraph].runs;
    for (size_t p = 0; p < line.pieces.size() && x < width; ++p) {
      const RWrapPiece& piece = line.pieces[p];
      const RTextStyle& style = runs[piece.run].style;
      const FontRaster* face = Face(style);
      if (face == nullptr) continue;
      const uint32_t color = DeviceColor(style.color, 1.0);
      // When scrolled, x can lie far to the left, so it is held to int range before drawing.
      const int left = static_cast<int>(std::max<int64_t>(x, INT32_MIN));
      const int advance = face->DrawRun(image, clip, left, baseline, PieceText(line.paragraph, piece), color);
      // The underline is one pixel row just under the baseline, as wide as the run drawn.
      if (style.underline) image.FillRect(x, baseline + 1, x + advance, baseline + 2, color);
      x += advance;
    }
  }
  // Drawn last so that the bars cover any text beneath them.
  DrawScrollBars(image);
  return image;
}

void RichTextView::DrawScrollBars(CBitmap32& image) const {
  const int width = image.Width(), height = image.Height();
  // Room for both bars is always taken from the shown area, even when a bar is not drawn, which
  // matches ScrollBy's limits.
  const int shownWidth = width - kRichTextScrollBar, shownHeight = height - kRichTextScrollBar;
  if (shownWidth <= 0 || shownHeight <= 0) return;
  // The tracks stop at shownHeight and shownWidth, so the corner square where they would meet
  // keeps what was drawn there; thumbs are inset 2 pixels on each side across the bar.
  if (contentHeight_ > shownHeight) {
    image.FillRect(shownWidth, 0, width, shownHeight, kScrollTrack);
    const auto [from, to] = Thumb(shownHeight, shownHeight, contentHeight_, scrollY_);
    image.FillRect(shownWidth + 2, from, width - 2, to, kScrollThumb);
  }
  if (contentWidth_ > shownWidth) {
    image.FillRect(0, shownHeight, shownWidth, height, kScrollTrack);
    const auto [from, to] = Thumb(shownWidth, shownWidth, contentWidth_, scrollX_);
    image.FillRect(from, shownHeight + 2, to, height - 2, kScrollThumb);
  }
}
