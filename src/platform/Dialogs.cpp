#include "platform/Dialogs.h"

#include <cstdio>
#include <string>

#include "platform/RichText.h"

namespace {

// Writes `prefix` and `text` to standard error as one line: every line break of the text (CR LF, CR or LF)
// shows as \n. The whole text is written, zero bytes included.
void WriteStandardErrorLine(std::string_view prefix, std::string_view text) {
  std::string line(prefix);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      line += "\\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// Headless dialogs: messages go to standard error on one line, questions take the scripted answer or their
// default.
class HeadlessDialogs final : public Dialogs {
 public:
  explicit HeadlessDialogs(DialogAnswerSource answers) : answers_(std::move(answers)) {}
  void ShowMessage(std::string_view text) override { WriteStandardErrorLine("[message] ", text); }
  void ShowFailure(std::string_view text) override { WriteStandardErrorLine("[error] ", text); }
  bool Confirm(std::string_view text) override {
    ShowMessage(text);
    return NextAnswer() == "yes";
  }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view,
                                      std::string_view) override {
    return NextAnswer();
  }
  ErrorChoice ErrorWindow(std::string_view message, bool canIgnore) override {
    WriteStandardErrorLine("[error] ", message);
    if (!canIgnore) return ErrorChoice::Abort;
    return NextAnswer() == "abort" ? ErrorChoice::Abort : ErrorChoice::Ignore;
  }

 private:
  std::optional<std::string> NextAnswer() const { return answers_ ? answers_() : std::nullopt; }

  DialogAnswerSource answers_;
};

}  // namespace

void Dialogs::ShowInformation(const RRichText& text, const RInformationView&) {
  WriteStandardErrorLine("[info] ", text.PlainText());
}

std::unique_ptr<Dialogs> MakeHeadlessDialogs(DialogAnswerSource answers) {
  return std::make_unique<HeadlessDialogs>(std::move(answers));
}
