#include "platform/Dialogs.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/ModalForm.h"
#include "platform/RichText.h"
#include "platform/SplashWindow.h"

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

// The whole text as an integer in `base`; nothing when it is not one.
std::optional<int64_t> WholeNumber(std::string_view text, int base) {
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// An item's text as the menu shows it: without the "&" that marks its letter, letters in either case.
bool SameItem(std::string_view item, std::string_view answer) {
  std::string shown;
  for (size_t i = 0; i < item.size(); ++i) {
    if (item[i] == '&' && i + 1 < item.size()) ++i;
    shown += item[i];
  }
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return std::equal(shown.begin(), shown.end(), answer.begin(), answer.end(),
                    [&](char a, char b) { return upper(a) == upper(b); });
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
  bool ShowForm(ModalForm& form) override {
    ShowMessage(form.Text());
    const std::optional<std::string> answer = NextAnswer();
    if (answer) form.Answer(*answer);
    return answer.has_value();
  }
  std::optional<int> ShowMenu(int, int, const std::vector<std::string>& items) override {
    return MenuAnswer(items, NextAnswer());
  }
  std::optional<int32_t> ChooseColor(int32_t) override {
    const std::optional<std::string> answer = NextAnswer();
    if (!answer) return std::nullopt;
    const std::optional<int64_t> color =
        answer->starts_with('$') ? WholeNumber(std::string_view(*answer).substr(1), 16) : WholeNumber(*answer, 10);
    if (!color || *color < 0 || *color > 0xFFFFFF) return std::nullopt;
    return static_cast<int32_t>(*color);
  }
  std::optional<std::string> ChoosePath(const RPathChoice&) override { return NextAnswer(); }
  std::optional<std::string> TakeAnswer() override { return NextAnswer(); }
  ErrorChoice ErrorWindow(std::string_view message, bool canIgnore) override {
    WriteStandardErrorLine("[error] ", message);
    if (!canIgnore) return ErrorChoice::Abort;
    return NextAnswer() == "abort" ? ErrorChoice::Abort : ErrorChoice::Ignore;
  }

 private:
  std::optional<std::string> NextAnswer() const { return answers_ ? answers_() : std::nullopt; }

  DialogAnswerSource answers_;
};

// The dialogs of a run whose end the player was told of: nothing is shown, every default is taken.
class RunClosedDialogs final : public Dialogs {
 public:
  void ShowMessage(std::string_view) override {}
  void ShowFailure(std::string_view) override {}
  bool Confirm(std::string_view) override { return false; }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view,
                                      std::string_view) override {
    return std::nullopt;
  }
  ErrorChoice ErrorWindow(std::string_view, bool) override { return ErrorChoice::Abort; }
  void ShowInformation(const RRichText&, const RInformationView&) override {}
  // Shown and closed at once, so that the runner does not show it over the game window either.
  bool ShowForm(ModalForm& form) override {
    form.CloseByWindow();
    return true;
  }
};

DialogsClosedQuery closedQuery = nullptr;

}  // namespace

std::optional<int> MenuAnswer(const std::vector<std::string>& items, const std::optional<std::string>& answer) {
  if (!answer) return std::nullopt;
  int numbered = 0;
  for (const std::string& item : items) numbered += item == "-" ? 0 : 1;
  if (const std::optional<int64_t> n = WholeNumber(*answer, 10)) {
    if (*n >= 0 && *n < numbered) return static_cast<int>(*n);
  }
  int number = 0;
  for (const std::string& item : items) {
    if (item == "-") continue;
    if (SameItem(item, *answer)) return number;
    ++number;
  }
  return std::nullopt;
}

bool Dialogs::ShowForm(ModalForm&) { return false; }
std::optional<int> Dialogs::ShowMenu(int, int, const std::vector<std::string>&) { return std::nullopt; }
std::optional<int32_t> Dialogs::ChooseColor(int32_t) { return std::nullopt; }
std::optional<std::string> Dialogs::ChoosePath(const RPathChoice&) { return std::nullopt; }

void Dialogs::ShowInformation(const RRichText& text, const RInformationView&) {
  WriteStandardErrorLine("[info] ", text.PlainText());
}

std::unique_ptr<SplashWindow> Dialogs::OpenSplashWindow(const RSplashWindowSetup&) { return nullptr; }

std::unique_ptr<Dialogs> MakeHeadlessDialogs(DialogAnswerSource answers) {
  return std::make_unique<HeadlessDialogs>(std::move(answers));
}

void SetDialogsClosedQuery(DialogsClosedQuery query) { closedQuery = query; }
bool DialogsClosedForTheRun() { return closedQuery != nullptr && closedQuery(); }

Dialogs& ClosedDialogs() {
  static RunClosedDialogs closed;
  return closed;
}
