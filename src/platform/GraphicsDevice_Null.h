// The null device's class, for devices that build on it (the recording device of the tests): it draws
// nothing, accepts every call and checks its arguments as a real device would; its states are the base's.
#pragma once

#include "platform/GraphicsDevice.h"

class NullDevice : public GraphicsDevice {
 public:
  RDeviceCaps Caps() const override;
  void Clear(uint32_t, uint32_t, float) override {}
  std::unique_ptr<DeviceTexture> CreateTexture(uint32_t width, uint32_t height, TextureFormat format,
                                               TextureUsage usage) override;
  bool CopyRects(DeviceTexture* source, const RDeviceRect& rect, DeviceTexture& destination, int32_t x,
                 int32_t y) override;
  bool ReadPixels(const DeviceTexture*, const RDeviceRect&, std::span<uint32_t>) override { return false; }

 protected:
  bool ResetBackBuffer(const RPresentParameters&) override { return true; }
  bool PresentBackBuffer(const RDeviceRect&, const std::optional<RDeviceRect>&) override { return true; }
  void Draw(PrimitiveType, uint32_t, std::span<const std::byte>, uint32_t) override {}
  bool CanTarget(const DeviceTexture&) const override { return true; }
};
