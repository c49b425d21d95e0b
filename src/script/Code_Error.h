// Error reporting: the recorder of compile and run-time errors, and the display of error messages.
#pragma once

#include <string>
#include <string_view>

class CCode;

// Records the first error of a compilation or code run, formatted with line and position of `code`'s text:
// does nothing while an error is pending, else sets the pending mark and formats the recorded message.
void RecordCodeError(const CCode* code, int position, std::string_view message);

// The pending-error mark: set by RecordCodeError, cleared at the start of every compilation phase and run.
bool CodeErrorPending();
void ClearCodeErrorPending();
// The last recorded message, with the prefixes callers add (script call chains).
const std::string& RecordedCodeError();
void SetRecordedCodeError(std::string message);

// Shows an error message (the error window; headless: standard error), sets error_last and error_occurred.
void ShowError(std::string_view message, bool fatal);
// Puts the heading of the running event in front of `message` and shows it.
void ShowRuntimeError(std::string_view message, bool fatal = false);

// The state behind the built-in variables error_last and error_occurred.
struct ErrorState {
  std::string last;
  bool occurred = false;
};
ErrorState& CurrentErrorState();
