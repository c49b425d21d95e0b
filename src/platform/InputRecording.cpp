#include "platform/InputRecording.h"

#include <charconv>
#include <string>

namespace {

// A coordinate in its shortest form that reads back as the same double.
std::string Number(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : "0";
}

class RecordingDialogs final : public Dialogs {
 public:
  RecordingDialogs(std::unique_ptr<Dialogs> dialogs, InputRecorder& recorder)
      : dialogs_(std::move(dialogs)), recorder_(recorder) {}
  void ShowMessage(std::string_view text) override { dialogs_->ShowMessage(text); }
  bool Confirm(std::string_view text) override {
    const bool yes = dialogs_->Confirm(text);
    recorder_.Write(yes ? "answer yes" : "answer no");
    return yes;
  }
  std::optional<std::string> OpenFile(std::string_view title, std::string_view filter,
                                      std::string_view defaultExtension, std::string_view defaultName) override {
    std::optional<std::string> file = dialogs_->OpenFile(title, filter, defaultExtension, defaultName);
    if (file && !file->empty()) recorder_.Write("answer " + *file);
    return file;
  }
  // Without Ignore on offer the window asks nothing: there is no answer to replay.
  ErrorChoice ErrorWindow(std::string_view message, bool canIgnore) override {
    const ErrorChoice choice = dialogs_->ErrorWindow(message, canIgnore);
    if (canIgnore) recorder_.Write(choice == ErrorChoice::Abort ? "answer abort" : "answer ignore");
    return choice;
  }

 private:
  std::unique_ptr<Dialogs> dialogs_;
  InputRecorder& recorder_;
};

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::Create(const std::string& path, StepCounter stepsDone) {
  InputRecorder::File file(std::fopen(path.c_str(), "wb"));
  if (file == nullptr) return nullptr;
  std::fputs("# a session recorded by the runner: play it again with --input and the same --seed\n", file.get());
  std::fflush(file.get());
  return std::make_unique<InputRecorder>(std::move(file), std::move(stepsDone));
}

void InputRecorder::Write(std::string_view event) {
  const std::string line = std::to_string(stepsDone_ ? stepsDone_() : 0) + " " + std::string(event) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fflush(file_.get());
}

void InputRecorder::SeeJoystick(int index, const std::optional<RJoystickReport>& report) {
  std::optional<RJoystickReport>& seen = joysticks_[index];
  const std::string j = std::to_string(index + 1) + " ";
  if (!report) {
    if (seen) Write("joystick-unplug " + std::to_string(index + 1));
    seen.reset();
    return;
  }
  if (!seen || seen->axes != report->axes || seen->buttons != report->buttons || seen->hasPov != report->hasPov ||
      seen->name != report->name) {
    std::string plug = "joystick-plug " + j + std::to_string(report->axes) + " " + std::to_string(report->buttons) +
                       (report->hasPov ? " 1" : " 0");
    if (!report->name.empty()) plug += " " + report->name;
    Write(plug);
    seen = RJoystickReport{.name = report->name, .axes = report->axes, .buttons = report->buttons,
                           .hasPov = report->hasPov};
    seen->position.fill(32768);
  }
  for (int axis = 0; axis < kJoystickAxisCount; ++axis)
    if (seen->position[axis] != report->position[axis])
      Write("joystick-axis " + j + std::to_string(axis + 1) + " " + std::to_string(report->position[axis]));
  if (seen->pov != report->pov)
    Write("joystick-pov " + j + (report->pov == kPovCentred ? std::string("centred") : std::to_string(report->pov)));
  for (int button = 0; button < kJoystickButtonLimit; ++button) {
    const uint32_t bit = 1u << button;
    if ((seen->buttonsDown ^ report->buttonsDown) & bit)
      Write(std::string(report->buttonsDown & bit ? "joystick-button-down " : "joystick-button-up ") + j +
            std::to_string(button + 1));
  }
  seen = report;
}

void RecordingInputSink::KeyDown(int key) {
  recorder_.Write("key-down " + std::to_string(key));
  typedByKey_ = TypedByKey(key);
  target_.KeyDown(key);
}

void RecordingInputSink::KeyUp(int key) {
  typedByKey_.reset();
  recorder_.Write("key-up " + std::to_string(key));
  target_.KeyUp(key);
}

// Printable characters as themselves; the blank, control characters and the upper half by their code.
void RecordingInputSink::CharTyped(unsigned char c) {
  if (typedByKey_ != c) {
    if (c > ' ' && c < 127) recorder_.Write(std::string("char ") + static_cast<char>(c));
    else recorder_.Write("char-code " + std::to_string(c));
  }
  typedByKey_.reset();
  target_.CharTyped(c);
}

void RecordingInputSink::MouseMove(double x, double y) {
  typedByKey_.reset();
  recorder_.Write("mouse-move " + Number(x) + " " + Number(y));
  target_.MouseMove(x, y);
}

void RecordingInputSink::MouseDown(int button) {
  typedByKey_.reset();
  recorder_.Write("mouse-down " + std::to_string(button));
  target_.MouseDown(button);
}

void RecordingInputSink::MouseUp(int button) {
  typedByKey_.reset();
  recorder_.Write("mouse-up " + std::to_string(button));
  target_.MouseUp(button);
}

void RecordingInputSink::Wheel(bool up) {
  typedByKey_.reset();
  recorder_.Write(up ? "wheel up" : "wheel down");
  target_.Wheel(up);
}

void RecordingInputSink::CloseRequest() {
  typedByKey_.reset();
  recorder_.Write("close");
  target_.CloseRequest();
}

std::unique_ptr<Dialogs> MakeRecordingDialogs(std::unique_ptr<Dialogs> dialogs, InputRecorder& recorder) {
  return std::make_unique<RecordingDialogs>(std::move(dialogs), recorder);
}
