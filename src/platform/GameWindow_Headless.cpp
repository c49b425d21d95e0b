#include <algorithm>

#include "platform/GameWindow.h"
#include "platform/InputScript.h"

namespace {

class HeadlessWindow final : public GameWindow {
 public:
  HeadlessWindow(InputScript* script, StepCounter stepsDone) : script_(script), stepsDone_(std::move(stepsDone)) {}

  void Show(bool visible) override { visible_ = visible; }
  bool Visible() const override { return visible_; }
  void SetCaption(std::string_view caption) override { caption_ = caption; }
  const std::string& Caption() const override { return caption_; }
  void SetClientSize(int width, int height) override { size_ = {std::max(width, 1), std::max(height, 1)}; }
  RClientSize ClientSize() const override { return size_; }
  void SetFullScreen(bool fullScreen) override { fullScreen_ = fullScreen; }
  bool FullScreen() const override { return fullScreen_; }
  void SetCursor(int shape) override { cursor_ = shape; }
  int Cursor() const override { return cursor_; }
  void PumpEvents(InputSink& sink) override {
    if (script_ != nullptr && stepsDone_) script_->Deliver(stepsDone_(), sink);
  }

 private:
  InputScript* script_;
  StepCounter stepsDone_;
  bool visible_ = false, fullScreen_ = false;
  std::string caption_;
  RClientSize size_ = kInitialClientSize;
  int cursor_ = kCursorDefault;
};

}  // namespace

std::unique_ptr<GameWindow> MakeHeadlessWindow(InputScript* script, StepCounter stepsDone) {
  return std::make_unique<HeadlessWindow>(script, std::move(stepsDone));
}
