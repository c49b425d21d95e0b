/*
 * Draws and runs the high-score form: each of the ten rows shows a place, a name and a score in
 * three fixed columns, and the new place's row shows the name being typed with a trailing bar.
 * Take turns key and character events into typed_ and closed_. Answer sets the whole name at once
 * and closes. Draw repaints the entire image from look_, list_ and typed_, so it shows whatever
 * was typed before it ran.
 */
#include "platform/ScoreForm.h"

#include "base/Support_Color.h"
#include "platform/FontRaster.h"

namespace {

constexpr int kKeyBackspace = 8, kKeyEnter = 13, kKeyEscape = 27;
// Row i's top is 48 + 32i, so the tenth row spans 336 to 361, above the closing hint drawn at
// kBottomTop.
constexpr int kRowTop = 48, kRowStep = 32, kRowHeight = 25;
struct RColumn {
  int left, width;
  bool right;  // right-aligned
};
// Pixel columns inside the 360-wide client: place 8-41 and score 264-337, both right-aligned, and
// name 48-257, left-aligned.
constexpr RColumn kPlaceColumn{8, 33, true}, kNameColumn{48, 209, false}, kScoreColumn{264, 73, true};
constexpr int kBottomLeft = 112, kBottomTop = 376;

// Text in a cell, vertically centred, left- or right-aligned, clipped to the cell.
void DrawCell(CBitmap32& image, const FontRaster* font, const RColumn& column, int top, int height,
              std::string_view text, uint32_t color) {
  if (font == nullptr) return;
  text = text.substr(0, static_cast<size_t>(column.width) + 1);
  const int width = font->TextWidth(text);
  const int x = column.right ? column.left + column.width - width : column.left;
  // Centres the line in the cell: with a height of 25 and a 15-pixel line, y is top + 5, and the
  // run's baseline is that plus the ascent. A right-aligned score 30 pixels wide lands at x = 264
  // + 73 - 30 = 307.
  const int y = top + (height - font->LineHeight()) / 2;
  font->DrawRun(image, {column.left, top, column.width, height}, x, y + font->Ascent(), text, color);
}

}  // namespace

TScoreForm::TScoreForm(RHighscoreLook look, const RHighscoreList& list, int newPlace)
    : look_(std::move(look)), list_(list), newPlace_(newPlace >= 1 && newPlace <= kHighscorePlaces ? newPlace : -1) {}

RFormFrame TScoreForm::Frame() const {
  RFormFrame frame;
  frame.caption = look_.border;
  frame.captionText = look_.caption;
  return frame;
}

std::string TScoreForm::Text() const {
  std::string text = look_.caption;
  for (int i = 0; i < kHighscorePlaces; ++i) {
    const bool typing = i + 1 == newPlace_;
    text += "\r" + std::to_string(i + 1) + ". " + (typing ? typed_ + "|" : list_[i].name) + " " +
            std::to_string(list_[i].score);
  }
  return text;
}

void TScoreForm::Take(const InputEvent& event) {
  if (closed_) return;
  if (event.kind == InputKind::Close) closed_ = true;
  if (event.kind == InputKind::KeyDown && (event.code == kKeyEnter || event.code == kKeyEscape)) closed_ = true;
  // Only character events edit the name, and only while a place is being typed. Backspace on an
  // empty name and other control codes change nothing and leave dirty_ unset.
  if (event.kind != InputKind::Char || newPlace_ < 0) return;
  const unsigned char c = static_cast<unsigned char>(event.code);
  if (c == kKeyBackspace && !typed_.empty()) typed_.pop_back();
  else if (c >= 32 && typed_.size() < kMaxTypedName) typed_ += static_cast<char>(c);
  else return;
  dirty_ = true;
}

void TScoreForm::Answer(std::string_view answer) {
  if (newPlace_ > 0) typed_ = answer.substr(0, kMaxTypedName);
  closed_ = true;
}

void TScoreForm::Draw() {
  image_ = CBitmap32::Filled(kClientWidth, kClientHeight, look_.backColor);
  if (look_.background.Exists()) {
    CBitmap32 back = look_.background;
    back.Stretch(kClientWidth, kClientHeight);
    image_ = back;
    // The stretched picture replaces the filled colour, and its alpha bytes are forced to full so
    // that every pixel is opaque.
    for (uint32_t& p : image_.Pixels()) p |= 0xFF000000;
  }
  const FontRaster* font = FormFontRaster({look_.fontName, look_.fontSize, 0, look_.fontStyle});
  for (int i = 0; i < kHighscorePlaces; ++i) {
    const int top = kRowTop + kRowStep * i;
    const bool isNew = i + 1 == newPlace_;
    const uint32_t color = DeviceColor(isNew ? look_.newColor : look_.otherColor, 1.0);
    DrawCell(image_, font, kPlaceColumn, top, kRowHeight, std::to_string(i + 1) + ".", color);
    DrawCell(image_, font, kNameColumn, top, kRowHeight, isNew ? typed_ + "|" : list_[i].name, color);
    DrawCell(image_, font, kScoreColumn, top, kRowHeight, std::to_string(list_[i].score), color);
  }
  const FontRaster* small = FormFontRaster({look_.fontName, 10, 0, 0});
  if (small != nullptr)
    small->DrawRun(image_, {0, 0, kClientWidth, kClientHeight}, kBottomLeft, kBottomTop + small->Ascent(),
                   look_.escapeText, DeviceColor(look_.otherColor, 1.0));
}
