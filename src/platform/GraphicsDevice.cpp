#include "platform/GraphicsDevice.h"

namespace {

class NullDevice final : public GraphicsDevice {
 public:
  void BeginScene() override {}
  void EndSceneAndPresent() override {}
  void SetCaption(std::string_view caption) override { caption_ = caption; }
  const std::string& Caption() const override { return caption_; }

 private:
  std::string caption_;
};

std::unique_ptr<GraphicsDevice>& Current() {
  static std::unique_ptr<GraphicsDevice> device = MakeNullDevice();
  return device;
}

}  // namespace

GraphicsDevice& CurrentDevice() { return *Current(); }
void SetDevice(std::unique_ptr<GraphicsDevice> device) { Current() = std::move(device); }
std::unique_ptr<GraphicsDevice> MakeNullDevice() { return std::make_unique<NullDevice>(); }
