// The loading window when there is no screen: nothing is shown and there are no messages to handle.
#include "platform/LoadWindow.h"

namespace {

class HeadlessLoadWindowView final : public LoadWindowView {
 public:
  void Show(const LoadFormState&) override {}
  void Update(const LoadFormState&) override {}
  void Hide() override {}
  void ScreenSize(int& width, int& height) const override {
    width = 1024;
    height = 768;
  }
};

}  // namespace

std::unique_ptr<LoadWindowView> MakeHeadlessLoadWindowView() { return std::make_unique<HeadlessLoadWindowView>(); }
