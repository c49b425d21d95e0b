/*
 * Splits error messages into the lines of the error window's text box and joins those lines back
 * into one text for the clipboard.
 */
#include "platform/ErrorForm.h"

std::vector<std::string> ErrorMessageLines(std::string_view message) {
  // Starts with one empty line, so an empty message still adds one line, and "a\rb" gives "a" and
  // "b".
  std::vector<std::string> lines(1);
  for (char c : message) {
    if (c == '\r') lines.emplace_back();
    else if (c != '\n') lines.back() += c;
  }
  return lines;
}

void TErrorForm::Append(std::string_view message) {
  lines_.emplace_back();
  lines_.emplace_back(43, '_');
  for (std::string& line : ErrorMessageLines(message)) lines_.push_back(std::move(line));
}

std::string TErrorForm::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line + '\n';
  return text;
}
