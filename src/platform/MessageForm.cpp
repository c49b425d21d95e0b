/*
 * Lays out, draws and runs a message form: either a text with up to three buttons, or a text with
 * an input field and an OK button. The constructors set up the buttons and call Layout, which
 * wraps the text and fixes the form's size and every control's position. Draw paints the
 * background, text, field and buttons into image_ from that layout. Take routes keys, characters
 * and mouse events, and Answer routes a given answer; both end in Close, which keeps only the
 * first result. dirty_ is raised whenever the layout, the field or a button's look changes.
 */
#include "platform/MessageForm.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <tuple>

#include "base/Support_Color.h"
#include "platform/FontRaster.h"

namespace {

constexpr int kMargin = 24, kLabelTop = 16, kButtonBottom = 16, kGap = 16, kSpace = 48;
constexpr int kFieldPadding = 3;
constexpr int kKeyBackspace = 8, kKeyEnter = 13, kKeyAlt = 18, kKeyEscape = 27;
// The built-in pictures' sizes.
constexpr int kBackgroundWidth = 320, kBackgroundHeight = 140;
constexpr int kButtonWidth = 80, kButtonHeight = 25;
constexpr uint32_t kSelectionColor = 0xFF3366CC;

uint32_t Device(int32_t gameColor) { return DeviceColor(gameColor, 1.0); }

// ASCII-only upper case; any byte outside a to z, including bytes of multibyte characters, is
// returned unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator std::equal is false when the lengths differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Upper(x) == Upper(y); });
}

// A picture with a frame of one pixel in `edge` around it.
CBitmap32 Framed(CBitmap32 picture, uint32_t edge) {
  const int w = picture.Width(), h = picture.Height();
  // FillRect takes left, top, right and bottom with the last two exclusive, so these calls paint
  // the top row, bottom row, left column and right column.
  picture.FillRect(0, 0, w, 1, edge);
  picture.FillRect(0, h - 1, w, h, edge);
  picture.FillRect(0, 0, 1, h, edge);
  picture.FillRect(w - 1, 0, w, h, edge);
  return picture;
}

// The caption as drawn: every "&" before a character left out ("&&" shows one "&").
std::string DrawnCaption(std::string_view caption, size_t& underlined) {
  std::string drawn;
  underlined = std::string::npos;
  for (size_t i = 0; i < caption.size(); ++i) {
    // Example: "&Yes" gives "Yes" with underlined 0, and "A&&B" gives "A&B" with nothing
    // underlined. A lone final "&" is kept, and with several marks the last one is underlined.
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&') underlined = drawn.size();
    }
    drawn += caption[i];
  }
  return drawn;
}

// Source pixels over the target at (x, y), with the source's alpha times `alpha` (0-255).
void BlendOver(CBitmap32& target, const CBitmap32& source, int x, int y, int alpha) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + source.Width(), target.Width()), y1 = std::min(y + source.Height(), target.Height());
  for (int ty = y0; ty < y1; ++ty)
    for (int tx = x0; tx < x1; ++tx) {
      const uint32_t s = source.Pixel(tx - x, ty - y);
      // The two alphas are multiplied with rounding: source alpha 255 at alpha 255 gives (65025 +
      // 127) / 255 = 255, while source alpha 1 at alpha 100 gives 0 and the pixel is skipped.
      const uint32_t a = ((s >> 24) * static_cast<uint32_t>(alpha) + 127) / 255;
      if (a == 0) continue;
      uint32_t& d = target.Pixels()[static_cast<size_t>(ty) * target.Width() + tx];
      d = BlendPixel(s, d, a);
    }
}

// Lines of the text word-wrapped to `width` at blanks; carriage returns and line feeds break lines. A word
// wider than the line stays whole on a line of its own. Stops once `maxLines` lines are made.
std::vector<std::string> WrapText(const FontRaster* font, std::string_view text, int width, size_t maxLines) {
  // Widths are measured once per byte value and summed per word. With no font every width is 0 and
  // nothing wraps by width.
  std::array<int, 256> advance{};
  if (font != nullptr)
    for (int c = 0; c < 256; ++c) advance[c] = font->TextWidth(std::string(1, static_cast<char>(c)));
  auto measure = [&](std::string_view s) {
    int w = 0;
    for (char c : s) w += advance[static_cast<unsigned char>(c)];
    return w;
  };
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= lets a text that ends in a line break, or an empty text, still produce a final empty
  // line.
  while (start <= text.size() && lines.size() < maxLines) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view paragraph = text.substr(start, end - start);
    std::string line;
    int lineWidth = 0;
    size_t i = 0;
    while (i < paragraph.size() && lines.size() < maxLines) {
      size_t wordEnd = paragraph.find(' ', i);
      // A word keeps its trailing blank, so blanks count towards the line's width.
      wordEnd = wordEnd == std::string_view::npos ? paragraph.size() : wordEnd + 1;
      const std::string_view word = paragraph.substr(i, wordEnd - i);
      const int wordWidth = measure(word);
      // A new line starts only when the line already holds a word, this word would overflow, and
      // the word has visible width apart from its blanks, so extra blanks never begin a line.
      if (!line.empty() && lineWidth + wordWidth > width && measure(word.substr(0, word.find_last_not_of(' ') + 1)) > 0) {
        lines.push_back(std::move(line));
        line.clear();
        lineWidth = 0;
      }
      line += word;
      lineWidth += wordWidth;
      i = wordEnd;
    }
    lines.push_back(std::move(line));
    // A carriage return followed by a line feed is one break, not two.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

// Without a font the line height is 13 pixels, so text still takes room in the layout.
int LineHeightOf(const FontRaster* font) { return font != nullptr ? font->LineHeight() : 13; }

// One line of text at (x, top) clipped to `clip`; characters past the clip's width are not even measured.
void DrawTextLine(CBitmap32& target, const FontRaster* font, const TextRect& clip, int x, int top,
                  std::string_view text, uint32_t color) {
  if (font == nullptr) return;
  // The text is cut to one character more than the pixels left before the clip's right edge: a
  // clip from 0 to 100 and x 4 keep at most 97 characters, and a start right of the clip keeps
  // one.
  text = text.substr(0, static_cast<size_t>(std::max(clip.left + clip.width - x, 0)) + 1);
  // The font draws from a baseline, which lies Ascent below the line's top.
  font->DrawRun(target, clip, x, top + font->Ascent(), text, color);
}

}  // namespace

const FontRaster* FormFontRaster(const RFormFont& font) {
  using Key = std::tuple<std::string, int, bool, bool>;
  static std::map<Key, std::unique_ptr<FontRaster>> faces;
  // Points are clamped to 1..200 and rounded to pixels at 96 dpi: 8 points gives (768 + 36) / 72 =
  // 11 pixels, and 9 points gives 12.
  const int points = std::clamp(font.size, 1, 200);
  const int pixels = (points * 96 + 36) / 72;
  // Style 1 is bold, 2 italic and 3 both; any other value is plain.
  const bool bold = font.style == 1 || font.style == 3, italic = font.style == 2 || font.style == 3;
  const Key key{font.name.empty() ? "sans-serif" : font.name, pixels, bold, italic};
  auto it = faces.find(key);
  // A failed open is stored too, as nullptr, so a missing face is not looked up again. Entries are
  // never erased, so the returned pointers stay valid.
  if (it == faces.end()) it = faces.emplace(key, FontRaster::OpenSystem(std::get<0>(key), pixels, bold, italic)).first;
  return it->second.get();
}

CBitmap32 FormCaptionBar(const RFormFrame& frame, int width) {
  CBitmap32 bar = CBitmap32::Filled(std::clamp(width, 1, kMaxFormSide), kFormCaptionHeight, 0x804020);
  // The caption is bold 9-point sans-serif, which is 12 pixels, drawn 4 pixels in and 3 down and
  // clipped to the bar.
  DrawTextLine(bar, FormFontRaster({"sans-serif", 9, 0xFFFFFF, 1}), {0, 0, bar.Width(), kFormCaptionHeight}, 4, 3,
               frame.captionText, 0xFFFFFFFF);
  return bar;
}

uint32_t FormPixelAlpha(const RFormFrame& frame, uint32_t pixel) {
  // Only the RGB bits are compared. The transparent colour overrides the form's alpha, which is
  // clamped to 0..255.
  if (frame.transparentColor && (pixel & 0xFFFFFF) == (*frame.transparentColor & 0xFFFFFF)) return 0;
  return static_cast<uint32_t>(std::clamp(frame.alpha, 0, 255));
}

const CBitmap32& BuiltInMessageBackground() {
  // Built on the first call and kept; later calls return the same picture.
  static const CBitmap32 background =
      Framed(CBitmap32::Gradient(kBackgroundWidth, kBackgroundHeight, 0x6A3A20, 0x2A1408, 1), 0xFFC8A080);
  return background;
}

const std::array<CBitmap32, 3>& BuiltInMessageButtons() {
  // Normal, mouse over and pressed, the order in which DrawButton indexes them.
  static const std::array<CBitmap32, 3> buttons = {
      Framed(CBitmap32::Gradient(kButtonWidth, kButtonHeight, 0x9C6A48, 0x5A3418, 1), 0xFFD8B890),
      Framed(CBitmap32::Gradient(kButtonWidth, kButtonHeight, 0xC89068, 0x7A4C28, 1), 0xFFFFFFFF),
      Framed(CBitmap32::Gradient(kButtonWidth, kButtonHeight, 0x4A2810, 0x7A4C28, 1), 0xFFFFFFFF),
  };
  return buttons;
}

std::string ConvertMessageText(std::string_view text) {
  std::string converted;
  converted.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // '#' becomes a line break, and a '#' right after a backslash replaces that backslash with a
    // literal '#': "a#b" gives "a\rb", and "a\#b" gives "a#b".
    if (text[i] != '#') converted += text[i];
    else if (i > 0 && text[i - 1] == '\\') converted.back() = '#';
    else converted += '\r';
  }
  return converted;
}

char ShortcutLetter(std::string_view caption) {
  const size_t amp = caption.rfind('&');
  // The letter after the last '&'; a caption ending in '&' has none.
  return amp == std::string_view::npos || amp + 1 >= caption.size() ? '\0' : caption[amp + 1];
}

TMessageForm::TMessageForm(const RMessageSettings& settings, std::string text, std::string_view caption1,
                           std::string_view caption2, std::string_view caption3)
    : settings_(settings), text_(std::move(text)) {
  const std::string_view captions[] = {caption1, caption2, caption3};
  for (int k = 0; k < 3; ++k) {
    buttons_[k].caption = captions[k];
    // Button k gives result k + 1. An empty caption hides its button, but its slot is still laid
    // out.
    buttons_[k].visible = !captions[k].empty();
  }
  Layout();
}

TMessageForm::TMessageForm(const RMessageSettings& settings, std::string text, std::string defaultText)
    : settings_(settings), text_(std::move(text)), hasField_(true), field_(std::move(defaultText)),
      fieldSelected_(!field_.empty()) {
  // The only button is the middle slot, so choosing it gives result 2.
  buttons_[1].caption = "OK";
  buttons_[1].visible = true;
  Layout();
}

RFormFrame TMessageForm::Frame() const {
  return {settings_.caption, settings_.captionText, settings_.x, settings_.y, settings_.alpha,
          settings_.transparentColor};
}

void TMessageForm::Layout() {
  const CBitmap32& background = settings_.background.Exists() ? settings_.background : BuiltInMessageBackground();
  const CBitmap32& button = settings_.buttonPictures[0].Exists() ? settings_.buttonPictures[0]
                                                                 : BuiltInMessageButtons()[0];
  // An explicit width wins; otherwise the background's width is used, clamped to 1..kMaxFormSide.
  width_ = std::clamp(settings_.width >= 1 ? settings_.width : background.Width(), 1, kMaxFormSide);
  const FontRaster* font = FormFontRaster(settings_.textFont);
  const int lineHeight = std::max(LineHeightOf(font), 1);
  // Lines past the largest form are never seen: they are not laid out.
  lines_ = WrapText(font, text_ + " ", width_ - 2 * kMargin, kMaxFormSide / lineHeight + 1);
  labelHeight_ = static_cast<int>(lines_.size()) * lineHeight;
  fieldHeight_ = LineHeightOf(FormFontRaster(settings_.inputFont)) + 2 * kFieldPadding;
  // Example: two 13-pixel lines, a 25-pixel button and no field give 26 + 25 + 48 = 99. The sum is
  // in 64 bits, so a huge label height cannot overflow before the clamp.
  const int64_t automatic =
      int64_t{labelHeight_} + button.Height() + kSpace + (hasField_ ? fieldHeight_ + kGap : 0);
  height_ = static_cast<int>(std::clamp<int64_t>(settings_.height >= 1 ? settings_.height : automatic, 1, kMaxFormSide));
  const int top = height_ - kButtonBottom - button.Height();
  // Left, centred and right slots: at width 320 with 80-pixel buttons they start at 24, 120 and
  // 216.
  const int lefts[] = {kMargin, (width_ - button.Width()) / 2, width_ - kMargin - button.Width()};
  for (int k = 0; k < 3; ++k) {
    TMyButton& b = buttons_[k];
    b.left = lefts[k];
    b.top = top;
    b.width = button.Width();
    b.height = button.Height();
  }
  // The field sits kGap above the button row; this top is computed even when there is no field.
  fieldTop_ = top - fieldHeight_ - kGap;
  dirty_ = true;
}

void TMessageForm::Close(int result) {
  // The first result wins; later events or answers change nothing.
  if (closed_) return;
  result_ = result;
  closed_ = true;
}

void TMessageForm::Take(const InputEvent& event) {
  if (closed_) return;
  switch (event.kind) {
    case InputKind::KeyDown: KeyDown(event.code); break;
    case InputKind::KeyUp:
      // Alt's state follows its own key events, so releasing Alt lets characters through again.
      if (event.code == kKeyAlt) altDown_ = false;
      break;
    case InputKind::Char: Typed(static_cast<unsigned char>(event.code)); break;
    case InputKind::MouseMove:
    case InputKind::MouseDown:
    case InputKind::MouseUp: Mouse(event); break;
    case InputKind::Close: Close(0); break;
    default: break;
  }
}

void TMessageForm::KeyDown(int key) {
  // Enter gives result 1 and Escape 0, whatever buttons are visible. With Alt held, the key code
  // is compared with a visible button's shortcut in upper case, so a letter key must carry its
  // uppercase character code to match.
  if (key == kKeyAlt) altDown_ = true;
  else if (key == kKeyEnter) Close(1);
  else if (key == kKeyEscape) Close(0);
  else if (altDown_)
    for (int k = 0; k < 3; ++k)
      if (buttons_[k].visible && ShortcutLetter(buttons_[k].caption) != '\0' &&
          Upper(ShortcutLetter(buttons_[k].caption)) == key)
        return Close(k + 1);
}

// Enter and Escape are keys, not characters; with Alt held a character is a key's.
void TMessageForm::Typed(unsigned char c) {
  if (c == kKeyEnter || c == kKeyEscape || altDown_) return;
  if (hasField_) {
    if (c == kKeyBackspace) {
      // Backspace on a selection clears all of it; otherwise it removes the last byte.
      if (fieldSelected_) field_.clear();
      else if (!field_.empty()) field_.pop_back();
    } else if (c >= 32) {
      if (fieldSelected_) field_.clear();
      field_ += static_cast<char>(c);
    } else {
      // Other control characters leave the field and its selection untouched.
      return;
    }
    fieldSelected_ = false;
    dirty_ = true;
    return;
  }
  // Without a field, space picks button 1, and a shortcut letter matches regardless of case.
  if (c == ' ') return Close(1);
  for (int k = 0; k < 3; ++k) {
    const char letter = ShortcutLetter(buttons_[k].caption);
    if (buttons_[k].visible && letter != '\0' && Upper(letter) == Upper(static_cast<char>(c))) return Close(k + 1);
  }
}

void TMessageForm::Mouse(const InputEvent& event) {
  if (event.kind == InputKind::MouseMove) {
    // Only moves update the position; presses and releases use the last known one.
    mouseX_ = event.x;
    mouseY_ = event.y;
  }
  const double x = mouseX_, y = mouseY_;
  for (int k = 0; k < 3; ++k) {
    TMyButton& b = buttons_[k];
    const bool over = b.Contains(x, y);
    // A press of button 1 marks a slot pressed only when the pointer is over it, and a release
    // unmarks it. Any other event keeps the slot's state.
    const bool pressed = event.kind == InputKind::MouseDown && event.code == 1 ? over
                         : event.kind == InputKind::MouseUp && event.code == 1 ? false
                                                                              : b.pressed;
    // A click closes the form only when both the press and the release fall on the same button;
    // releasing elsewhere just unpresses it.
    if (event.kind == InputKind::MouseUp && event.code == 1 && b.pressed && over) {
      b.pressed = false;
      return Close(k + 1);
    }
    // dirty_ rises only when hover or press state changes, so moving within a button does not mark
    // the form.
    if (over != b.mouseOver || pressed != b.pressed) dirty_ = true;
    b.mouseOver = over;
    b.pressed = pressed;
  }
}

void TMessageForm::Answer(std::string_view answer) {
  if (hasField_) {
    field_ = answer;
    // An input form takes the answer as its text and closes with the OK button's result, 2.
    return Close(2);
  }
  int number = -1;
  const auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), number);
  // A whole-string number from 0 to 3 is taken as the result: 0 always, and 1..3 only for a
  // visible button. Strings such as "2x" or "-1" fall through to caption matching.
  if (ec == std::errc() && end == answer.data() + answer.size() && number >= 0 && number <= 3 &&
      (number == 0 || buttons_[number - 1].visible))
    return Close(number);
  for (int k = 0; k < 3; ++k) {
    size_t underlined = 0;
    // Captions are compared as drawn, ignoring case, so "yes" matches "&Yes".
    if (buttons_[k].visible && SameIgnoringCase(DrawnCaption(buttons_[k].caption, underlined), answer))
      return Close(k + 1);
  }
  // An answer that matches nothing closes the form with 0.
  Close(0);
}

// For a button form the answer is the result number as text, such as "2".
std::string TMessageForm::AnswerText() const { return hasField_ ? field_ : std::to_string(result_); }

void TMessageForm::Draw() {
  image_ = settings_.background.Exists() ? settings_.background : BuiltInMessageBackground();
  // The background is copied into image_ and stretched there on each draw, so the source picture
  // is left unchanged.
  image_.Stretch(width_, height_);
  const FontRaster* font = FormFontRaster(settings_.textFont);
  const int lineHeight = LineHeightOf(font);
  const TextRect label{kMargin, kLabelTop, width_ - 2 * kMargin, labelHeight_};
  for (size_t i = 0; i < lines_.size(); ++i) {
    const int top = kLabelTop + static_cast<int>(i) * lineHeight;
    // Lines starting below the form are not drawn; lines partly inside are clipped by the label
    // rectangle.
    if (top >= height_) break;
    DrawTextLine(image_, font, label, kMargin, top, lines_[i], Device(settings_.textFont.color));
  }
  if (hasField_) DrawField();
  for (const TMyButton& b : buttons_)
    if (b.visible) DrawButton(b);
}

void TMessageForm::DrawButton(const TMyButton& b) {
  const auto& pictures = settings_.buttonPictures[0].Exists() ? settings_.buttonPictures : BuiltInMessageButtons();
  // Index 2 needs the pointer still over the pressed button; a button that is pressed but no
  // longer under the pointer shows the normal picture.
  const int index = b.pressed && b.mouseOver ? 2 : b.mouseOver ? 1 : 0;
  // A missing hover or pressed picture falls back to the normal one.
  CBitmap32 picture = pictures[index].Exists() ? pictures[index] : pictures[0];
  if (settings_.buttonTransparent) picture.MakeTransparentByCorner();
  BlendOver(image_, picture, b.left, b.top, 255);
  size_t underlined = 0;
  const std::string drawn = DrawnCaption(b.caption, underlined);
  const FontRaster* font = FormFontRaster(settings_.buttonFont);
  if (font == nullptr) return;
  const uint32_t color = Device(b.mouseOver ? settings_.mouseColor : settings_.buttonFont.color);
  const TextRect clip{b.left, b.top, b.width, b.height};
  // The caption is centred by its drawn width and by the font's line height.
  const int x = b.left + (b.width - font->TextWidth(drawn)) / 2;
  const int top = b.top + (b.height - font->LineHeight()) / 2;
  DrawTextLine(image_, font, clip, x, top, drawn, color);
  if (underlined == std::string::npos) return;
  const int ux = x + font->TextWidth(std::string_view(drawn).substr(0, underlined));
  const int uw = font->TextWidth(std::string_view(drawn).substr(underlined, 1));
  // The underline sits one pixel below the baseline, under the shortcut character. It is trimmed
  // to the button's width and skipped when that row lies outside the button.
  const int uy = top + font->Ascent() + 1;
  if (uy >= clip.top && uy < clip.top + clip.height)
    image_.FillRect(std::max(ux, clip.left), uy, std::min(ux + uw, clip.left + clip.width), uy + 1, color);
}

void TMessageForm::DrawField() {
  const int left = kMargin, right = width_ - kMargin;
  image_.FillRect(left, fieldTop_, right, fieldTop_ + fieldHeight_, Device(settings_.inputColor));
  const FontRaster* font = FormFontRaster(settings_.inputFont);
  if (font == nullptr) return;
  const TextRect clip{left + kFieldPadding, fieldTop_, right - left - 2 * kFieldPadding, fieldHeight_};
  // A long text shows its end, where the player types.
  size_t first = field_.size();
  // Walks back from the end, adding character widths until they pass the clip width less 2.
  // Example: with 6-pixel characters and a 20-pixel clip, three characters fit (18) and the fourth
  // (24) is cut, so the last three show.
  for (int w = 0; first > 0; --first) {
    w += font->TextWidth(std::string_view(field_).substr(first - 1, 1));
    if (w > clip.width - 2) break;
  }
  const std::string_view shown = std::string_view(field_).substr(first);
  const int width = font->TextWidth(shown);
  // A selection is shown as a highlight behind the whole visible text.
  if (fieldSelected_) image_.FillRect(clip.left, fieldTop_ + 2, clip.left + width, fieldTop_ + fieldHeight_ - 2, kSelectionColor);
  DrawTextLine(image_, font, clip, clip.left, fieldTop_ + kFieldPadding, shown, Device(settings_.inputFont.color));
  // Without a selection, a one-pixel caret is drawn one pixel after the end of the text.
  if (!fieldSelected_)
    image_.FillRect(clip.left + width + 1, fieldTop_ + 2, clip.left + width + 2, fieldTop_ + fieldHeight_ - 2,
                    Device(settings_.inputFont.color));
}
