#include "platform/Dialogs.h"

#include <cstdio>
#include <string>

#include "platform/ErrorForm.h"

namespace {

// Headless dialogs: messages go to standard error on one line, questions take their default answer.
class HeadlessDialogs final : public Dialogs {
 public:
  void ShowMessage(std::string_view text) override {
    std::string line = "[message] ";
    for (char c : text) {
      if (c == '\r') continue;
      if (c == '\n') line += "\\n";
      else line += c;
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
  }
  bool Confirm(std::string_view text) override {
    ShowMessage(text);
    return false;
  }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view,
                                      std::string_view) override {
    return std::nullopt;
  }
};

ErrorAnswerSource& AnswerSource() {
  static ErrorAnswerSource source;
  return source;
}

std::unique_ptr<Dialogs>& Current() {
  static std::unique_ptr<Dialogs> dialogs = std::make_unique<HeadlessDialogs>();
  return dialogs;
}

}  // namespace

ErrorChoice Dialogs::ErrorWindow(std::string_view message, bool canIgnore) {
  std::string line = "[error] ";
  bool first = true;
  for (const std::string& part : ErrorMessageLines(message)) {
    if (!first) line += "\\n";
    line += part;
    first = false;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);  // game text may hold zero bytes
  std::fflush(stderr);
  if (!canIgnore) return ErrorChoice::Abort;
  const ErrorAnswerSource& source = AnswerSource();
  return source ? source().value_or(ErrorChoice::Ignore) : ErrorChoice::Ignore;
}

void SetErrorAnswerSource(ErrorAnswerSource source) { AnswerSource() = std::move(source); }

std::unique_ptr<Dialogs> MakeHeadlessDialogs() { return std::make_unique<HeadlessDialogs>(); }

Dialogs& CurrentDialogs() { return *Current(); }

void SetDialogs(std::unique_ptr<Dialogs> dialogs) { Current() = std::move(dialogs); }
