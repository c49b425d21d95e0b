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

// Shows an error message: the error window (when the game shows errors), the error log (when it logs them),
// error_last and error_occurred. A fatal error, or one the player aborts, ends the game with the room change
// request kRequestEndAfterError; from then on errors are neither shown nor logged, and once the player has
// been shown the error that ends the game, no dialog shows anything more for the rest of the run.
void ShowError(std::string_view message, bool fatal);
// Puts the heading of the running event (CurrentEventContext) in front of `message` and shows it.
void ShowRuntimeError(std::string_view message, bool fatal = false);
// Shows the recorded message as a non-fatal run-time error and clears the pending mark: for a failed call
// whose caller goes on (a function action, script_execute), so the error is neither lost nor hiding later
// ones. A repeated refusal of a runaway recursion that was already reported is not shown again.
void ShowRecordedError();

// The room change request that ends the game because of an error.
constexpr int kRequestEndAfterError = -400;
// The file errors are logged to, in the current directory.
constexpr const char* kErrorLogName = "game_errors.log";

// The display's state for one run. Resetting it to its defaults starts a new run: errors are shown again
// and the next logged error replaces the log.
struct ErrorState {
  std::string last;         // error_last
  bool occurred = false;    // error_occurred
  bool aborting = false;    // the game is being ended because of an error
  bool logStarted = false;  // the log was written (or tried) in this run, so later errors append
  bool unexpectedShown = false;  // the message of an unhandled failure was shown
  // The error that ends the game was shown to the player: no dialog shows anything more in this run.
  bool endShown = false;
};
ErrorState& CurrentErrorState();

// True once an error has ended the game: the runner then exits with its status for a fatal error.
bool GameAbortedByError();

// A failure that no part of the runner handled (an exception out of a step, of loading or of preparation):
// shows "Unexpected error occured when running the game." once, and ends the game as a fatal error does.
// Memory set aside at start so that the end of a game that ran out of memory can still show its message and
// clean up (the end allocates).
void KeepMemoryReserve();
// Memory ran out: the reserve is given back, "Out of memory: the game cannot go on." is shown once and the
// game ends as after a fatal error.
void ShowOutOfMemory();
void ShowUnexpectedError();
// The display went away under the game: "runner: WHAT: the game ends" on standard error (no window can show
// it any more), once, and the game ends as after a fatal error.
void EndForLostDisplay(std::string_view what);
