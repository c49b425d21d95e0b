#include "script/Code_Error.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/Platform.h"
#include "script/Code_Main.h"
#include "script/Code_Nesting.h"
#include "script/Event_Name.h"
#include "script/Script_Host.h"
#include "base/Option_Main.h"
#include "base/Support_Reset.h"

namespace {

struct CodeErrorState {
  bool pending = false;
  std::string message;
};

CodeErrorState& CodeErrors() {
  static CRunnerState<CodeErrorState> state;
  return *state;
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
  static CRunnerState<ErrorState> state;
  return *state;
}

bool GameAbortedByError() { return CurrentErrorState().aborting; }

namespace {

// The dialogs close for the rest of a run once its error state says the player was shown its end; a new
// run's state opens them again.
const bool kDialogsClosedQueryInstalled =
    (SetDialogsClosedQuery([] { return CurrentErrorState().endShown; }), true);

// The first write of a run replaces the log, later writes append. A log that cannot be written is
// skipped without a word; the run still counts as having started it.
void LogError(std::string_view message, ErrorState& state) {
  const bool replace = !state.logStarted;
  state.logStarted = true;
  std::FILE* file = std::fopen(kErrorLogName, replace ? "wb" : "ab");
  if (file == nullptr) return;
  // The message, its line end and two empty lines, with the line ends of the game's own platform.
  std::fwrite(message.data(), 1, message.size(), file);
  std::fputs("\r\n\r\n\r\n", file);
  std::fclose(file);
}

// "ERROR in", the action number and the event with its object (or the moment with its time line), ending
// in a colon and an empty line.
std::string RuntimeErrorHeading(bool fatal) {
  const REventContext& event = CurrentEventContext();
  std::string heading = fatal ? "FATAL ERROR in\r\n" : "ERROR in\r\n";
  heading += "action number " + std::to_string(event.action + 1) + "\r\n";
  if (event.type == kTimeLineEventType) {
    heading += "at time step " + std::to_string(event.number) + "\r\nof time line " +
               ResourceName(NamedResource::TimeLine, event.object);
  } else {
    heading += "of " + EventName(event.type, event.number) + "\r\nfor object " +
               ResourceName(NamedResource::Object, event.object);
  }
  return heading + ":\r\n\r\n";
}

}  // namespace

void ShowError(std::string_view message, bool fatal) {
  ErrorState& state = CurrentErrorState();
  if (state.aborting) return;
  const RGameSettings& settings = GameSettings();
  if (settings.AbortOnErrors) fatal = true;
  if (settings.ShowErrors && Platform().Dialogs().ErrorWindow(message, !fatal) != ErrorChoice::Ignore) fatal = true;
  ScriptHost().ClearInput();
  if (settings.LogErrors) LogError(message, state);
  state.last = std::string(message);
  state.occurred = true;
  if (!fatal) return;
  state.aborting = true;
  // The player answered the window that said the game ends: what runs on until the end (the loading
  // sequence's own failure, the game's end events, the clean-up) shows them no further box.
  state.endShown = settings.ShowErrors;
  ScriptHost().RequestRoomChange(kRequestEndAfterError);
}

namespace {

constexpr size_t kMemoryReserve = size_t{32} << 20;

std::unique_ptr<char[]>& MemoryReserve() {
  static std::unique_ptr<char[]> reserve;
  return reserve;
}

}  // namespace

void KeepMemoryReserve() {
  if (!MemoryReserve()) MemoryReserve() = std::make_unique_for_overwrite<char[]>(kMemoryReserve);
}

void ShowOutOfMemory() {
  MemoryReserve().reset();
  ErrorState& state = CurrentErrorState();
  if (!state.unexpectedShown) Platform().Dialogs().ShowMessage("Out of memory: the game cannot go on.");
  state.unexpectedShown = true;
  state.aborting = true;
  ScriptHost().RequestRoomChange(kRequestEndAfterError);
}

void ShowUnexpectedError() {
  ErrorState& state = CurrentErrorState();
  if (!state.unexpectedShown) Platform().Dialogs().ShowMessage("Unexpected error occured when running the game.");
  state.unexpectedShown = true;
  state.aborting = true;
  ScriptHost().RequestRoomChange(kRequestEndAfterError);
}

void EndForLostDisplay(std::string_view what) {
  ErrorState& state = CurrentErrorState();
  if (state.aborting) return;
  std::fprintf(stderr, "runner: %.*s: the game ends\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  state.aborting = true;
  ScriptHost().RequestRoomChange(kRequestEndAfterError);
}

void ShowRuntimeError(std::string_view message, bool fatal) {
  ShowError(RuntimeErrorHeading(fatal) + std::string(message), fatal);
}

void ShowRecordedError() {
  if (!RepeatedRecursionRefusal(RecordedCodeError())) ShowRuntimeError(RecordedCodeError(), false);
  ClearCodeErrorPending();
}
