// The null device's class, for devices that build on it (the recording device of the tests): it draws
// nothing, accepts every call, checks its arguments as a real device would and keeps what can be read back.
#pragma once

#include <array>

#include "platform/GraphicsDevice.h"

class NullDevice : public GraphicsDevice {
 public:
  NullDevice();

  RDeviceCaps Caps() const override;
  bool Reset(const RPresentParameters& parameters) override;
  const RPresentParameters& PresentParameters() const override { return parameters_; }

  bool BeginScene() override { return true; }
  bool EndScene() override { return true; }
  bool Present(const std::optional<RDeviceRect>&, const std::optional<RDeviceRect>&) override { return true; }
  void SetWaitVSync(bool wait) override { parameters_.waitVSync = wait; }

  // A state number outside the table (a cast from a number no state has) is ignored and reads as 0.
  void SetRenderState(RenderState state, uint32_t value) override;
  uint32_t GetRenderState(RenderState state) const override;
  void SetTextureStageState(TextureStageState state, uint32_t value) override;
  uint32_t GetTextureStageState(TextureStageState state) const override;
  void SetTransform(TransformState state, const RMatrix& matrix) override {
    transforms_[TransformSlotIndex(state)] = matrix;
  }
  const RMatrix& GetTransform(TransformState state) const override { return transforms_[TransformSlotIndex(state)]; }
  void SetViewport(const RViewport& viewport) override { viewport_ = viewport; }
  const RViewport& GetViewport() const override { return viewport_; }
  void Clear(uint32_t, uint32_t, float) override {}

  std::unique_ptr<DeviceTexture> CreateTexture(uint32_t width, uint32_t height, TextureFormat format,
                                               TextureUsage usage) override;
  void SetTexture(DeviceTexture* texture) override { texture_ = texture; }
  DeviceTexture* GetTexture() const override { return texture_; }
  bool SetRenderTarget(DeviceTexture* target) override;
  DeviceTexture* GetRenderTarget() const override { return renderTarget_; }

  void SetVertexShader(VertexFormat format) override { format_ = format; }
  VertexFormat GetVertexShader() const override { return format_; }
  bool DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, std::span<const std::byte> vertices,
                       uint32_t stride) override;

  bool CopyRects(DeviceTexture* source, const RDeviceRect& rect, DeviceTexture& destination, int32_t x,
                 int32_t y) override;
  bool ReadPixels(const DeviceTexture*, const RDeviceRect&, std::span<uint32_t>) override { return false; }

 private:
  uint32_t SourceWidth(const DeviceTexture* source) const;
  uint32_t SourceHeight(const DeviceTexture* source) const;

  RPresentParameters parameters_;
  std::array<uint32_t, kRenderStateSlots> renderStates_{};
  std::array<uint32_t, kTextureStageStateSlots> stageStates_{};
  std::array<RMatrix, 3> transforms_{kIdentityMatrix, kIdentityMatrix, kIdentityMatrix};
  RViewport viewport_{0, 0, 640, 480};
  DeviceTexture* texture_ = nullptr;
  DeviceTexture* renderTarget_ = nullptr;
  VertexFormat format_ = VertexFormat::PositionColor;
};
