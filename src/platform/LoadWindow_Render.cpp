/*
 * Builds the loading window's pixels on a Canvas that starts in the panel colour. Each control is
 * drawn opaque, either as its picture or as a plain framed rectangle, and the caption goes on top.
 * The transparent colour is turned to alpha 0 last. Pictures go through ForEachPixel, which clips
 * them to the canvas, so a control partly off the form is cut rather than rejected.
 */
#include "platform/LoadWindow_Render.h"

#include <algorithm>
#include <vector>

#include "platform/FontRaster.h"

namespace {

// OR-ed into every colour the canvas draws, so nothing is translucent before ClearColorKey runs.
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kRgb = 0x00FFFFFFu;

// A picture whose pixels match its size; anything else is treated as no picture.
bool Usable(const CBitmap32* picture) {
  // The size check puts Pixel(x, y) inside the pixel vector for any x below Width and y below
  // Height; a picture that fails it is drawn as a plain framed control instead.
  return picture != nullptr && picture->Exists() && picture->Width() > 0 && picture->Height() > 0 &&
         picture->Pixels().size() == static_cast<size_t>(picture->Width()) * picture->Height();
}

class Canvas {
 public:
  // The form's own colour shows wherever no control draws.
  Canvas(int width, int height)
      : bitmap_(width, height, std::vector<uint32_t>(size_t(width) * height, PlainLoadForm::kPanel)) {}

  void FillRect(int left, int top, int width, int height, uint32_t color) {
    // The right and bottom edges are summed in 64 bits, so a left near the int limit plus a width
    // cannot overflow.
    bitmap_.FillRect(left, top, int64_t(left) + width, int64_t(top) + height, color | kOpaque);
  }

  void FramedRect(int left, int top, int width, int height, uint32_t fill, uint32_t frame) {
    // The frame colour fills the whole rectangle and the fill is then laid one pixel inside it,
    // which leaves a one-pixel border.
    FillRect(left, top, width, height, frame);
    FillRect(left + 1, top + 1, width - 2, height - 2, fill);
  }

  // Stretched: nearest pixel of the picture scaled to the control. Otherwise at its own size from the
  // control's top left, clipped to the control.
  void DrawPicture(const LoadImageControl& c, const CBitmap32& picture) {
    const int64_t pw = picture.Width(), ph = picture.Height();
    if (c.stretch) {
      ForEachPixel(c.left, c.top, c.width, c.height, [&](int x, int y) {
        // Example: a 100-pixel control over a 50-pixel picture maps x - left = 99 to 99 * 50 / 100
        // = 49, the picture's last column; the 64-bit products keep large sizes from overflowing.
        return picture.Pixel(int32_t((x - c.left) * pw / c.width), int32_t((y - c.top) * ph / c.height));
      });
    } else {
      // Only the overlap of picture and control is visited, so no pixel outside the picture is
      // read.
      ForEachPixel(c.left, c.top, int(std::min<int64_t>(c.width, pw)), int(std::min<int64_t>(c.height, ph)),
                   [&](int x, int y) { return picture.Pixel(x - c.left, y - c.top); });
    }
  }

  void ClearColorKey(uint32_t key) {
    // Only alpha is cleared; a pixel matching the key keeps its RGB with alpha 0.
    for (uint32_t& p : bitmap_.Pixels())
      if ((p & kRgb) == (key & kRgb)) p &= kRgb;
  }

  CBitmap32& Bitmap() { return bitmap_; }

 private:
  // Sets every pixel of the rectangle that lies inside the canvas to source(x, y), made opaque.
  template <typename Source>
  void ForEachPixel(int left, int top, int width, int height, Source source) {
    // The bounds are clamped to the canvas; a rectangle that is empty or wholly outside gives x1
    // <= x0 or y1 <= y0, and nothing is written.
    const int x0 = std::max(left, 0), y0 = std::max(top, 0);
    const int x1 = int(std::min<int64_t>(int64_t(left) + width, bitmap_.Width()));
    const int y1 = int(std::min<int64_t>(int64_t(top) + height, bitmap_.Height()));
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        bitmap_.Pixels()[size_t(y) * bitmap_.Width() + x] = source(x, y) | kOpaque;
  }

  CBitmap32 bitmap_;
};

void DrawControl(Canvas& canvas, const LoadImageControl& c, uint32_t plainFill) {
  // Hidden or empty controls draw nothing, not even a frame.
  if (!c.visible || c.width <= 0 || c.height <= 0) return;
  if (Usable(c.picture)) canvas.DrawPicture(c, *c.picture);
  else canvas.FramedRect(c.left, c.top, c.width, c.height, plainFill, PlainLoadForm::kFrame);
}

}  // namespace

std::unique_ptr<FontRaster> OpenLoadFormFont() { return FontRaster::Open(FindFontFile("sans-serif"), 11); }

CBitmap32 RenderLoadForm(const LoadFormState& state, const FontRaster* font) {
  // A negative size becomes 0 and a huge one kMaxLoadFormSide, which bounds the canvas allocation.
  Canvas canvas(std::clamp(state.clientWidth, 0, kMaxLoadFormSide),
                std::clamp(state.clientHeight, 0, kMaxLoadFormSide));
  DrawControl(canvas, state.image, PlainLoadForm::kPanel);
  DrawControl(canvas, state.emptyBar, PlainLoadForm::kEmptyBar);
  DrawControl(canvas, state.fullBar, PlainLoadForm::kFullBar);
  if (state.labelVisible && font != nullptr)
    font->DrawLine(canvas.Bitmap(), {state.labelLeft, state.labelTop, state.labelWidth, state.labelHeight},
                   state.caption, PlainLoadForm::kLabelText);
  // Applied last, so pictures, bars and caption pixels that match the key also become transparent.
  if (state.hasTransparentColor) canvas.ClearColorKey(state.transparentColor);
  // The canvas is local, so its bitmap is moved out.
  return std::move(canvas.Bitmap());
}
