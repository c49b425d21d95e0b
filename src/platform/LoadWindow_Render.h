// Draws the loading window's client area into memory, apart from any window, so that the desktop view only
// has to put the pixels on screen and tests can check them.
#pragma once

#include <memory>

#include "base/Graphics_Bitmap32.h"
#include "platform/LoadWindow.h"

class FontRaster;

// Colours of our own plain drawing, for controls that have no picture.
namespace PlainLoadForm {
inline constexpr uint32_t kPanel = 0xFFE4E4E4;
inline constexpr uint32_t kFrame = 0xFF6E6E6E;
inline constexpr uint32_t kEmptyBar = 0xFFFFFFFF;
inline constexpr uint32_t kFullBar = 0xFF2F6FBF;
inline constexpr uint32_t kLabelText = 0xFF000000;
}  // namespace PlainLoadForm

// Largest client width or height drawn; a larger size is clipped to it.
inline constexpr int kMaxLoadFormSide = 16384;

// The caption's font: a sans-serif face at 11 pixels (8 points on a 96 dpi screen); nullptr when the system
// has no font, and the caption is then not drawn.
std::unique_ptr<FontRaster> OpenLoadFormFont();

// The client area as the loading window shows it: the image, the empty bar, the filled bar and the caption,
// in that order, each only when visible. Pictures are drawn opaque, stretched to their control or at their
// own size clipped to it. Where the window has a transparent colour, the pixels of that colour get alpha 0;
// every other pixel is opaque. The window's own translucency is not part of the pixels.
CBitmap32 RenderLoadForm(const LoadFormState& state, const FontRaster* font);
