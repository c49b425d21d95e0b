#include "script/Code_Error.h"

#include <algorithm>

#include "platform/Dialogs.h"
#include "script/Code_Main.h"

namespace {

struct CodeErrorState {
  bool pending = false;
  std::string message;
};

CodeErrorState& CodeErrors() {
  static CodeErrorState state;
  return state;
}

}  // namespace

bool CodeErrorPending() { return CodeErrors().pending; }
void ClearCodeErrorPending() { CodeErrors().pending = false; }
const std::string& RecordedCodeError() { return CodeErrors().message; }
void SetRecordedCodeError(std::string message) { CodeErrors().message = std::move(message); }

void RecordCodeError(const CCode* code, int position, std::string_view message) {
  CodeErrorState& state = CodeErrors();
  if (state.pending) return;
  state.pending = true;
  state.message.clear();
  const std::string text = code != nullptr ? code->GetText() : std::string();
  const size_t length = text.size();
  // Clamped to the text: position 0 or one beyond the end point at the first or last character.
  const size_t end = std::min<size_t>(static_cast<size_t>(std::max(position, 1)), length);

  // A carriage return starts a new line; everything else, a line feed included, counts as a column.
  int line = 1;
  int column = 0;
  size_t lineStart = 0;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\r') {
      ++line;
      column = 0;
      if (i + 1 < end) lineStart = i + 1;
    } else {
      ++column;
    }
  }
  std::string& out = state.message;
  if (code != nullptr && code->kind() != CCode::kProgram) {
    out = "Error in expression:" + text + "\r position " + std::to_string(column) + ": ";
  } else {
    size_t lineEnd = text.find('\r', lineStart);
    if (lineEnd == std::string::npos) lineEnd = length;
    out = "Error in code at line " + std::to_string(line) + ":\r   " + text.substr(lineStart, lineEnd - lineStart) +
          "\r\rat position " + std::to_string(column) + ": ";
  }
  out += message;
}

ErrorState& CurrentErrorState() {
  static ErrorState state;
  return state;
}

void ShowError(std::string_view message, bool fatal) {
  (void)fatal;
  ErrorState& state = CurrentErrorState();
  state.last = std::string(message);
  state.occurred = true;
  CurrentDialogs().ShowMessage(message);
}

void ShowRuntimeError(std::string_view message, bool fatal) { ShowError(message, fatal); }
