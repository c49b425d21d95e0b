#include "script/Code_Error.h"

#include "platform/Dialogs.h"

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
