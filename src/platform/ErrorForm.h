// The error window: every error message shown during the run, kept in its text box until the player clears
// it, with Abort, Ignore, Copy and Clear buttons. The text box's content is kept apart from the drawing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"

class UiWindow;

// The lines a message takes in the text box: split at carriage returns, line feeds dropped.
std::vector<std::string> ErrorMessageLines(std::string_view message);

// The content of the error window's text box, in 8-bit game text.
class TErrorForm {
 public:
  // Adds a message under a separator: an empty line, a line of 43 underscores, then the message's lines.
  void Append(std::string_view message);
  const std::vector<std::string>& Lines() const { return lines_; }
  // The whole text, each line ended by a line feed: what the Copy button puts on the clipboard.
  std::string Text() const;
  // The Clear button: empties the text box.
  void ClearBtnClick() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
};

// The desktop window that shows a TErrorForm: caption "Error Messages", client area 499 x 361, a fixed
// border; nullptr where no desktop window can be made.
std::unique_ptr<UiWindow> CreateErrorFormWindow();
// Shows the form modally in `window`, scrolled to its end, until a button ends it; closing the window is
// Abort. The Ignore button shows only when `canIgnore`.
ErrorChoice RunErrorForm(UiWindow& window, TErrorForm& form, bool canIgnore);
