#include "platform/GraphicsDevice.h"

#include <bit>
#include <utility>

#include "platform/GraphicsDevice_Null.h"

namespace {

constexpr uint32_t kTrue = 1, kFalse = 0;

// The states of a new device, as the device's own defaults without a depth buffer.
constexpr std::pair<RenderState, uint32_t> kRenderStateDefaults[] = {
    {RenderState::ZEnable, kFalse},
    {RenderState::ShadeMode, static_cast<uint32_t>(ShadeMode::Gouraud)},
    {RenderState::ZWriteEnable, kTrue},
    {RenderState::SrcBlend, static_cast<uint32_t>(BlendFactor::One)},
    {RenderState::DestBlend, static_cast<uint32_t>(BlendFactor::Zero)},
    {RenderState::CullMode, static_cast<uint32_t>(CullMode::CounterClockwise)},
    {RenderState::AlphaBlendEnable, kFalse},
    {RenderState::FogEnable, kFalse},
    {RenderState::FogColor, 0},
    {RenderState::FogTableMode, static_cast<uint32_t>(FogMode::None)},
    {RenderState::FogStart, std::bit_cast<uint32_t>(0.0f)},
    {RenderState::FogEnd, std::bit_cast<uint32_t>(1.0f)},
    {RenderState::RangeFogEnable, kFalse},
    {RenderState::Lighting, kTrue},
    {RenderState::Ambient, 0},
    {RenderState::FogVertexMode, static_cast<uint32_t>(FogMode::None)},
};

constexpr std::pair<TextureStageState, uint32_t> kTextureStageDefaults[] = {
    {TextureStageState::ColorOp, static_cast<uint32_t>(TextureOp::Modulate)},
    {TextureStageState::ColorArg1, static_cast<uint32_t>(TextureArg::Texture)},
    {TextureStageState::ColorArg2, static_cast<uint32_t>(TextureArg::Current)},
    {TextureStageState::AlphaOp, static_cast<uint32_t>(TextureOp::SelectArg1)},
    {TextureStageState::AlphaArg1, static_cast<uint32_t>(TextureArg::Texture)},
    {TextureStageState::AlphaArg2, static_cast<uint32_t>(TextureArg::Current)},
    {TextureStageState::AddressU, static_cast<uint32_t>(TextureAddress::Wrap)},
    {TextureStageState::AddressV, static_cast<uint32_t>(TextureAddress::Wrap)},
    {TextureStageState::MagFilter, static_cast<uint32_t>(TextureFilter::Point)},
    {TextureStageState::MinFilter, static_cast<uint32_t>(TextureFilter::Point)},
    {TextureStageState::MipFilter, static_cast<uint32_t>(TextureFilter::None)},
};

// The null device's largest texture side; large enough for any texture a game makes, small enough that a
// texture of that size could be held in memory.
constexpr uint32_t kNullMaxTextureSide = 8192;

template <size_t N, typename State>
void Store(std::array<uint32_t, N>& slots, State state, uint32_t value) {
  if (static_cast<size_t>(state) < N) slots[static_cast<size_t>(state)] = value;
}
template <size_t N, typename State>
uint32_t Load(const std::array<uint32_t, N>& slots, State state) {
  return static_cast<size_t>(state) < N ? slots[static_cast<size_t>(state)] : 0;
}

class NullTexture final : public DeviceTexture {
 public:
  NullTexture(uint32_t width, uint32_t height, TextureFormat format, TextureUsage usage)
      : width_(width), height_(height), format_(format), usage_(usage) {}
  uint32_t Width() const override { return width_; }
  uint32_t Height() const override { return height_; }
  TextureFormat Format() const override { return format_; }
  TextureUsage Usage() const override { return usage_; }
  bool Update(const RDeviceRect& rect, std::span<const uint32_t> pixels) override {
    return PixelsFillRect(rect, width_, height_, pixels.size());
  }

 private:
  uint32_t width_, height_;
  TextureFormat format_;
  TextureUsage usage_;
};

}  // namespace

NullDevice::NullDevice() {
  for (const auto& [state, value] : kRenderStateDefaults) Store(renderStates_, state, value);
  for (const auto& [state, value] : kTextureStageDefaults) Store(stageStates_, state, value);
}

RDeviceCaps NullDevice::Caps() const { return {kNullMaxTextureSide, kNullMaxTextureSide}; }

bool NullDevice::Reset(const RPresentParameters& parameters) {
  if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0) return false;
  parameters_ = parameters;
  renderTarget_ = nullptr;
  return true;
}

void NullDevice::SetRenderState(RenderState state, uint32_t value) { Store(renderStates_, state, value); }
uint32_t NullDevice::GetRenderState(RenderState state) const { return Load(renderStates_, state); }
void NullDevice::SetTextureStageState(TextureStageState state, uint32_t value) { Store(stageStates_, state, value); }
uint32_t NullDevice::GetTextureStageState(TextureStageState state) const { return Load(stageStates_, state); }

std::unique_ptr<DeviceTexture> NullDevice::CreateTexture(uint32_t width, uint32_t height, TextureFormat format,
                                                         TextureUsage usage) {
  if (width == 0 || height == 0 || width > kNullMaxTextureSide || height > kNullMaxTextureSide) return nullptr;
  return std::make_unique<NullTexture>(width, height, format, usage);
}

bool NullDevice::SetRenderTarget(DeviceTexture* target) {
  if (target != nullptr && target->Usage() != TextureUsage::RenderTarget) return false;
  renderTarget_ = target;
  return true;
}

bool NullDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, std::span<const std::byte> vertices,
                                 uint32_t stride) {
  return DrawArgumentsValid(format_, type, primitiveCount, vertices.size(), stride);
}

bool NullDevice::CopyRects(DeviceTexture* source, const RDeviceRect& rect, DeviceTexture& destination, int32_t x,
                           int32_t y) {
  return CopyInside(rect, SourceWidth(source), SourceHeight(source), destination, x, y);
}

uint32_t NullDevice::SourceWidth(const DeviceTexture* source) const {
  return source != nullptr ? source->Width() : parameters_.backBufferWidth;
}

uint32_t NullDevice::SourceHeight(const DeviceTexture* source) const {
  return source != nullptr ? source->Height() : parameters_.backBufferHeight;
}

uint32_t VertexCountFor(PrimitiveType type, uint32_t primitiveCount) {
  if (primitiveCount == 0) return 0;
  const uint64_t n = primitiveCount;
  uint64_t count = 0;
  switch (type) {
    case PrimitiveType::PointList: count = n; break;
    case PrimitiveType::LineList: count = 2 * n; break;
    case PrimitiveType::LineStrip: count = n + 1; break;
    case PrimitiveType::TriangleList: count = 3 * n; break;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: count = n + 2; break;
  }
  // A count no buffer in memory could hold draws nothing.
  return count <= UINT32_MAX / 64 ? static_cast<uint32_t>(count) : 0;
}

uint32_t VertexStride(VertexFormat format) {
  switch (format) {
    case VertexFormat::PositionColor: return sizeof(RVertexColor);
    case VertexFormat::PositionColorTexture: return sizeof(RVertexColorTexture);
    case VertexFormat::PositionNormalColorTexture: return sizeof(RVertexNormalColorTexture);
  }
  return 0;
}

std::unique_ptr<GraphicsDevice> MakeNullDevice() { return std::make_unique<NullDevice>(); }

bool RectInside(const RDeviceRect& rect, uint32_t width, uint32_t height) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         static_cast<uint32_t>(rect.right) <= width && static_cast<uint32_t>(rect.bottom) <= height;
}

bool PixelsFillRect(const RDeviceRect& rect, uint32_t width, uint32_t height, size_t pixelCount) {
  return RectInside(rect, width, height) &&
         pixelCount == static_cast<size_t>(rect.Width()) * static_cast<size_t>(rect.Height());
}

bool CopyInside(const RDeviceRect& rect, uint32_t sourceWidth, uint32_t sourceHeight,
                const DeviceTexture& destination, int32_t x, int32_t y) {
  if (!RectInside(rect, sourceWidth, sourceHeight)) return false;
  // In 64 bits: a position near the end of the integer range must fail, not wrap around.
  const int64_t right = int64_t{x} + rect.Width(), bottom = int64_t{y} + rect.Height();
  return x >= 0 && y >= 0 && right <= destination.Width() && bottom <= destination.Height();
}

bool DrawArgumentsValid(VertexFormat format, PrimitiveType type, uint32_t primitiveCount, size_t vertexBytes,
                        uint32_t stride) {
  const uint64_t count = VertexCountFor(type, primitiveCount);
  return count > 0 && stride == VertexStride(format) && count * stride <= vertexBytes;
}

std::span<const std::pair<RenderState, uint32_t>> RenderStateDefaults() { return kRenderStateDefaults; }
std::span<const std::pair<TextureStageState, uint32_t>> TextureStageDefaults() { return kTextureStageDefaults; }

size_t TransformSlotIndex(TransformState state) {
  switch (state) {
    case TransformState::View: return 0;
    case TransformState::Projection: return 1;
    case TransformState::World: break;
  }
  return 2;
}
