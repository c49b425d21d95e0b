// The rendering device as the graphics code sees it, shaped like a Direct3D 8 device: scenes and
// presentation, render and texture stage states, transforms, the viewport, lights, clearing, primitives drawn
// from vertices in memory, textures, render targets and reading pixels back. The numbering of states, values,
// primitive types and formats is Direct3D 8's, so that numbers from game code (blend factors, primitive
// kinds) pass through unchanged.
//
// Every device state lives in one block (RDeviceState), held and checked by the GraphicsDevice base itself:
// a device implements only the back buffer's reset and presentation, clearing, textures, drawing, copies and
// reads, and learns which states changed since it last drew from a mask the base keeps.
//
// The null device draws nothing: it accepts every call, checks its arguments as a real device would and has
// no pixels to give.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// A pixel rectangle; right and bottom are exclusive.
struct RDeviceRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const RDeviceRect&) const = default;
};

// Render states the graphics code sets (D3DRENDERSTATETYPE). Float states (fog start and end) carry the
// float's bits.
enum class RenderState : uint32_t {
  ZEnable = 7,
  ShadeMode = 9,
  ZWriteEnable = 14,
  AlphaTestEnable = 15,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  AlphaRef = 24,
  AlphaFunc = 25,
  AlphaBlendEnable = 27,
  FogEnable = 28,
  FogColor = 34,
  FogTableMode = 35,
  FogStart = 36,
  FogEnd = 37,
  RangeFogEnable = 48,
  Lighting = 137,
  Ambient = 139,
  FogVertexMode = 140,
};
inline constexpr size_t kRenderStateSlots = 141;  // one past the highest RenderState

// Values of the render states (D3DBLEND, D3DCULL, D3DSHADEMODE, D3DFOGMODE, D3DCMPFUNC).
enum class BlendFactor : uint32_t {
  Zero = 1, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor,
  SrcAlphaSat,
};
enum class CullMode : uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };
enum class ShadeMode : uint32_t { Flat = 1, Gouraud = 2 };
enum class FogMode : uint32_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 };
enum class CompareFunc : uint32_t { Never = 1, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

// Texture stage states of stage 0, the sampler choices (filters and addressing) included
// (D3DTEXTURESTAGESTATETYPE).
enum class TextureStageState : uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  AddressU = 13,
  AddressV = 14,
  MagFilter = 16,
  MinFilter = 17,
  MipFilter = 18,
};
inline constexpr size_t kTextureStageStateSlots = 19;  // one past the highest TextureStageState

// Values of the texture stage states (D3DTEXTUREOP, D3DTA_*, D3DTEXTUREADDRESS, D3DTEXTUREFILTERTYPE).
enum class TextureOp : uint32_t { Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4 };
enum class TextureArg : uint32_t { Diffuse = 0, Current = 1, Texture = 2 };
enum class TextureAddress : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3 };
enum class TextureFilter : uint32_t { None = 0, Point = 1, Linear = 2 };

enum class TransformState : uint32_t { View = 2, Projection = 3, World = 256 };
// A Direct3D matrix: row-major, row vectors multiplied from the left, left-handed coordinates.
using RMatrix = std::array<float, 16>;
inline constexpr RMatrix kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Where the state block keeps each transform in its array of three: view 0, projection 1, world 2.
size_t TransformSlotIndex(TransformState state);

struct RViewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;
  bool operator==(const RViewport&) const = default;
};

// A light of the fixed-function lighting model (D3DLIGHT8): colours as red, green, blue and alpha of 0 to 1.
enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };
struct RColorValue {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const RColorValue&) const = default;
};
struct RLight {
  LightType type = LightType::Directional;
  RColorValue diffuse, specular, ambient;
  std::array<float, 3> position{}, direction{0, 0, 1};
  float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
  bool operator==(const RLight&) const = default;
};
// The light indices a device keeps, all of which may be enabled at once.
inline constexpr uint32_t kMaxLights = 8;

// What Clear clears, as bits of its flags.
inline constexpr uint32_t kClearTarget = 1, kClearZBuffer = 2;

// The primitive kinds, numbered as pr_pointlist (1) to pr_trianglefan (6).
enum class PrimitiveType : uint32_t {
  PointList = 1, LineList = 2, LineStrip = 3, TriangleList = 4, TriangleStrip = 5, TriangleFan = 6,
};
// The vertices `primitiveCount` primitives of `type` take; 0 for a count that makes no primitive.
uint32_t VertexCountFor(PrimitiveType type, uint32_t primitiveCount);

// Flexible vertex formats of the vertices in memory, with their layouts below.
enum class VertexFormat : uint32_t {
  PositionColor = 0x42,
  PositionColorTexture = 0x142,
  PositionNormalColorTexture = 0x152,
};
struct RVertexColor {
  float x, y, z;
  uint32_t color;  // 0xAARRGGBB
};
struct RVertexColorTexture {
  float x, y, z;
  uint32_t color;
  float u, v;
};
struct RVertexNormalColorTexture {
  float x, y, z;
  float nx, ny, nz;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(RVertexColor) == 16 && sizeof(RVertexColorTexture) == 24 &&
              sizeof(RVertexNormalColorTexture) == 36);
// The size of one vertex of a format.
uint32_t VertexStride(VertexFormat format);

enum class TextureFormat : uint32_t { A8R8G8B8 = 21, X8R8G8B8 = 22 };
enum class TextureUsage { Plain, RenderTarget };

// A texture of one level in the managed pool: it survives a device reset.
class DeviceTexture {
 public:
  virtual ~DeviceTexture() = default;
  virtual uint32_t Width() const = 0;
  virtual uint32_t Height() const = 0;
  virtual TextureFormat Format() const = 0;
  virtual TextureUsage Usage() const = 0;
  // Replaces the pixels of `rect` with `pixels`, rows of rect width packed one after the other (0xAARRGGBB).
  // False when the rectangle is not inside the texture or the pixels do not fill it.
  virtual bool Update(const RDeviceRect& rect, std::span<const uint32_t> pixels) = 0;
};

// The largest texture side the device makes, and what its rasteriser can do with fog.
struct RDeviceCaps {
  uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
  bool tableFog = false, vertexFog = false, rangeFog = false;
};

// The back buffer and the presentation, as the device is created and reset with them.
struct RPresentParameters {
  uint32_t backBufferWidth = 640, backBufferHeight = 480;
  bool depthBuffer = false;  // a 16-bit depth buffer, for the 3D mode
  bool waitVSync = false;
  bool operator==(const RPresentParameters&) const = default;
};

// Every state a draw or a clear is made under. A state number outside the tables (a cast from a number no
// state has) is ignored when set and reads as 0.
struct RDeviceState {
  std::array<uint32_t, kRenderStateSlots> renderStates{};
  std::array<uint32_t, kTextureStageStateSlots> stageStates{};
  std::array<RMatrix, 3> transforms{kIdentityMatrix, kIdentityMatrix, kIdentityMatrix};  // view, projection, world
  RViewport viewport{0, 0, 640, 480};
  DeviceTexture* texture = nullptr;  // stage 0; nullptr: none
  DeviceTexture* target = nullptr;   // nullptr: the back buffer
  VertexFormat format = VertexFormat::PositionColor;
  std::array<RLight, kMaxLights> lights{};
  uint32_t enabledLights = 0;  // bit i: light i

  uint32_t Render(RenderState state) const;
  uint32_t Stage(TextureStageState state) const;
  const RMatrix& Transform(TransformState state) const { return transforms[TransformSlotIndex(state)]; }
  bool LightEnabled(uint32_t index) const { return index < kMaxLights && (enabledLights >> index & 1) != 0; }
  bool operator==(const RDeviceState&) const = default;
};
// The states of a new device: its own defaults without a depth buffer.
const RDeviceState& DefaultDeviceState();

// Which parts of the state block changed since the device last took them, as bits of a mask.
inline constexpr uint32_t kChangedRenderStates = 1u << 0, kChangedStageStates = 1u << 1,
                          kChangedTransforms = 1u << 2, kChangedViewport = 1u << 3, kChangedTexture = 1u << 4,
                          kChangedTarget = 1u << 5, kChangedFormat = 1u << 6, kChangedLights = 1u << 7,
                          kChangedEverything = (1u << 8) - 1;

class GraphicsDevice;

// Told of every presentation that shows a new frame: a scene was ended since the presentation before.
// `source` is the back buffer's area shown.
class PresentObserver {
 public:
  virtual ~PresentObserver() = default;
  virtual void FramePresented(GraphicsDevice& device, const RDeviceRect& source) = 0;
};

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;

  virtual RDeviceCaps Caps() const = 0;
  // Makes the back buffer anew; the back buffer is the render target again. False when the device cannot be
  // reset this way (an empty back buffer, or one too large); it is then left as it was.
  bool Reset(const RPresentParameters& parameters);
  const RPresentParameters& PresentParameters() const { return parameters_; }

  bool BeginScene() { return true; }
  // A scene ended makes the next presentation show a new frame; presenting again without a scene in between
  // (a repaint of the window) shows the same one.
  bool EndScene();
  // Shows `source` of the back buffer (all of it when absent) in `destination` of the window's client area
  // (all of it when absent). False when presenting failed (a source outside the back buffer); the caller
  // resets the device.
  bool Present(const std::optional<RDeviceRect>& source, const std::optional<RDeviceRect>& destination);
  // Watches every presentation of a new frame from now on.
  void AddPresentObserver(std::unique_ptr<PresentObserver> observer);
  // The colour (0xAARRGGBB, alpha unused) Present fills the client area with outside the destination;
  // black until set. A device without a window has nothing to fill.
  virtual void SetOutsideColor(uint32_t) {}
  // Whether Present waits for the vertical blank, from the next presentation on (the present parameters'
  // choice, changed without a reset).
  void SetWaitVSync(bool wait) { parameters_.waitVSync = wait; }

  void SetRenderState(RenderState state, uint32_t value);
  uint32_t GetRenderState(RenderState state) const { return state_.Render(state); }
  void SetTextureStageState(TextureStageState state, uint32_t value);
  uint32_t GetTextureStageState(TextureStageState state) const { return state_.Stage(state); }
  void SetTransform(TransformState state, const RMatrix& matrix);
  const RMatrix& GetTransform(TransformState state) const { return state_.Transform(state); }
  void SetViewport(const RViewport& viewport);
  const RViewport& GetViewport() const { return state_.viewport; }
  // Light `index` (below kMaxLights; false otherwise): its record, and whether it lights.
  bool SetLight(uint32_t index, const RLight& light);
  const RLight* GetLight(uint32_t index) const { return index < kMaxLights ? &state_.lights[index] : nullptr; }
  bool LightEnable(uint32_t index, bool enable);
  bool GetLightEnable(uint32_t index) const { return state_.LightEnabled(index); }
  // The texture of stage 0; nullptr for none. A bound texture must stay alive while it is bound.
  void SetTexture(DeviceTexture* texture);
  DeviceTexture* GetTexture() const { return state_.texture; }
  // Draws into a render-target texture of this device, or into the back buffer for nullptr. False for a
  // texture that is not such a render target.
  bool SetRenderTarget(DeviceTexture* target);
  DeviceTexture* GetRenderTarget() const { return state_.target; }
  // The format of the vertices DrawPrimitiveUP reads.
  void SetVertexShader(VertexFormat format);
  VertexFormat GetVertexShader() const { return state_.format; }

  // Every state at once, to keep and to give back (drawing outside the game's drawing).
  const RDeviceState& State() const { return state_; }
  // Sets every state of `state`; a render target the device cannot draw into leaves the target as it is.
  void SetState(const RDeviceState& state);

  // Clears the viewport's part of the render target (colour 0xAARRGGBB) and, when asked, of the depth buffer.
  virtual void Clear(uint32_t flags, uint32_t color, float z) = 0;

  // Makes a texture of at least 1 x 1 and at most the caps' size; nullptr otherwise.
  virtual std::unique_ptr<DeviceTexture> CreateTexture(uint32_t width, uint32_t height, TextureFormat format,
                                                       TextureUsage usage) = 0;

  // Draws `primitiveCount` primitives from vertices in memory, `stride` bytes apart. False, drawing
  // nothing, when the stride is not the current format's or the vertices do not hold that many primitives.
  bool DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, std::span<const std::byte> vertices,
                       uint32_t stride);

  // Copies `rect` of a texture (the back buffer for nullptr) to (x, y) of a texture; false when either
  // rectangle is not inside its image.
  virtual bool CopyRects(DeviceTexture* source, const RDeviceRect& rect, DeviceTexture& destination, int32_t x,
                         int32_t y) = 0;
  // Reads `rect` of a texture (the back buffer for nullptr) as rows of 0xAARRGGBB pixels; false when there
  // are no pixels to read (outside the image, or `pixels` not of the rectangle's size).
  virtual bool ReadPixels(const DeviceTexture* source, const RDeviceRect& rect, std::span<uint32_t> pixels) = 0;

 protected:
  GraphicsDevice() : state_(DefaultDeviceState()) {}

  // Makes the back buffer for `parameters`, whose sides are not 0; false leaves the old one.
  virtual bool ResetBackBuffer(const RPresentParameters& parameters) = 0;
  // Shows `source`, which lies inside the back buffer.
  virtual bool PresentBackBuffer(const RDeviceRect& source, const std::optional<RDeviceRect>& destination) = 0;
  // Draws `vertexCount` vertices of the current format, checked to be there.
  virtual void Draw(PrimitiveType type, uint32_t vertexCount, std::span<const std::byte> vertices,
                    uint32_t stride) = 0;
  // A texture this device can draw into.
  virtual bool CanTarget(const DeviceTexture& texture) const = 0;
  // Called before a state changes, with the part that changes: a device that holds draws back draws them
  // with the old state first.
  virtual void BeforeStateChange(uint32_t /*change*/) {}

  // The parts of the state block changed since the last call, as kChanged bits; the mask is then empty.
  uint32_t TakeChanges() { return std::exchange(changes_, 0); }
  uint32_t Changes() const { return changes_; }

 private:
  // Marks `change` as changed, telling the device first.
  void Change(uint32_t change);

  RPresentParameters parameters_;
  RDeviceState state_;
  uint32_t changes_ = kChangedEverything;
  bool sceneEnded_ = false;
  std::vector<std::unique_ptr<PresentObserver>> observers_;
};

// The argument checks every device makes alike.
// `rect` is not empty and lies inside an image of width x height.
bool RectInside(const RDeviceRect& rect, uint32_t width, uint32_t height);
// ... and `pixelCount` pixels fill it exactly (updating a texture, reading pixels).
bool PixelsFillRect(const RDeviceRect& rect, uint32_t width, uint32_t height, size_t pixelCount);
// CopyRects: `rect` inside the source, and its copy at (x, y) inside the destination.
bool CopyInside(const RDeviceRect& rect, uint32_t sourceWidth, uint32_t sourceHeight,
                const DeviceTexture& destination, int32_t x, int32_t y);
// DrawPrimitiveUP: a count that makes primitives, the stride of `format` and vertices enough for them.
bool DrawArgumentsValid(VertexFormat format, PrimitiveType type, uint32_t primitiveCount, size_t vertexBytes,
                        uint32_t stride);

std::unique_ptr<GraphicsDevice> MakeNullDevice();
