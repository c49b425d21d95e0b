// Dialogs for tests: every message, question and error is recorded; questions, file choices and error
// windows are answered from fixed values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dialogs.h"

class RecordingDialogs final : public Dialogs {
 public:
  explicit RecordingDialogs(std::vector<std::string>* messages) : messages_(messages) {}
  void ShowMessage(std::string_view text) override { messages_->emplace_back(text); }
  bool Confirm(std::string_view text) override {
    messages_->emplace_back(text);
    return confirmAnswer;
  }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view,
                                      std::string_view) override {
    return chosenFile;
  }

  // Errors are recorded like messages, without the heading of the running event that comes before them
  // (everything up to the first empty line) unless `keepHeadings` is set, so tests compare the message itself.
  ErrorChoice ErrorWindow(std::string_view text, bool canIgnore) override {
    const bool headed = !keepHeadings && (text.starts_with("ERROR in") || text.starts_with("FATAL ERROR in"));
    const size_t body = headed ? text.find("\r\n\r\n") : std::string_view::npos;
    messages_->emplace_back(body == std::string_view::npos ? text : text.substr(body + 4));
    return canIgnore ? errorAnswer : ErrorChoice::Abort;
  }

  bool keepHeadings = false;
  bool confirmAnswer = false;
  ErrorChoice errorAnswer = ErrorChoice::Ignore;
  std::optional<std::string> chosenFile;

 private:
  std::vector<std::string>* messages_;
};
