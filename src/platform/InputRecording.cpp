#include "platform/InputRecording.h"

#include <string>

#include "platform/ModalForm.h"

namespace {

class RecordingDialogs final : public Dialogs {
 public:
  RecordingDialogs(std::unique_ptr<Dialogs> dialogs, InputRecorder& recorder)
      : dialogs_(std::move(dialogs)), recorder_(recorder) {}
  void ShowMessage(std::string_view text) override { dialogs_->ShowMessage(text); }
  void ShowFailure(std::string_view text) override { dialogs_->ShowFailure(text); }
  bool Confirm(std::string_view text) override {
    const bool yes = dialogs_->Confirm(text);
    recorder_.Write(InputEvent::Answer(yes ? "yes" : "no"));
    return yes;
  }
  std::optional<std::string> OpenFile(std::string_view title, std::string_view filter,
                                      std::string_view defaultExtension, std::string_view defaultName) override {
    std::optional<std::string> file = dialogs_->OpenFile(title, filter, defaultExtension, defaultName);
    if (file && !file->empty()) recorder_.Write(InputEvent::Answer(*file));
    return file;
  }
  bool ShowForm(ModalForm& form) override {
    const bool shown = dialogs_->ShowForm(form);
    if (shown) recorder_.Write(InputEvent::Answer(form.AnswerText()));
    return shown;
  }
  std::optional<int> ShowMenu(int x, int y, const std::vector<std::string>& items) override {
    const std::optional<int> item = dialogs_->ShowMenu(x, y, items);
    // A cancelled choice is written as one no item has, so that the next answer stays the next dialog's.
    recorder_.Write(InputEvent::Answer(std::to_string(item.value_or(-1))));
    return item;
  }
  std::optional<int32_t> ChooseColor(int32_t start) override {
    const std::optional<int32_t> color = dialogs_->ChooseColor(start);
    recorder_.Write(InputEvent::Answer(std::to_string(color.value_or(-1))));
    return color;
  }
  std::optional<std::string> ChoosePath(const RPathChoice& choice) override {
    std::optional<std::string> path = dialogs_->ChoosePath(choice);
    if (path && !path->empty()) recorder_.Write(InputEvent::Answer(*path));
    return path;
  }
  std::optional<std::string> TakeAnswer() override { return dialogs_->TakeAnswer(); }
  void ShowInformation(const RRichText& text, const RInformationView& view) override {
    dialogs_->ShowInformation(text, view);
  }
  void ServiceWindows() override { dialogs_->ServiceWindows(); }
  // Without Ignore on offer the window asks nothing: there is no answer to replay.
  ErrorChoice ErrorWindow(std::string_view message, bool canIgnore) override {
    const ErrorChoice choice = dialogs_->ErrorWindow(message, canIgnore);
    if (canIgnore) recorder_.Write(InputEvent::Answer(choice == ErrorChoice::Abort ? "abort" : "ignore"));
    return choice;
  }

 private:
  std::unique_ptr<Dialogs> dialogs_;
  InputRecorder& recorder_;
};

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::Create(const std::string& path, InputClock where) {
  InputRecorder::File file(std::fopen(path.c_str(), "wb"));
  if (file == nullptr) return nullptr;
  std::fputs("# a session recorded by the runner: play it again with --input and the same --seed\n", file.get());
  std::fflush(file.get());
  return std::make_unique<InputRecorder>(std::move(file), std::move(where));
}

// An event no line can hold leaves a comment in its place, so that the recording says what it lacks.
void InputRecorder::Write(const InputEvent& event) {
  const std::optional<std::string> written = FormatInputEvent(event);
  const RInputPosition at = where_ ? where_() : RInputPosition{0, 1};
  // The first point of a step, the one a plain step names, is written plainly.
  const std::string step = std::to_string(at.step) + (at.point == 1 ? "" : ":" + std::to_string(at.point));
  const std::string line = written ? step + " " + *written + "\n"
                                   : "# at step " + step + ": an event whose text cannot be one line is not recorded\n";
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fflush(file_.get());
}

void InputRecorder::SeeJoystick(int index, const std::optional<RJoystickReport>& report) {
  for (const InputEvent& change : JoystickChanges(index, joysticks_[index], report)) Write(change);
  joysticks_[index] = report;
}

// A key-down line types its control character again when played: the character that follows it is not
// written.
void RecordingInputSink::Take(const InputEvent& event) {
  const bool typedAgain = event.kind == InputKind::Char && typedByKey_ == event.code;
  if (!typedAgain) recorder_.Write(event);
  typedByKey_ = event.kind == InputKind::KeyDown ? TypedByKey(event.code) : std::nullopt;
  target_.Take(event);
}

std::unique_ptr<Dialogs> MakeRecordingDialogs(std::unique_ptr<Dialogs> dialogs, InputRecorder& recorder) {
  return std::make_unique<RecordingDialogs>(std::move(dialogs), recorder);
}
