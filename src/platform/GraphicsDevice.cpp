/*
 * Implements the GraphicsDevice base's state block together with the null device and the argument
 * checks that devices share. Each state setter compares the new value with the held RDeviceState.
 * Only on a real change does it call BeforeStateChange with that part, add the part to the changes
 * mask and then store the value, so a device sees the old state when told and learns later what
 * changed through TakeChanges. Reset and Present check their arguments before handing over to the
 * device's ResetBackBuffer and PresentBackBuffer. Present notifies observers only on the first
 * successful presentation after EndScene. The default state is built once from the tables below.
 */
#include "platform/GraphicsDevice.h"

#include <bit>
#include <utility>

#include "platform/GraphicsDevice_Null.h"

namespace {

constexpr uint32_t kTrue = 1, kFalse = 0;

template <class E>
constexpr uint32_t Value(E e) {
  // Gives an enum's numeric value, so the tables can store values of different enum types as
  // uint32_t.
  return static_cast<uint32_t>(e);
}

// The states of a new device, as the device's own defaults without a depth buffer.
constexpr std::pair<RenderState, uint32_t> kRenderStateDefaults[] = {
    {RenderState::ZEnable, kFalse},
    {RenderState::ShadeMode, Value(ShadeMode::Gouraud)},
    {RenderState::ZWriteEnable, kTrue},
    {RenderState::AlphaTestEnable, kFalse},
    {RenderState::SrcBlend, Value(BlendFactor::One)},
    {RenderState::DestBlend, Value(BlendFactor::Zero)},
    {RenderState::CullMode, Value(CullMode::CounterClockwise)},
    {RenderState::AlphaRef, 0},
    {RenderState::AlphaFunc, Value(CompareFunc::Always)},
    {RenderState::AlphaBlendEnable, kFalse},
    {RenderState::FogEnable, kFalse},
    {RenderState::FogColor, 0},
    {RenderState::FogTableMode, Value(FogMode::None)},
    {RenderState::FogStart, std::bit_cast<uint32_t>(0.0f)},
    {RenderState::FogEnd, std::bit_cast<uint32_t>(1.0f)},
    {RenderState::RangeFogEnable, kFalse},
    {RenderState::Lighting, kTrue},
    {RenderState::Ambient, 0},
    {RenderState::FogVertexMode, Value(FogMode::None)},
};

// Stage 0 by default modulates the texture colour with the current colour and takes alpha from the
// texture alone.
constexpr std::pair<TextureStageState, uint32_t> kTextureStageDefaults[] = {
    {TextureStageState::ColorOp, Value(TextureOp::Modulate)},
    {TextureStageState::ColorArg1, Value(TextureArg::Texture)},
    {TextureStageState::ColorArg2, Value(TextureArg::Current)},
    {TextureStageState::AlphaOp, Value(TextureOp::SelectArg1)},
    {TextureStageState::AlphaArg1, Value(TextureArg::Texture)},
    {TextureStageState::AlphaArg2, Value(TextureArg::Current)},
    {TextureStageState::AddressU, Value(TextureAddress::Wrap)},
    {TextureStageState::AddressV, Value(TextureAddress::Wrap)},
    {TextureStageState::MagFilter, Value(TextureFilter::Point)},
    {TextureStageState::MinFilter, Value(TextureFilter::Point)},
    {TextureStageState::MipFilter, Value(TextureFilter::None)},
};

// Starts from zero-filled arrays, so any slot the tables do not name reads 0, and each table entry
// is written at the index equal to its enum value.
RDeviceState MakeDefaultState() {
  RDeviceState state;
  for (const auto& [s, value] : kRenderStateDefaults) state.renderStates[static_cast<size_t>(s)] = value;
  for (const auto& [s, value] : kTextureStageDefaults) state.stageStates[static_cast<size_t>(s)] = value;
  // A new light is white, pointing along +z (D3D's light defaults besides the type it is set with).
  for (RLight& light : state.lights) light.diffuse = {1, 1, 1, 0};
  return state;
}

template <size_t N, typename State>
uint32_t Load(const std::array<uint32_t, N>& slots, State state) {
  // An index outside the array reads as 0 instead of being out of range, e.g. a RenderState cast
  // from 200 is not below 141 and so reads 0.
  return static_cast<size_t>(state) < N ? slots[static_cast<size_t>(state)] : 0;
}

// The null device's largest texture side; large enough for any texture a game makes, small enough that a
// texture of that size could be held in memory.
constexpr uint32_t kNullMaxTextureSide = 8192;

// Keeps only the texture's description and holds no pixels, so Update checks its arguments and
// discards the data.
class NullTexture final : public DeviceTexture {
 public:
  NullTexture(uint32_t width, uint32_t height, TextureFormat format, TextureUsage usage)
      : width_(width), height_(height), format_(format), usage_(usage) {}
  uint32_t Width() const override { return width_; }
  uint32_t Height() const override { return height_; }
  TextureFormat Format() const override { return format_; }
  TextureUsage Usage() const override { return usage_; }
  bool Update(const RDeviceRect& rect, std::span<const uint32_t> pixels) override {
    // `pixels.size()` counts 32-bit pixels, so a 4 x 3 rectangle needs exactly 12 of them.
    return PixelsFillRect(rect, width_, height_, pixels.size());
  }

 private:
  uint32_t width_, height_;
  TextureFormat format_;
  TextureUsage usage_;
};

}  // namespace

uint32_t RDeviceState::Render(RenderState state) const { return Load(renderStates, state); }
uint32_t RDeviceState::Stage(TextureStageState state) const { return Load(stageStates, state); }

const RDeviceState& DefaultDeviceState() {
  // A function-local static is built on first use, and C++ makes that one initialisation
  // thread-safe.
  static const RDeviceState defaults = MakeDefaultState();
  return defaults;
}

// ---- The base: the state block and its checks ----

bool GraphicsDevice::Reset(const RPresentParameters& parameters) {
  // Zero sides are rejected before the device is told anything, which matches ResetBackBuffer's
  // precondition.
  if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0) return false;
  // Announcing the target change first lets a device flush draws held for the old back buffer
  // before ResetBackBuffer replaces it.
  BeforeStateChange(kChangedTarget);
  if (!ResetBackBuffer(parameters)) return false;
  parameters_ = parameters;
  // A reset makes the back buffer the target again, unbinding any render-target texture.
  state_.target = nullptr;
  changes_ |= kChangedTarget;
  return true;
}

bool GraphicsDevice::EndScene() {
  sceneEnded_ = true;
  return true;
}

bool GraphicsDevice::Present(const std::optional<RDeviceRect>& source, const std::optional<RDeviceRect>& destination) {
  // An absent source means the whole back buffer, e.g. {0, 0, 640, 480} for the default
  // parameters.
  const RDeviceRect from = source.value_or(RDeviceRect{0, 0, static_cast<int32_t>(parameters_.backBufferWidth),
                                                       static_cast<int32_t>(parameters_.backBufferHeight)});
  if (!RectInside(from, parameters_.backBufferWidth, parameters_.backBufferHeight) ||
      !PresentBackBuffer(from, destination))
    return false;
  // The flag is cleared only after a successful presentation, so repaint presents notify no
  // observer, and a failed presentation leaves the next successful one to report the frame.
  if (std::exchange(sceneEnded_, false))
    for (const auto& observer : observers_) observer->FramePresented(*this, from);
  return true;
}

void GraphicsDevice::AddPresentObserver(std::unique_ptr<PresentObserver> observer) {
  observers_.push_back(std::move(observer));
}

// The device is told before the mask changes and before the caller stores the new value, so a
// device that holds draws can flush them under the old state.
void GraphicsDevice::Change(uint32_t change) {
  BeforeStateChange(change);
  changes_ |= change;
}

void GraphicsDevice::SetRenderState(RenderState state, uint32_t value) {
  const auto i = static_cast<size_t>(state);
  // A state number beyond the table is ignored, and storing an equal value marks nothing and
  // triggers no flush.
  if (i >= kRenderStateSlots || state_.renderStates[i] == value) return;
  Change(kChangedRenderStates);
  state_.renderStates[i] = value;
}

void GraphicsDevice::SetTextureStageState(TextureStageState state, uint32_t value) {
  const auto i = static_cast<size_t>(state);
  if (i >= kTextureStageStateSlots || state_.stageStates[i] == value) return;
  Change(kChangedStageStates);
  state_.stageStates[i] = value;
}

void GraphicsDevice::SetTransform(TransformState state, const RMatrix& matrix) {
  RMatrix& slot = state_.transforms[TransformSlotIndex(state)];
  if (slot == matrix) return;
  Change(kChangedTransforms);
  slot = matrix;
}

void GraphicsDevice::SetViewport(const RViewport& viewport) {
  if (viewport == state_.viewport) return;
  Change(kChangedViewport);
  state_.viewport = viewport;
}

bool GraphicsDevice::SetLight(uint32_t index, const RLight& light) {
  if (index >= kMaxLights) return false;
  // Setting an identical record succeeds without marking the lights changed.
  if (state_.lights[index] == light) return true;
  Change(kChangedLights);
  state_.lights[index] = light;
  return true;
}

bool GraphicsDevice::LightEnable(uint32_t index, bool enable) {
  if (index >= kMaxLights) return false;
  if (state_.LightEnabled(index) == enable) return true;
  Change(kChangedLights);
  // The check above guarantees the bit currently differs from `enable`, so flipping it with XOR
  // sets it to `enable`.
  state_.enabledLights ^= 1u << index;
  return true;
}

void GraphicsDevice::SetTexture(DeviceTexture* texture) {
  if (texture == state_.texture) return;
  Change(kChangedTexture);
  state_.texture = texture;
}

bool GraphicsDevice::SetRenderTarget(DeviceTexture* target) {
  // nullptr (the back buffer) is always accepted; a texture must have been created as a render
  // target and be accepted by CanTarget, and a rejected one leaves the current target unchanged.
  if (target != nullptr && (target->Usage() != TextureUsage::RenderTarget || !CanTarget(*target))) return false;
  if (target != state_.target) {
    Change(kChangedTarget);
    state_.target = target;
  }
  return true;
}

void GraphicsDevice::SetVertexShader(VertexFormat format) {
  if (format == state_.format) return;
  Change(kChangedFormat);
  state_.format = format;
}

void GraphicsDevice::SetState(const RDeviceState& state) {
  // Each part goes through its own setter, so only parts that really differ are announced and
  // marked; all slots are copied, including the unnamed ones between the enum values.
  for (size_t i = 0; i < kRenderStateSlots; ++i) SetRenderState(static_cast<RenderState>(i), state.renderStates[i]);
  for (size_t i = 0; i < kTextureStageStateSlots; ++i)
    SetTextureStageState(static_cast<TextureStageState>(i), state.stageStates[i]);
  for (const TransformState t : {TransformState::View, TransformState::Projection, TransformState::World})
    SetTransform(t, state.Transform(t));
  SetViewport(state.viewport);
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    SetLight(i, state.lights[i]);
    LightEnable(i, state.LightEnabled(i));
  }
  SetTexture(state.texture);
  // The result is ignored, so a target the device cannot draw into leaves the current target
  // bound.
  SetRenderTarget(state.target);
  SetVertexShader(state.format);
}

bool GraphicsDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount,
                                     std::span<const std::byte> vertices, uint32_t stride) {
  if (!DrawArgumentsValid(state_.format, type, primitiveCount, vertices.size(), stride)) return false;
  const uint32_t count = VertexCountFor(type, primitiveCount);
  // Only the bytes the count needs are passed on, e.g. a TriangleList of 2 primitives with stride
  // 16 needs 6 vertices, the first 96 bytes, even from a longer span.
  Draw(type, count, vertices.first(size_t{count} * stride), stride);
  return true;
}

// ---- The null device ----

RDeviceCaps NullDevice::Caps() const { return {kNullMaxTextureSide, kNullMaxTextureSide}; }

std::unique_ptr<DeviceTexture> NullDevice::CreateTexture(uint32_t width, uint32_t height, TextureFormat format,
                                                         TextureUsage usage) {
  // Sides of zero or above 8192 give nullptr, matching Caps.
  if (width == 0 || height == 0 || width > kNullMaxTextureSide || height > kNullMaxTextureSide) return nullptr;
  return std::make_unique<NullTexture>(width, height, format, usage);
}

bool NullDevice::CopyRects(DeviceTexture* source, const RDeviceRect& rect, DeviceTexture& destination, int32_t x,
                           int32_t y) {
  // A null source means the back buffer, whose size comes from the present parameters.
  const uint32_t width = source != nullptr ? source->Width() : PresentParameters().backBufferWidth;
  const uint32_t height = source != nullptr ? source->Height() : PresentParameters().backBufferHeight;
  return CopyInside(rect, width, height, destination, x, y);
}

std::unique_ptr<GraphicsDevice> MakeNullDevice() { return std::make_unique<NullDevice>(); }

// ---- Sizes and checks ----

uint32_t VertexCountFor(PrimitiveType type, uint32_t primitiveCount) {
  // Zero primitives must give zero vertices; without this, strips and fans would yield n + 2 = 2
  // vertices.
  if (primitiveCount == 0) return 0;
  // Working in 64 bits keeps 3 * n from wrapping for a large 32-bit count.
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
  // A value outside the three named formats yields stride 0.
  return 0;
}

bool RectInside(const RDeviceRect& rect, uint32_t width, uint32_t height) {
  // Both edges are checked non-negative and less than the far edges before the casts, so right and
  // bottom are positive when cast; e.g. {0, 0, 640, 480} fits a 640 x 480 image and a right of 641
  // does not.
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
  // `count` is 64-bit, so count * stride cannot wrap before it is compared with the byte size.
  return count > 0 && stride == VertexStride(format) && count * stride <= vertexBytes;
}

size_t TransformSlotIndex(TransformState state) {
  switch (state) {
    case TransformState::View: return 0;
    case TransformState::Projection: return 1;
    // World, and any value outside the three named transforms, maps to slot 2.
    case TransformState::World: break;
  }
  return 2;
}
