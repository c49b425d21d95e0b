// The message form: a borderless, skinnable dialog with a word-wrapped text, up to three picture buttons and
// an optional input field, used for messages, questions and text or number input. Its look (background and
// button pictures, fonts, colours, alpha, place, size, caption) are settings the game changes; the built-in
// background and button strip are drawn by our own code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ModalForm.h"

// What a message form looks like.
struct RMessageSettings {
  CBitmap32 background;  // empty: the built-in one (320 x 140)
  std::optional<uint32_t> transparentColor;  // a device colour
  std::array<CBitmap32, 3> buttonPictures;    // normal, mouse over, pressed; empty: the built-in strip (80 x 25)
  bool buttonTransparent = false;
  RFormFont textFont{"MS Sans Serif", 8, 0xFFFFFF, 0};
  RFormFont buttonFont{"MS Sans Serif", 8, 0xFFFFFF, 1};
  RFormFont inputFont{"MS Sans Serif", 8, 0xFFFFFF, 0};
  int32_t mouseColor = 0xFFFFFF;
  int32_t inputColor = 3947580;
  int alpha = 255;
  int32_t x = -1, y = -1, width = -1, height = -1;
  bool caption = false;
  std::string captionText;
};

// The built-in pictures: the background of 320 x 140 and the three button pictures of 80 x 25.
const CBitmap32& BuiltInMessageBackground();
const std::array<CBitmap32, 3>& BuiltInMessageButtons();

// The text as the form shows it: "#" becomes a carriage return, "\#" a "#".
std::string ConvertMessageText(std::string_view text);
// The shortcut letter of a button caption: the character after its last "&" (none at the end: 0).
char ShortcutLetter(std::string_view caption);

// A picture button of the form.
struct TMyButton {
  std::string caption;  // as given, "&" included
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = false;
  bool mouseOver = false, pressed = false;

  bool Contains(double x, double y) const {
    return visible && x >= left && x < left + width && y >= top && y < top + height;
  }
};

class TMessageForm final : public ModalForm {
 public:
  // A message with up to three buttons: a button shows exactly when its caption is not empty.
  TMessageForm(const RMessageSettings& settings, std::string text, std::string_view caption1,
               std::string_view caption2, std::string_view caption3);
  // A question for text: button 2 "OK" only, and the input field holding `defaultText`, all of it selected.
  TMessageForm(const RMessageSettings& settings, std::string text, std::string defaultText);

  // 0 (Escape, closed) or the number of the button chosen.
  int Result() const { return result_; }
  const std::string& FieldText() const { return field_; }
  bool HasField() const { return hasField_; }
  const TMyButton& Button(int k) const { return buttons_[k - 1]; }
  // The label's text laid out: its lines and where the field is.
  int LabelHeight() const { return labelHeight_; }
  int FieldTop() const { return fieldTop_; }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  RFormFrame Frame() const override;
  bool Closed() const override { return closed_; }
  void CloseByWindow() override { Close(0); }
  std::string Text() const override { return text_; }
  void Answer(std::string_view answer) override;
  std::string AnswerText() const override;
  void Take(const InputEvent& event) override;

 private:
  void Layout();
  void Close(int result);
  void KeyDown(int key);
  void Typed(unsigned char c);
  void Mouse(const InputEvent& event);
  void Draw() override;
  void DrawButton(const TMyButton& button);
  void DrawField();

  const RMessageSettings& settings_;
  std::string text_;
  std::array<TMyButton, 3> buttons_;
  bool hasField_ = false;
  std::string field_;
  bool fieldSelected_ = false;
  std::vector<std::string> lines_;  // the label's lines, word-wrapped
  int width_ = 1, height_ = 1, labelHeight_ = 0, fieldTop_ = 0, fieldHeight_ = 0;
  bool altDown_ = false;
  double mouseX_ = -1, mouseY_ = -1;
  bool closed_ = false;
  int result_ = 0;
};
