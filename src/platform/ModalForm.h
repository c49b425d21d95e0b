// A dialog drawn by our own code, pixel by pixel, that takes the window's input events: the message form and
// the high-score form. The same form is shown in a real window of its own on a desktop, or drawn over the game
// window where there is no desktop (the frames of a headless run show it and the input script answers it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Graphics_Bitmap32.h"
#include "platform/InputEvent.h"

// The largest side a form takes, whatever size the game asks for.
inline constexpr int kMaxFormSide = 4096;
// The caption bar drawn above a form that has one, where the form is drawn over the game window.
inline constexpr int kFormCaptionHeight = 20;

// How the form's window looks: a caption bar with its text (game text) or no border, its place on the
// screen (a negative coordinate centres it along that axis), its opacity 0-255, and the colour (device
// colour) its pixels show the desktop through, when it has one.
struct RFormFrame {
  bool caption = false;
  std::string captionText;
  int32_t x = -1, y = -1;
  int alpha = 255;
  std::optional<uint32_t> transparentColor;
};

// A font of the forms: a family name, a size in points, a game colour, a style (0 normal, 1 bold, 2 italic,
// 3 bold italic).
struct RFormFont {
  std::string name;
  int32_t size = 8;
  int32_t color = 0xFFFFFF;
  int style = 0;
};

class FontRaster;
// The installed face matching the font at the screen's 96 pixels an inch (sizes held to 1-200 points), kept
// for the program's run; nullptr when no face opens.
const FontRaster* FormFontRaster(const RFormFont& font);

class ModalForm : public InputSink {
 public:
  ~ModalForm() override = default;
  // The client area's size, each side 1 to kMaxFormSide.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual RFormFrame Frame() const = 0;
  // The client area's pixels, drawn again only after something changed.
  const CBitmap32& Image() {
    if (dirty_) {
      Draw();
      dirty_ = false;
      ++drawings_;
    }
    return image_;
  }
  // How many times Image has drawn the pixels anew.
  uint64_t Drawings() const { return drawings_; }
  virtual bool Closed() const = 0;
  // The window's close button: the form closes as by Escape.
  virtual void CloseByWindow() = 0;
  // The text standard error shows for the form where nobody sees it (game text).
  virtual std::string Text() const = 0;
  // An answer from an input script (or a recording): the form closes as the answer says.
  virtual void Answer(std::string_view answer) = 0;
  // How the form was closed, as an answer that closes it the same way again.
  virtual std::string AnswerText() const = 0;

 protected:
  // Draws the client area into image_.
  virtual void Draw() = 0;

  CBitmap32 image_;
  bool dirty_ = true;  // what is shown changed since image_ was drawn

 private:
  uint64_t drawings_ = 0;
};

// A device colour `source` over `target` with alpha 0-255; the result is opaque.
inline uint32_t BlendPixel(uint32_t source, uint32_t target, uint32_t alpha) {
  uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((source >> shift) & 0xFF) * alpha + ((target >> shift) & 0xFF) * (255 - alpha) + 127) / 255) << shift;
  return out;
}

// Where the form is drawn over the game window: the caption bar above its client area (kFormCaptionHeight
// high, the form's width) when it has one, and each client pixel's alpha, 0 for the transparent colour, else
// the frame's alpha.
CBitmap32 FormCaptionBar(const RFormFrame& frame, int width);
uint32_t FormPixelAlpha(const RFormFrame& frame, uint32_t pixel);
