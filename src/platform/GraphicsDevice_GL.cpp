#include "platform/GraphicsDevice_GL.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/DesktopVideo.h"
#include "platform/FrameFiles.h"
#include "platform/GraphicsDevice_GLBatch.h"
#include "platform/GraphicsDevice_GLShader.h"
#include "platform/GraphicsDevice_GLState.h"

namespace {

// The largest texture side made, whatever more the driver allows: a texture of that size is 256 MB already.
constexpr uint32_t kMaxTextureSide = 8192;

// Every vertex is moved this far right and down, so that the callers' pixel centres (whole coordinates) land
// on GL's (halves) and edges through a centre fall to its top-left side (see GraphicsDevice_GLShader.cpp).
constexpr float kPixelCentreShift = 0.5f - 1.0f / 256.0f;

// Blend factors by their number; a number outside the table blends as the device's defaults do.
constexpr GLenum kBlendFactors[] = {
    GL_ZERO,          // (none)
    GL_ZERO,          // Zero
    GL_ONE,           // One
    GL_SRC_COLOR,     // SrcColor
    GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA_SATURATE,
};
GLenum BlendFactorOf(uint32_t factor, GLenum otherwise) {
  return factor >= 1 && factor < std::size(kBlendFactors) ? kBlendFactors[factor] : otherwise;
}

GLint AddressModeOf(uint32_t address) {
  switch (static_cast<TextureAddress>(address)) {
    case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
    case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureAddress::Wrap: break;
  }
  return GL_REPEAT;
}

GLint FilterOf(uint32_t filter) {
  return static_cast<TextureFilter>(filter) == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
}

// What the shader does for one of colour and alpha of a textured draw: {first argument, second argument,
// multiply}; an argument is the diffuse colour (0) or the texel (1).
std::array<int, 3> StageChoice(uint32_t op, uint32_t arg1, uint32_t arg2) {
  // Modifier bits above the argument's selector are not used by the drawing code.
  const auto source = [](uint32_t arg) { return static_cast<TextureArg>(arg & 0xF) == TextureArg::Texture ? 1 : 0; };
  switch (static_cast<TextureOp>(op)) {
    case TextureOp::Disable: return {0, 0, 0};
    case TextureOp::SelectArg1: return {source(arg1), 0, 0};
    case TextureOp::SelectArg2: return {source(arg2), 0, 0};
    case TextureOp::Modulate: break;
  }
  return {source(arg1), source(arg2), 1};
}

RMatrix Multiply(const RMatrix& a, const RMatrix& b) {
  RMatrix c{};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k)
      for (int col = 0; col < 4; ++col) c[r * 4 + col] += a[r * 4 + k] * b[k * 4 + col];
  return c;
}

float FloatState(uint32_t bits) { return std::bit_cast<float>(bits); }

// Forgets errors left by earlier calls, so that glGetError afterwards tells of the calls in between.
void ForgetGLErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

class GLDeviceImpl;

// What a device shares with its textures, which may outlive it: the host with the context their GL objects
// live in, and the device while it is there.
struct RGLShared {
  std::unique_ptr<GLHost> host;
  GLDeviceImpl* device = nullptr;
};

class GLTexture final : public DeviceTexture {
 public:
  GLTexture(std::shared_ptr<RGLShared> shared, uint32_t width, uint32_t height, TextureFormat format,
            TextureUsage usage, GLuint name, GLuint framebuffer)
      : shared_(std::move(shared)), width_(width), height_(height), format_(format), usage_(usage), name_(name),
        framebuffer_(framebuffer) {}
  ~GLTexture() override;
  GLTexture(const GLTexture&) = delete;
  GLTexture& operator=(const GLTexture&) = delete;

  uint32_t Width() const override { return width_; }
  uint32_t Height() const override { return height_; }
  TextureFormat Format() const override { return format_; }
  TextureUsage Usage() const override { return usage_; }
  bool Update(const RDeviceRect& rect, std::span<const uint32_t> pixels) override;

  const RGLShared* Shared() const { return shared_.get(); }
  GLuint Name() const { return name_; }
  GLuint Framebuffer() const { return framebuffer_; }  // 0 unless a render target
  // Alpha is not stored: it reads as 255.
  bool Opaque() const { return format_ == TextureFormat::X8R8G8B8; }

 private:
  std::shared_ptr<RGLShared> shared_;
  uint32_t width_, height_;
  TextureFormat format_;
  TextureUsage usage_;
  GLuint name_, framebuffer_;
};

class GLDeviceImpl final : public GLDevice {
 public:
  explicit GLDeviceImpl(std::unique_ptr<GLHost> host) : shared_(std::make_shared<RGLShared>()) {
    shared_->host = std::move(host);
    shared_->device = this;
    const char* noBatching = std::getenv("RUNNER_NO_BATCHING");
    batching_ = noBatching == nullptr || std::string_view(noBatching) != "1";
  }
  ~GLDeviceImpl() override {
    shared_->device = nullptr;
    if (!shared_->host->MakeCurrent()) return;
    shaders_.Delete();
    stream_.Delete();
    glDeleteSamplers(1, &sampler_);
    glDeleteFramebuffers(1, &scratchFramebuffer_);
    DeleteBackBuffer();
  }
  GLDeviceImpl(const GLDeviceImpl&) = delete;
  GLDeviceImpl& operator=(const GLDeviceImpl&) = delete;

  // The GL objects and the back buffer; false when the context lacks something the device needs.
  bool Initialize() {
    if (!shared_->host->MakeCurrent() || epoxy_gl_version() < 33) return false;
    cache_.Start();
    if (!shaders_.Start()) return false;
    stream_.Start();
    glGenSamplers(1, &sampler_);
    for (GLuint unit = 0; unit < kDrawTextureUnits; ++unit) glBindSampler(unit, sampler_);
    glGenFramebuffers(1, &scratchFramebuffer_);
    GLint textureSide = 0, renderbufferSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSide);
    maxTextureSide_ = std::min<uint32_t>(kMaxTextureSide, static_cast<uint32_t>(std::max(textureSide, 0)));
    maxBackBufferSide_ = std::min<uint32_t>(kMaxTextureSide, static_cast<uint32_t>(std::max(renderbufferSide, 0)));
    return glGetError() == GL_NO_ERROR && Reset(PresentParameters());
  }

  // GLDevice
  void SetBatching(bool on) override {
    Flush();
    batching_ = on;
  }
  bool Batching() const override { return batching_; }
  uint64_t DrawCalls() const override { return drawCalls_; }

  // The shader draws linear fog over the eye's depth or distance.
  RDeviceCaps Caps() const override { return {maxTextureSide_, maxTextureSide_, true, true, true}; }
  void SetOutsideColor(uint32_t color) override { outsideColor_ = color; }

  void Clear(uint32_t flags, uint32_t color, float z) override {
    if (!MakeCurrent()) return;
    Flush();
    ApplyTarget();
    const RViewport& viewport = GetViewport();
    cache_.Enable(GL_SCISSOR_TEST, true);
    cache_.Scissor(static_cast<GLint>(viewport.x), static_cast<GLint>(viewport.y),
                   static_cast<GLsizei>(viewport.width), static_cast<GLsizei>(viewport.height));
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
      cache_.ClearColor(color);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
      cache_.ClearDepth(z);
      cache_.DepthMask(true);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    cache_.Enable(GL_SCISSOR_TEST, false);
  }

  std::unique_ptr<DeviceTexture> CreateTexture(uint32_t width, uint32_t height, TextureFormat format,
                                               TextureUsage usage) override {
    if (width == 0 || height == 0 || width > maxTextureSide_ || height > maxTextureSide_ || !MakeCurrent())
      return nullptr;
    ForgetGLErrors();
    GLuint name = 0, framebuffer = 0;
    glGenTextures(1, &name);
    cache_.UseWorkTexture(name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (format == TextureFormat::X8R8G8B8) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (glGetError() != GL_NO_ERROR) {
      DeleteTexture(name);
      return nullptr;
    }
    // The texture is zero-filled through a framebuffer: its own for a render target, else the scratch one.
    if (usage == TextureUsage::RenderTarget) glGenFramebuffers(1, &framebuffer);
    const GLuint filler = framebuffer != 0 ? framebuffer : scratchFramebuffer_;
    cache_.BindDrawFramebuffer(filler);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
      cache_.Enable(GL_SCISSOR_TEST, false);
      cache_.ColorMask(true);
      cache_.ClearColor(0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    if (framebuffer == 0) glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    if (!complete) {
      DeleteFramebuffer(framebuffer);
      DeleteTexture(name);
      return nullptr;
    }
    return std::make_unique<GLTexture>(shared_, width, height, format, usage, name, framebuffer);
  }

  bool CopyRects(DeviceTexture* source, const RDeviceRect& rect, DeviceTexture& destination, int32_t x,
                 int32_t y) override {
    GLTexture* to = Ours(&destination);
    const GLTexture* from = Ours(source);
    if (to == nullptr || (source != nullptr && from == nullptr) || source == &destination ||
        !CopyInside(rect, SourceWidth(from), SourceHeight(from), destination, x, y) || !MakeCurrent())
      return false;
    BeforeTextureChange(to);
    Flush();  // what is copied from must be drawn
    BindForReading(from);
    cache_.UseWorkTexture(to->Name());
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, rect.left, rect.top, rect.Width(), rect.Height());
    DoneReading(from);
    return true;
  }

  bool ReadPixels(const DeviceTexture* source, const RDeviceRect& rect, std::span<uint32_t> pixels) override {
    const GLTexture* from = Ours(source);
    if ((source != nullptr && from == nullptr) ||
        !PixelsFillRect(rect, SourceWidth(from), SourceHeight(from), pixels.size()) || !MakeCurrent())
      return false;
    Flush();
    BindForReading(from);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(rect.left, rect.top, rect.Width(), rect.Height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 pixels.data());
    DoneReading(from);
    if (from != nullptr && from->Opaque())
      for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
    return true;
  }

  // A texture's pixels are about to change: draws held back that sample it or draw into it are drawn first.
  void BeforeTextureChange(const GLTexture* texture) {
    if (texture == GetRenderTarget() || UnitOf(texture) != kNoTextureUnit) Flush();
  }
  // A texture goes: it is no longer drawn from or into, and GL lets go of it wherever it was bound.
  void Forget(const GLTexture* texture) {
    BeforeTextureChange(texture);
    if (const uint8_t unit = UnitOf(texture); unit != kNoTextureUnit) ReleaseUnit(unit);
    if (texture == lastTexture_) lastUnitValid_ = false;
    if (texture == GetTexture()) SetTexture(nullptr);
    if (texture == GetRenderTarget()) SetRenderTarget(nullptr);
  }
  void DeleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
    cache_.Deleted(name);
  }
  void DeleteFramebuffer(GLuint framebuffer) {
    if (framebuffer == 0) return;
    glDeleteFramebuffers(1, &framebuffer);
    cache_.DeletedFramebuffer(framebuffer);
  }
  // The texture's name, bound where the device updates textures.
  void UseForUpdate(GLuint name) { cache_.UseWorkTexture(name); }

 protected:
  bool ResetBackBuffer(const RPresentParameters& parameters) override {
    const uint32_t w = parameters.backBufferWidth, h = parameters.backBufferHeight;
    if (w > maxBackBufferSide_ || h > maxBackBufferSide_ || !MakeCurrent()) return false;
    Flush();
    ForgetGLErrors();
    GLuint color = 0, depth = 0, framebuffer = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // Without alpha, as the desktop's pixels: alpha reads as 255, and blending sees a destination alpha of 1.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glGenFramebuffers(1, &framebuffer);
    cache_.BindDrawFramebuffer(framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (parameters.depthBuffer) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
      glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
      DeleteFramebuffer(framebuffer);
      glDeleteRenderbuffers(1, &color);
      glDeleteRenderbuffers(1, &depth);
      return false;
    }
    DeleteBackBuffer();
    backBuffer_ = {framebuffer, color, depth};
    // A new back buffer starts black.
    cache_.Enable(GL_SCISSOR_TEST, false);
    cache_.DepthMask(true);
    cache_.ColorMask(true);
    cache_.ClearColor(0xFF000000u);
    cache_.ClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
  }

  bool PresentBackBuffer(const RDeviceRect& from, const std::optional<RDeviceRect>& destination) override {
    // A display that is gone shows nothing: the frame is dropped (no device failure to recover from), and the
    // game ends at its next message processing point.
    if (DisplayLostNow() != nullptr) return true;
    if (!MakeCurrent()) return false;
    Flush();
    int width = 0, height = 0;
    shared_->host->DrawableSize(width, height);
    const RDeviceRect to = destination.value_or(RDeviceRect{0, 0, width, height});
    cache_.BindDrawFramebuffer(0);
    cache_.Enable(GL_SCISSOR_TEST, false);
    cache_.ColorMask(true);
    // The drawable's rows run from the bottom: the blit turns the image upright.
    cache_.BindReadFramebuffer(backBuffer_.framebuffer);
    const bool sameSize = from.Width() == to.Width() && from.Height() == to.Height();
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, height - to.top, to.right,
                      height - to.bottom, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    FillOutside(to, width, height);
    shared_->host->Swap(PresentParameters().waitVSync);
    return true;
  }

  void Draw(PrimitiveType type, uint32_t vertexCount, std::span<const std::byte> vertices, uint32_t stride) override {
    const uint8_t unit = BindUnit();
    const VertexFormat format = GetVertexShader();
    if (!batching_ || CGLBatch::TooLarge(vertices.size())) {
      Flush();
      Issue(format, ModeOf(type), vertices, vertexCount, unit, {});
      return;
    }
    const PrimitiveClass kind = ClassOf(type);
    if (!batch_.Takes(format, kind, vertices.size())) Flush();
    batch_.Add(format, type, kind, vertexCount, vertices, stride, unit);
  }

  bool CanTarget(const DeviceTexture& texture) const override {
    return Ours(const_cast<DeviceTexture*>(&texture)) != nullptr;
  }

  // Held draws were made under the old state. The texture alone does not end a batch: each vertex names
  // the unit its texture is bound to.
  void BeforeStateChange(uint32_t change) override {
    if (change != kChangedTexture) Flush();
  }

 private:
  struct RBackBuffer {
    GLuint framebuffer = 0, color = 0, depth = 0;
  };

  bool MakeCurrent() { return shared_->host->MakeCurrent(); }

  // A texture of this device, or nullptr.
  GLTexture* Ours(DeviceTexture* texture) const {
    auto* ours = dynamic_cast<GLTexture*>(texture);
    return ours != nullptr && ours->Shared() == shared_.get() ? ours : nullptr;
  }
  const GLTexture* Ours(const DeviceTexture* texture) const { return Ours(const_cast<DeviceTexture*>(texture)); }

  uint32_t SourceWidth(const GLTexture* source) const {
    return source != nullptr ? source->Width() : PresentParameters().backBufferWidth;
  }
  uint32_t SourceHeight(const GLTexture* source) const {
    return source != nullptr ? source->Height() : PresentParameters().backBufferHeight;
  }

  // The draw unit `texture` is bound to, or kNoTextureUnit.
  uint8_t UnitOf(const GLTexture* texture) const {
    if (texture == nullptr) return kNoTextureUnit;
    const auto at = std::find(units_.begin(), units_.end(), texture);
    return at != units_.end() ? static_cast<uint8_t>(at - units_.begin()) : kNoTextureUnit;
  }

  // The unit the current texture samples from, bound to a free one when it has none (all of them taken:
  // once the held draws that use them are drawn); kNoTextureUnit without a texture of this device.
  uint8_t BindUnit() {
    // Most draws sample what the draw before sampled.
    if (GetTexture() == lastTexture_ && lastUnitValid_) return lastUnit_;
    lastTexture_ = GetTexture();
    const GLTexture* ours = Ours(GetTexture());
    lastUnit_ = FindOrBindUnit(ours);
    // A texture of another device is not kept: another texture may take its place in memory.
    lastUnitValid_ = ours != nullptr || lastTexture_ == nullptr;
    return lastUnit_;
  }
  uint8_t FindOrBindUnit(const GLTexture* texture) {
    if (texture == nullptr) return kNoTextureUnit;
    if (const uint8_t unit = UnitOf(texture); unit != kNoTextureUnit) return unit;
    auto free = std::find(units_.begin(), units_.end(), nullptr);
    if (free == units_.end()) {
      Flush();
      ReleaseUnits();
      free = units_.begin();
    }
    *free = texture;
    const auto unit = static_cast<uint8_t>(free - units_.begin());
    if (MakeCurrent()) cache_.BindTexture(unit, texture->Name());
    return unit;
  }

  // The units are free again; the draw units keep their GL bindings until they are bound anew.
  void ReleaseUnits() {
    units_.fill(nullptr);
    lastUnitValid_ = false;
  }
  void ReleaseUnit(uint8_t unit) {
    units_[unit] = nullptr;
    lastUnitValid_ = false;
  }

  void Flush() {
    if (batch_.Empty()) return;
    Issue(batch_.Format(), batch_.Mode(), batch_.Vertices(), batch_.Count(), batch_.SameUnit(), batch_.Units());
    batch_.Clear();
  }

  void Issue(VertexFormat format, GLenum mode, std::span<const std::byte> vertices, uint32_t count, int sameUnit,
             std::span<const uint8_t> units) {
    if (!MakeCurrent() || !ApplyState(sameUnit)) return;
    stream_.Draw(cache_, format, mode, vertices, count, sameUnit, units);
    ++drawCalls_;
  }

  // The render target, its alpha and the viewport.
  void ApplyTarget() {
    const auto* target = static_cast<const GLTexture*>(GetRenderTarget());
    cache_.BindDrawFramebuffer(target != nullptr ? target->Framebuffer() : backBuffer_.framebuffer);
    cache_.ColorMask(target != nullptr && !target->Opaque());
    const RViewport& v = GetViewport();
    cache_.Viewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
                    static_cast<GLsizei>(v.height));
    cache_.DepthRange(v.minZ, v.maxZ);
  }

  // Puts the states into GL (GL hears only of those that differ from what it has, whatever changed them
  // last) and recomputes the shader's inputs of the parts of the state block that changed since the last draw;
  // `sameUnit` is the texture unit of every vertex, or -1 when they name several. False when the shader the
  // states need cannot be made.
  bool ApplyState(int sameUnit) {
    const uint32_t changes = TakeChanges();
    const RDeviceState& s = State();
    ApplyTarget();
    if (changes & kChangedTarget) ReleaseTarget();
    if (changes & (kChangedTransforms | kChangedViewport)) {
      inputs_.worldView = Multiply(s.Transform(TransformState::World), s.Transform(TransformState::View));
      inputs_.transform = Multiply(inputs_.worldView, s.Transform(TransformState::Projection));
      const auto shift = [](uint32_t side) {
        return side > 0 ? 2.0f * kPixelCentreShift / static_cast<float>(side) : 0.0f;
      };
      inputs_.centreShift = {shift(s.viewport.width), shift(s.viewport.height)};
    }
    ApplyRenderStates(s);
    if (changes & kChangedRenderStates) ShaderRenderInputs(s);
    ApplyStageStates(s);
    if (changes & kChangedStageStates) ShaderStageInputs(s);
    inputs_.unit = sameUnit;
    return shaders_.Use(cache_, features_ | (sameUnit < 0 ? kShaderUnitPerVertex : 0), inputs_);
  }

  // A texture drawn into is not also bound for sampling (which GL leaves undefined), unless a draw asks for
  // that itself.
  void ReleaseTarget() {
    const uint8_t unit = UnitOf(static_cast<const GLTexture*>(GetRenderTarget()));
    if (unit == kNoTextureUnit) return;
    ReleaseUnit(unit);
    cache_.BindTexture(unit, 0);
  }

  void ApplyRenderStates(const RDeviceState& s) {
    cache_.Enable(GL_BLEND, s.Render(RenderState::AlphaBlendEnable) != 0);
    // One pair of factors for colour and alpha alike.
    cache_.BlendFunc(BlendFactorOf(s.Render(RenderState::SrcBlend), GL_ONE),
                     BlendFactorOf(s.Render(RenderState::DestBlend), GL_ZERO));
    cache_.Enable(GL_DEPTH_TEST, s.Render(RenderState::ZEnable) != 0);
    cache_.DepthMask(s.Render(RenderState::ZWriteEnable) != 0);
    // Clockwise on the screen is GL's front face here (see GraphicsDevice_GLShader.cpp).
    switch (static_cast<CullMode>(s.Render(RenderState::CullMode))) {
      case CullMode::None: cache_.Enable(GL_CULL_FACE, false); break;
      case CullMode::Clockwise:
        cache_.Enable(GL_CULL_FACE, true);
        cache_.CullFace(GL_FRONT);
        break;
      case CullMode::CounterClockwise:
      default:
        cache_.Enable(GL_CULL_FACE, true);
        cache_.CullFace(GL_BACK);
        break;
    }
  }

  // The shading, and the shader variant with fog and the alpha test as the render states ask.
  void ShaderRenderInputs(const RDeviceState& s) {
    inputs_.flatShading = s.Render(RenderState::ShadeMode) == static_cast<uint32_t>(ShadeMode::Flat) ? 1 : 0;
    features_ = 0;
    const auto linear = static_cast<uint32_t>(FogMode::Linear);
    if (s.Render(RenderState::FogEnable) != 0 &&
        (s.Render(RenderState::FogTableMode) == linear || s.Render(RenderState::FogVertexMode) == linear)) {
      features_ |= kShaderFog;
      const uint32_t color = s.Render(RenderState::FogColor);
      const auto channel = [color](int shift) { return static_cast<float>(color >> shift & 0xFF) / 255.0f; };
      inputs_.fogColor = {channel(16), channel(8), channel(0)};
      inputs_.fogRange = {FloatState(s.Render(RenderState::FogStart)), FloatState(s.Render(RenderState::FogEnd))};
      // Table fog is over the depth; vertex fog over the distance when range fog is on.
      inputs_.rangeFog = s.Render(RenderState::FogTableMode) != linear && s.Render(RenderState::RangeFogEnable) != 0;
    }
    if (s.Render(RenderState::AlphaTestEnable) != 0) {
      features_ |= kShaderAlphaTest;
      inputs_.alphaFunc = static_cast<int>(s.Render(RenderState::AlphaFunc));
      inputs_.alphaRef = static_cast<float>(s.Render(RenderState::AlphaRef) & 0xFF);
    }
  }

  void ApplyStageStates(const RDeviceState& s) {
    cache_.SamplerParameter(sampler_, GL_TEXTURE_MAG_FILTER, FilterOf(s.Stage(TextureStageState::MagFilter)));
    cache_.SamplerParameter(sampler_, GL_TEXTURE_MIN_FILTER, FilterOf(s.Stage(TextureStageState::MinFilter)));
    cache_.SamplerParameter(sampler_, GL_TEXTURE_WRAP_S, AddressModeOf(s.Stage(TextureStageState::AddressU)));
    cache_.SamplerParameter(sampler_, GL_TEXTURE_WRAP_T, AddressModeOf(s.Stage(TextureStageState::AddressV)));
  }

  void ShaderStageInputs(const RDeviceState& s) {
    inputs_.colorStage = StageChoice(s.Stage(TextureStageState::ColorOp), s.Stage(TextureStageState::ColorArg1),
                                     s.Stage(TextureStageState::ColorArg2));
    inputs_.alphaStage = StageChoice(s.Stage(TextureStageState::AlphaOp), s.Stage(TextureStageState::AlphaArg1),
                                     s.Stage(TextureStageState::AlphaArg2));
  }

  // Binds the pixels of a texture (the back buffer for nullptr) as the framebuffer read from.
  void BindForReading(const GLTexture* source) {
    if (source == nullptr || source->Framebuffer() != 0) {
      cache_.BindReadFramebuffer(source != nullptr ? source->Framebuffer() : backBuffer_.framebuffer);
      return;
    }
    cache_.BindReadFramebuffer(scratchFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source->Name(), 0);
  }
  // The scratch framebuffer lets go of a texture it read from, so that deleting the texture frees it.
  void DoneReading(const GLTexture* source) {
    if (source != nullptr && source->Framebuffer() == 0)
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  }

  // Fills the drawable around `image` with the outside colour: the strips left and right of it over the
  // whole height, then those above and below it. (Clearing all of the drawable before the blit would be
  // simpler, but llvmpipe then loses draws still pending on the back buffer.)
  void FillOutside(const RDeviceRect& image, int width, int height) {
    const RDeviceRect strips[] = {
        {0, 0, image.left, height},
        {image.right, 0, width, height},
        {image.left, 0, image.right, image.top},
        {image.left, image.bottom, image.right, height},
    };
    cache_.ClearColor(outsideColor_ | 0xFF000000u);
    for (const RDeviceRect& strip : strips) {
      const RDeviceRect cut{std::max(strip.left, 0), std::max(strip.top, 0), std::min(strip.right, width),
                            std::min(strip.bottom, height)};
      if (cut.Width() <= 0 || cut.Height() <= 0) continue;
      cache_.Enable(GL_SCISSOR_TEST, true);
      cache_.Scissor(cut.left, height - cut.bottom, cut.Width(), cut.Height());
      glClear(GL_COLOR_BUFFER_BIT);
    }
    cache_.Enable(GL_SCISSOR_TEST, false);
  }

  void DeleteBackBuffer() {
    DeleteFramebuffer(backBuffer_.framebuffer);
    glDeleteRenderbuffers(1, &backBuffer_.color);
    glDeleteRenderbuffers(1, &backBuffer_.depth);
    backBuffer_ = {};
  }

  std::shared_ptr<RGLShared> shared_;
  uint32_t outsideColor_ = 0;
  uint32_t maxTextureSide_ = 0, maxBackBufferSide_ = 0;
  GLuint sampler_ = 0, scratchFramebuffer_ = 0;
  RBackBuffer backBuffer_;

  CGLStateCache cache_;
  CGLShaders shaders_;
  RShaderInputs inputs_;
  uint32_t features_ = 0;
  std::array<const GLTexture*, kDrawTextureUnits> units_{};  // what each draw unit has bound
  // The texture the last draw sampled and its unit, while the units stay as they are.
  const DeviceTexture* lastTexture_ = nullptr;
  uint8_t lastUnit_ = kNoTextureUnit;
  bool lastUnitValid_ = false;

  bool batching_ = true;
  CGLBatch batch_;
  CGLStream stream_;
  uint64_t drawCalls_ = 0;
};

GLTexture::~GLTexture() {
  GLDeviceImpl* device = shared_->device;
  if (device != nullptr) device->Forget(this);
  if (!shared_->host->MakeCurrent()) return;
  if (device != nullptr) {
    device->DeleteFramebuffer(framebuffer_);
    device->DeleteTexture(name_);
    return;
  }
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &name_);
}

bool GLTexture::Update(const RDeviceRect& rect, std::span<const uint32_t> pixels) {
  if (!PixelsFillRect(rect, width_, height_, pixels.size())) return false;
  if (shared_->device != nullptr) shared_->device->BeforeTextureChange(this);
  if (!shared_->host->MakeCurrent()) return false;
  if (shared_->device != nullptr) {
    shared_->device->UseForUpdate(name_);
  } else {
    glBindTexture(GL_TEXTURE_2D, name_);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.Width(), rect.Height(), GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  return true;
}

}  // namespace

std::unique_ptr<GLDevice> MakeGLDevice(std::unique_ptr<GLHost> host) {
  if (host == nullptr) return nullptr;
  auto device = std::make_unique<GLDeviceImpl>(std::move(host));
  if (!device->Initialize()) return nullptr;
  return device;
}

std::unique_ptr<GraphicsDevice> MakeGLDeviceOrNull(std::unique_ptr<GLHost> host, const std::string& framesFolder) {
  std::unique_ptr<GLDevice> device = MakeGLDevice(std::move(host));
  if (device == nullptr) {
    static bool said = false;
    if (!said)
      std::fprintf(stderr, "runner: no OpenGL 3.3 context could be made; nothing is drawn%s\n",
                   framesFolder.empty() ? "" : " and no frames are written");
    said = true;
    return MakeNullDevice();
  }
  if (!framesFolder.empty()) device->AddPresentObserver(MakeFrameFileWriter(framesFolder));
  return device;
}
