#include "graphics/Graphics_D3D.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/Graphics_D3DX8.h"
#include "platform/Platform.h"
#include "script/Script_Host.h"
#include "base/Support_Reset.h"

namespace {

constexpr char kSurfacesFailed[] =
    "Failed to initialize drawing surfaces. Please check that your graphics card meets the minimum "
    "requirements and that your drivers are up-to-date. If your graphics card has little memory, try switching "
    "your computer to a lower resolution.";

// The 2D camera's eye distance and the depth range it shows.
constexpr float kEyeDistance = 16000, kNearPlane = 1, kFarPlane = 32000;

// The game's side of the device: whether it was made, the used area and the depth of 2D vertices.
struct RGameDevice {
  bool exists = false;
  int32_t usedWidth = 640, usedHeight = 480;
  double depth = 0;
};

RGameDevice& State() {
  static CRunnerState<RGameDevice> state;
  return *state;
}

GraphicsDevice& Device() { return Platform().Device(); }

// The listeners are the program's, not the run's: they stay through a reset of the run.
std::vector<DeviceListener>& Listeners() {
  static std::vector<DeviceListener> listeners;
  return listeners;
}

void Tell(DeviceEvent event) {
  for (const DeviceListener listener : Listeners()) listener(event);
}

uint32_t Flag(bool on) { return on ? 1 : 0; }
template <class E>
uint32_t Value(E e) {
  return static_cast<uint32_t>(e);
}

RPresentParameters PresentParametersForScreen() {
  int32_t width = 0, height = 0;
  DeviceScreenSize(width, height);
  RPresentParameters parameters;
  parameters.backBufferWidth = static_cast<uint32_t>(width);
  parameters.backBufferHeight = static_cast<uint32_t>(height);
  parameters.depthBuffer = RenderFlags().mode3D;
  parameters.waitVSync = RenderFlags().vsync;
  return parameters;
}

// Black over the whole back buffer, the depth buffer too when there is one; the viewport is then the whole
// back buffer, as after a reset.
void ClearToBlack() {
  GraphicsDevice& device = Device();
  const RPresentParameters& parameters = device.PresentParameters();
  device.SetViewport({0, 0, parameters.backBufferWidth, parameters.backBufferHeight, 0, 1});
  device.Clear(kClearTarget | (parameters.depthBuffer ? kClearZBuffer : 0), 0, 0);
}

void ApplyAlphaBlending() { Device().SetRenderState(RenderState::AlphaBlendEnable, 1); }
void ApplyCulling() {
  const CullMode mode = RenderFlags().cull ? CullMode::CounterClockwise : CullMode::None;
  Device().SetRenderState(RenderState::CullMode, Value(mode));
}
void ApplyLighting() { Device().SetRenderState(RenderState::Lighting, Flag(RenderFlags().lighting)); }
void ApplyShading() {
  const ShadeMode mode = RenderFlags().smoothShading ? ShadeMode::Gouraud : ShadeMode::Flat;
  Device().SetRenderState(RenderState::ShadeMode, Value(mode));
}
// The depth test works in 3D mode only; 2D drawing is in the order of the calls.
void ApplyHiddenSurface() {
  Device().SetRenderState(RenderState::ZEnable, Flag(RenderFlags().mode3D && RenderFlags().hiddenSurface));
}
// Fog needs the rasteriser's help: table fog where it has it, else vertex fog (range based where it can);
// without either it stays off.
void ApplyFog() {
  GraphicsDevice& device = Device();
  const RRenderFlags& flags = RenderFlags();
  const RDeviceCaps caps = device.Caps();
  const bool on = flags.fog && (caps.tableFog || caps.vertexFog);
  device.SetRenderState(RenderState::FogEnable, Flag(on));
  if (!on) return;
  const uint32_t linear = Value(FogMode::Linear), none = Value(FogMode::None);
  device.SetRenderState(RenderState::FogTableMode, caps.tableFog ? linear : none);
  device.SetRenderState(RenderState::FogVertexMode, caps.tableFog ? none : linear);
  device.SetRenderState(RenderState::RangeFogEnable, Flag(!caps.tableFog && caps.rangeFog));
  device.SetRenderState(RenderState::FogColor, flags.fogColor);
  device.SetRenderState(RenderState::FogStart, std::bit_cast<uint32_t>(static_cast<float>(flags.fogStart)));
  device.SetRenderState(RenderState::FogEnd, std::bit_cast<uint32_t>(static_cast<float>(flags.fogEnd)));
}

// The restore list, in the order the device gets its states back.
constexpr void (*kRestoreList[])() = {
    ApplyAlphaBlending, ApplyCulling,   ApplyBlendFactors,   ApplyLighting,        ApplyShading,
    ApplyHiddenSurface, ApplyFog,       ApplyTextureFilter,  ApplyTextureBlending, ApplyTextureRepeat,
};

}  // namespace

void AddDeviceListener(DeviceListener listener) { Listeners().push_back(listener); }

RRenderFlags& RenderFlags() {
  static CRunnerState<RRenderFlags> flags;
  return *flags;
}

void DeviceScreenSize(int32_t& width, int32_t& height) {
  int w = 0, h = 0;
  Platform().LoadView().ScreenSize(w, h);
  width = w > 0 ? w : 1024;
  height = h > 0 ? h : 768;
}

bool CreateDevice(int32_t width, int32_t height, bool vsync) {
  int32_t screenWidth = 0, screenHeight = 0;
  DeviceScreenSize(screenWidth, screenHeight);
  RGameDevice& state = State();
  state.usedWidth = std::clamp(width, 1, screenWidth);
  state.usedHeight = std::clamp(height, 1, screenHeight);
  RenderFlags().vsync = vsync;
  if (!Device().Reset(PresentParametersForScreen())) {
    Platform().Dialogs().ShowMessage(kSurfacesFailed);
    return false;
  }
  state.exists = true;
  ClearToBlack();
  SetViewport(0, 0, state.usedWidth, state.usedHeight);
  SetViewAndProjection(0, 0, state.usedWidth, state.usedHeight, 0);
  Tell(DeviceEvent::Created);
  ApplyRestoreList();
  return true;
}

// Viewport and camera stay as the reset leaves them: the next room drawing sets them.
bool ResetDevice() {
  if (!DeviceExists() || !Device().Reset(PresentParametersForScreen())) return false;
  Tell(DeviceEvent::Reset);
  ClearToBlack();
  ApplyRestoreList();
  return true;
}

void ReleaseDevice() {
  if (!DeviceExists()) return;
  Tell(DeviceEvent::Released);
  Device().SetTexture(nullptr);
  State().exists = false;
}

bool DeviceExists() { return State().exists; }

void ApplyRestoreList() {
  if (!DeviceExists()) return;
  for (const auto apply : kRestoreList) apply();
}

void ApplyBlendFactors() {
  if (!DeviceExists()) return;
  Device().SetRenderState(RenderState::SrcBlend, RenderFlags().srcBlend);
  Device().SetRenderState(RenderState::DestBlend, RenderFlags().destBlend);
}

void ApplyTextureFilter() {
  if (!DeviceExists()) return;
  const uint32_t filter = Value(RenderFlags().interpolate ? TextureFilter::Linear : TextureFilter::Point);
  Device().SetTextureStageState(TextureStageState::MagFilter, filter);
  Device().SetTextureStageState(TextureStageState::MinFilter, filter);
}

// Modulating: colour = texture x vertex colour, alpha = texture alpha x vertex alpha; otherwise the texture
// alone gives both.
void ApplyTextureBlending() {
  if (!DeviceExists()) return;
  GraphicsDevice& device = Device();
  const uint32_t op = Value(RenderFlags().textureBlending ? TextureOp::Modulate : TextureOp::SelectArg1);
  device.SetTextureStageState(TextureStageState::ColorOp, op);
  device.SetTextureStageState(TextureStageState::ColorArg1, Value(TextureArg::Texture));
  device.SetTextureStageState(TextureStageState::ColorArg2, Value(TextureArg::Diffuse));
  device.SetTextureStageState(TextureStageState::AlphaOp, op);
  device.SetTextureStageState(TextureStageState::AlphaArg1, Value(TextureArg::Texture));
  device.SetTextureStageState(TextureStageState::AlphaArg2, Value(TextureArg::Diffuse));
}

void ApplyTextureRepeat() {
  if (!DeviceExists()) return;
  const uint32_t address = Value(RenderFlags().textureRepeat ? TextureAddress::Wrap : TextureAddress::Clamp);
  Device().SetTextureStageState(TextureStageState::AddressU, address);
  Device().SetTextureStageState(TextureStageState::AddressV, address);
}

void SetUsedSize(int32_t width, int32_t height) {
  int32_t screenWidth = 0, screenHeight = 0;
  DeviceScreenSize(screenWidth, screenHeight);
  RGameDevice& state = State();
  state.usedWidth = std::clamp(width, 1, screenWidth);
  state.usedHeight = std::clamp(height, 1, screenHeight);
  SetViewport(0, 0, state.usedWidth, state.usedHeight);
  SetViewAndProjection(0, 0, state.usedWidth, state.usedHeight, 0);
}

int32_t UsedWidth() { return State().usedWidth; }
int32_t UsedHeight() { return State().usedHeight; }

namespace {

// The camera that shows the rectangle turned by `angle` degrees in the viewport.
void SetCamera(double x, double y, double width, double height, double angle, bool perspective) {
  const double a = -angle * std::numbers::pi / 180;
  const RVector3 up{static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)), 0};
  const auto centreX = static_cast<float>(x + width / 2), centreY = static_cast<float>(y + height / 2);
  const RVector3 at{centreX, centreY, 0};
  const RVector3 eye{centreX, centreY, perspective ? static_cast<float>(-width) : -kEyeDistance};
  const RMatrix projection =
      perspective ? MatrixPerspectiveLH(1, static_cast<float>(height / width), kNearPlane, kFarPlane)
                  : MatrixOrthoLH(static_cast<float>(width), static_cast<float>(-height), kNearPlane, kFarPlane);
  Device().SetTransform(TransformState::View, MatrixLookAtLH(eye, at, up));
  Device().SetTransform(TransformState::Projection, projection);
}

}  // namespace

void SetViewAndProjection(double x, double y, double width, double height, double angle) {
  if (!DeviceExists()) return;
  SetCamera(x, y, width, height, angle, RenderFlags().mode3D && RenderFlags().perspective);
}

void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!DeviceExists()) return;
  const auto side = [](int32_t v) { return static_cast<uint32_t>(std::max(v, 0)); };
  Device().SetViewport({side(x), side(y), side(width), side(height), 0, 1});
}

double CurrentDepth() { return State().depth; }
void SetCurrentDepth(double depth) { State().depth = depth; }

// The display's frames are taken as 60 per second on the runner's clock: the wait ends at the start of the
// next one, so that a loop of waits keeps that rate.
void WaitVerticalBlank() {
  constexpr int64_t kFramesPerSecond = 60, kMicrosecondsPerSecond = 1000000;
  const int64_t now = std::max<int64_t>(Platform().Clock().Now(), 0);
  const int64_t nextFrame = now * kFramesPerSecond / kMicrosecondsPerSecond + 1;
  const int64_t start = (nextFrame * kMicrosecondsPerSecond + kFramesPerSecond - 1) / kFramesPerSecond;
  ScriptHost().Wait(start - now);
}

void BeginFrame() {
  if (DeviceExists()) Device().BeginScene();
}

namespace {

void EndAndPresent(const RDeviceRect& source, const RDeviceRect& destination) {
  Device().EndScene();
  Device().SetWaitVSync(RenderFlags().vsync);
  if (!Device().Present(source, destination)) ResetDevice();
}

// Every device state that drawing outside the game changes, kept when it is made and given back when it goes,
// so that game code drawing afterwards finds the device as it left it.
class CDeviceStateKeeper {
 public:
  CDeviceStateKeeper() : device_(Device()), kept_(device_.State()) {}
  ~CDeviceStateKeeper() { device_.SetState(kept_); }
  CDeviceStateKeeper(const CDeviceStateKeeper&) = delete;
  CDeviceStateKeeper& operator=(const CDeviceStateKeeper&) = delete;

 private:
  GraphicsDevice& device_;
  RDeviceState kept_;
};

// Draws the image one to one at the back buffer's top left, opaque and untouched by the game's drawing state.
void DrawCovering(const CBitmap32& image, DeviceTexture& texture) {
  GraphicsDevice& device = Device();
  const CDeviceStateKeeper keeper;
  device.SetState(DefaultDeviceState());
  device.SetRenderState(RenderState::Lighting, 0);
  device.SetRenderState(RenderState::CullMode, Value(CullMode::None));
  const auto w = static_cast<float>(image.Width()), h = static_cast<float>(image.Height());
  device.SetViewport({0, 0, static_cast<uint32_t>(image.Width()), static_cast<uint32_t>(image.Height()), 0, 1});
  device.SetTransform(TransformState::World, kIdentityMatrix);
  SetCamera(0, 0, w, h, 0, false);
  device.SetTexture(&texture);
  device.SetVertexShader(VertexFormat::PositionColorTexture);
  constexpr uint32_t kWhite = 0xFFFFFFFF;
  // The device may have made the texture larger than the image.
  const float u = w / static_cast<float>(texture.Width()), v = h / static_cast<float>(texture.Height());
  const RVertexColorTexture quad[] = {{-0.5f, -0.5f, 0, kWhite, 0, 0},
                                      {w - 0.5f, -0.5f, 0, kWhite, u, 0},
                                      {w - 0.5f, h - 0.5f, 0, kWhite, u, v},
                                      {-0.5f, h - 0.5f, 0, kWhite, 0, v}};
  device.DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, std::as_bytes(std::span(quad)), sizeof(RVertexColorTexture));
}

}  // namespace

void EndAndPresentFrame(const RDeviceRect& destination) {
  if (!DeviceExists()) return;
  EndAndPresent({0, 0, UsedWidth(), UsedHeight()}, destination);
}

RClientSize CoveringSize(const RClientSize& client) {
  if (!DeviceExists()) return client;
  const RPresentParameters& p = Device().PresentParameters();
  return {std::min(client.width, static_cast<int>(p.backBufferWidth)),
          std::min(client.height, static_cast<int>(p.backBufferHeight))};
}

void PresentCovering(const CBitmap32& image, const RDeviceRect& destination) {
  if (!DeviceExists() || !image.Exists()) return;
  const RClientSize size = CoveringSize({image.Width(), image.Height()});
  if (size.width != image.Width() || size.height != image.Height()) return;
  GraphicsDevice& device = Device();
  const std::unique_ptr<DeviceTexture> texture =
      device.CreateTexture(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height),
                           TextureFormat::A8R8G8B8, TextureUsage::Plain);
  if (texture == nullptr) return;
  const RDeviceRect area{0, 0, size.width, size.height};
  texture->Update(area, image.Pixels());
  DrawCovering(image, *texture);
  EndAndPresent(area, destination);
  BeginFrame();
}

void PresentAgain(const RDeviceRect& destination) {
  if (!DeviceExists()) return;
  Device().Present(RDeviceRect{0, 0, UsedWidth(), UsedHeight()}, destination);
}

std::optional<CBitmap32> GrabBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!DeviceExists()) return std::nullopt;
  x = std::max(x, 0);
  y = std::max(y, 0);
  const int64_t w = std::min<int64_t>(width, int64_t{UsedWidth()} - x);
  const int64_t h = std::min<int64_t>(height, int64_t{UsedHeight()} - y);
  if (w <= 0 || h <= 0) return std::nullopt;
  std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
  const RDeviceRect rect{x, y, static_cast<int32_t>(x + w), static_cast<int32_t>(y + h)};
  if (!Device().ReadPixels(nullptr, rect, pixels)) return std::nullopt;
  return CBitmap32(static_cast<int32_t>(w), static_cast<int32_t>(h), std::move(pixels));
}
