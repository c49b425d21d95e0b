// The dialog interface: every message box, question and file choice the runner shows goes through it. On a
// desktop the answers come from real windows; headless, messages go to standard error as
// "[message] TEXT" and questions take their answers from the input script or their defaults.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A plain message box with an OK button. Text is 8-bit game text.
  virtual void ShowMessage(std::string_view text) = 0;
  // A Yes/No confirmation; true for Yes.
  virtual bool Confirm(std::string_view text) = 0;
  // Asks for a file to open; nothing when the user cancels.
  virtual std::optional<std::string> OpenFile(std::string_view title, std::string_view filter) = 0;
};

// The dialogs in use (set once at start-up by the runner; headless ones until then).
Dialogs& CurrentDialogs();
void SetDialogs(std::unique_ptr<Dialogs> dialogs);

// Messages on standard error, questions answered with their default (No).
std::unique_ptr<Dialogs> MakeHeadlessDialogs();
