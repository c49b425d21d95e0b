// Dialogs for tests: every message and question is recorded, questions and file choices are answered from
// fixed values.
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

  bool confirmAnswer = false;
  std::optional<std::string> chosenFile;

 private:
  std::vector<std::string>* messages_;
};
