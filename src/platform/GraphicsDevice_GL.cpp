#include "platform/GraphicsDevice_GL.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/FrameFiles.h"

namespace {

// The largest texture side made, whatever more the driver allows: a texture of that size is 256 MB already.
constexpr uint32_t kMaxTextureSide = 8192;

// Pixel centres and the fill rule.
//
// Every framebuffer holds its rows from the top, as the device's callers count them: row r of a target is
// GL row r, so nothing is flipped anywhere but in the final blit to the drawable. The vertex shader negates
// clip y for this (which keeps the windings: a triangle clockwise on the screen with y down has a positive
// area in GL's window coordinates, which are now the caller's, and so is GL's counter-clockwise front face).
//
// The callers put pixel centres at whole coordinates; GL puts them at halves. Every vertex is moved by
// kPixelCentreShift pixels right and down in the shader, in clip space (times w, so that it holds under a
// perspective too). That is half a pixel less 1/256: the 1/256 takes every edge off the pixel centres it
// would pass through exactly, to the top-left of them, so that a pixel centre on a left or top edge is inside
// and one on a right or bottom edge is outside, whatever tie rule the GL rasteriser has. 1/256 is one step
// of an 8-bit sub-pixel grid (what GL_SUBPIXEL_BITS gives on current rasterisers, llvmpipe included) and
// well below the 0.01 by which the drawing code extends rectangles over their last pixel. Points and lines
// move the same way: a point covers the pixel its position lies in, and a line leaves out its last pixel.
// The fragment shader takes the 1/256 back from the interpolated colour and texture coordinates, so that
// an image drawn 1:1 samples its texels at their centres, as linear filtering needs to copy them exactly.
constexpr float kFillRuleNudge = 1.0f / 256.0f;
constexpr float kPixelCentreShift = 0.5f - kFillRuleNudge;

// A pending batch is drawn once it holds this many bytes, so that memory stays bounded.
constexpr size_t kMaxBatchBytes = size_t{4} << 20;
// The first size of the vertex stream buffer.
constexpr GLsizeiptr kInitialStreamBytes = GLsizeiptr{256} << 10;

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv;
// World x view x projection, given row by row as the callers multiply row vectors with it: read as GL's
// columns, it is the transposed matrix, which multiplies column vectors to the same result.
uniform mat4 transform;
uniform vec2 centreShift;  // kPixelCentreShift in normalised device units of the viewport
out vec4 smoothColor;
flat out vec4 flatColor;
out vec2 texCoord;
void main() {
  vec4 p = transform * vec4(position, 1.0);
  // Rows from the top; depth from the callers' 0..w to GL's -w..w.
  gl_Position = vec4(p.x + centreShift.x * p.w, -p.y + centreShift.y * p.w, 2.0 * p.z - p.w, p.w);
  smoothColor = color;
  flatColor = color;
  texCoord = uv;
}
)";

// Texture stage 0: each of colour and alpha is its first argument, or the product of both; an argument is
// the diffuse colour (0) or the texel (1).
constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 smoothColor;
flat in vec4 flatColor;
in vec2 texCoord;
uniform sampler2D image;
uniform bool flatShading;
uniform ivec3 colorStage;  // first argument, second argument, 1 to multiply them
uniform ivec3 alphaStage;
uniform float fillRuleNudge;
out vec4 fragColor;
// The value an attribute has at the pixel's centre before the nudge moved the primitive.
vec4 AtCentre(vec4 value) { return value - (dFdx(value) + dFdy(value)) * fillRuleNudge; }
vec2 AtCentre(vec2 value) { return value - (dFdx(value) + dFdy(value)) * fillRuleNudge; }
vec4 Argument(int source, vec4 diffuse, vec4 texel) { return source == 1 ? texel : diffuse; }
vec4 Stage(ivec3 stage, vec4 diffuse, vec4 texel) {
  vec4 result = Argument(stage.x, diffuse, texel);
  return stage.z == 1 ? result * Argument(stage.y, diffuse, texel) : result;
}
void main() {
  vec4 diffuse = flatShading ? flatColor : AtCentre(smoothColor);
  vec4 texel = texture(image, AtCentre(texCoord));
  fragColor = vec4(Stage(colorStage, diffuse, texel).rgb, Stage(alphaStage, diffuse, texel).a);
}
)";

// Where the colour and the texture coordinates lie in a vertex of each format (the position is first).
struct RVertexLayout {
  VertexFormat format;
  GLintptr colorOffset;
  GLintptr uvOffset;  // -1: none
};
constexpr RVertexLayout kVertexLayouts[] = {
    {VertexFormat::PositionColor, 12, -1},
    {VertexFormat::PositionColorTexture, 12, 16},
    {VertexFormat::PositionNormalColorTexture, 24, 28},
};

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

// What the shader does for one of colour and alpha: {first argument, second argument, multiply}.
struct RStageChoice {
  int first = 0, second = 0, multiply = 0;
};
RStageChoice StageChoice(uint32_t op, uint32_t arg1, uint32_t arg2, bool textured) {
  if (!textured) return {0, 0, 0};  // the diffuse colour alone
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

// Primitives by what GL draws them as once collected: point, line or triangle lists.
enum class PrimitiveClass { Points, Lines, Triangles };
PrimitiveClass ClassOf(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList: return PrimitiveClass::Points;
    case PrimitiveType::LineList:
    case PrimitiveType::LineStrip: return PrimitiveClass::Lines;
    case PrimitiveType::TriangleList:
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: break;
  }
  return PrimitiveClass::Triangles;
}
GLenum ListModeOf(PrimitiveClass kind) {
  switch (kind) {
    case PrimitiveClass::Points: return GL_POINTS;
    case PrimitiveClass::Lines: return GL_LINES;
    case PrimitiveClass::Triangles: break;
  }
  return GL_TRIANGLES;
}
GLenum ModeOf(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::PointList: return GL_POINTS;
    case PrimitiveType::LineList: return GL_LINES;
    case PrimitiveType::LineStrip: return GL_LINE_STRIP;
    case PrimitiveType::TriangleList: return GL_TRIANGLES;
    case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case PrimitiveType::TriangleFan: break;
  }
  return GL_TRIANGLE_FAN;
}

// The vertices of a strip or fan in list order, each triangle beginning with the vertex whose colour flat
// shading uses (the first of a strip's triangle, the second of a fan's, as the first-vertex convention has
// them) and keeping the winding the strip or fan gives it.
void AppendListOrder(PrimitiveType type, uint32_t vertexCount, std::vector<uint32_t>& order) {
  switch (type) {
    case PrimitiveType::LineStrip:
      for (uint32_t i = 0; i + 1 < vertexCount; ++i) order.insert(order.end(), {i, i + 1});
      return;
    case PrimitiveType::TriangleStrip:
      // Odd triangles of a strip wind the other way round: (i + 1, i, i + 2), begun at i.
      for (uint32_t i = 0; i + 2 < vertexCount; ++i)
        order.insert(order.end(), {i, i % 2 == 0 ? i + 1 : i + 2, i % 2 == 0 ? i + 2 : i + 1});
      return;
    case PrimitiveType::TriangleFan:
      for (uint32_t i = 0; i + 2 < vertexCount; ++i) order.insert(order.end(), {i + 1, i + 2, 0});
      return;
    case PrimitiveType::PointList:
    case PrimitiveType::LineList:
    case PrimitiveType::TriangleList: break;
  }
  for (uint32_t i = 0; i < vertexCount; ++i) order.push_back(i);
}

RMatrix Multiply(const RMatrix& a, const RMatrix& b) {
  RMatrix c{};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k)
      for (int col = 0; col < 4; ++col) c[r * 4 + col] += a[r * 4 + k] * b[k * 4 + col];
  return c;
}

void ClearColorOf(uint32_t color) {
  glClearColor(static_cast<float>(color >> 16 & 0xFF) / 255.0f, static_cast<float>(color >> 8 & 0xFF) / 255.0f,
               static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
}

// Forgets errors left by earlier calls, so that glGetError afterwards tells of the calls in between.
void ForgetGLErrors() {
  while (glGetError() != GL_NO_ERROR) {
  }
}

GLuint CompileShader(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  glDeleteShader(shader);
  return 0;
}

GLuint LinkProgram() {
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
  GLuint program = 0;
  if (vertex != 0 && fragment != 0) {
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  return program;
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
    for (const auto& [state, value] : RenderStateDefaults()) renderStates_[static_cast<size_t>(state)] = value;
    for (const auto& [state, value] : TextureStageDefaults()) stageStates_[static_cast<size_t>(state)] = value;
    const char* noBatching = std::getenv("RUNNER_NO_BATCHING");
    batching_ = noBatching == nullptr || std::string_view(noBatching) != "1";
  }
  ~GLDeviceImpl() override {
    shared_->device = nullptr;
    if (!shared_->host->MakeCurrent()) return;
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &stream_);
    glDeleteSamplers(1, &sampler_);
    glDeleteFramebuffers(1, &scratchFramebuffer_);
    DeleteBackBuffer();
  }
  GLDeviceImpl(const GLDeviceImpl&) = delete;
  GLDeviceImpl& operator=(const GLDeviceImpl&) = delete;

  // The GL objects and the back buffer; false when the context lacks something the device needs.
  bool Initialize() {
    if (!shared_->host->MakeCurrent() || epoxy_gl_version() < 33) return false;
    program_ = LinkProgram();
    if (program_ == 0) return false;
    for (auto& [location, name] : UniformTable()) *location = glGetUniformLocation(program_, name);
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &stream_);
    glGenSamplers(1, &sampler_);
    glGenFramebuffers(1, &scratchFramebuffer_);
    GLint textureSide = 0, renderbufferSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSide);
    maxTextureSide_ = std::min<uint32_t>(kMaxTextureSide, static_cast<uint32_t>(std::max(textureSide, 0)));
    maxBackBufferSide_ = std::min<uint32_t>(kMaxTextureSide, static_cast<uint32_t>(std::max(renderbufferSide, 0)));
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    return glGetError() == GL_NO_ERROR && Reset(parameters_);
  }

  // GLDevice
  void SetBatching(bool on) override {
    Flush();
    batching_ = on;
  }
  bool Batching() const override { return batching_; }
  uint64_t DrawCalls() const override { return drawCalls_; }
  void WriteFramesTo(std::string folder) override { framesFolder_ = std::move(folder); }

  RDeviceCaps Caps() const override { return {maxTextureSide_, maxTextureSide_}; }

  bool Reset(const RPresentParameters& parameters) override {
    const uint32_t w = parameters.backBufferWidth, h = parameters.backBufferHeight;
    if (w == 0 || h == 0 || w > maxBackBufferSide_ || h > maxBackBufferSide_ || !MakeCurrent()) return false;
    Flush();
    ForgetGLErrors();
    GLuint color = 0, depth = 0, framebuffer = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // Without alpha, as the desktop's pixels: alpha reads as 255, and blending sees a destination alpha of 1.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (parameters.depthBuffer) {
      glGenRenderbuffers(1, &depth);
      glBindRenderbuffer(GL_RENDERBUFFER, depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    dirty_ = true;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
      glDeleteFramebuffers(1, &framebuffer);
      glDeleteRenderbuffers(1, &color);
      glDeleteRenderbuffers(1, &depth);
      return false;
    }
    DeleteBackBuffer();
    backBuffer_ = {framebuffer, color, depth};
    parameters_ = parameters;
    target_ = nullptr;
    // A new back buffer starts black.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
  }
  const RPresentParameters& PresentParameters() const override { return parameters_; }

  bool BeginScene() override { return true; }
  // A scene ended is a new frame: the next presentation writes it out. Presenting again without a scene
  // in between (a repaint of the window) shows the same frame and writes nothing.
  bool EndScene() override {
    sceneEnded_ = true;
    return true;
  }

  bool Present(const std::optional<RDeviceRect>& source, const std::optional<RDeviceRect>& destination) override {
    const RDeviceRect from = source.value_or(RDeviceRect{0, 0, BackBufferWidth(), BackBufferHeight()});
    if (!RectInside(from, parameters_.backBufferWidth, parameters_.backBufferHeight) || !MakeCurrent()) return false;
    Flush();
    int width = 0, height = 0;
    shared_->host->DrawableSize(width, height);
    const RDeviceRect to = destination.value_or(RDeviceRect{0, 0, width, height});
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The drawable's rows run from the bottom: the blit turns the image upright.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backBuffer_.framebuffer);
    const bool sameSize = from.Width() == to.Width() && from.Height() == to.Height();
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, height - to.top, to.right,
                      height - to.bottom, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    FillOutside(to, width, height);
    dirty_ = true;
    if (!framesFolder_.empty() && sceneEnded_) WriteFrame(from);
    sceneEnded_ = false;
    shared_->host->Swap(parameters_.waitVSync);
    return true;
  }

  void SetOutsideColor(uint32_t color) override { outsideColor_ = color; }
  void SetWaitVSync(bool wait) override { parameters_.waitVSync = wait; }

  // A state number outside the table (a cast from a number no state has) is ignored and reads as 0.
  void SetRenderState(RenderState state, uint32_t value) override { ChangeSlot(renderStates_, state, value); }
  uint32_t GetRenderState(RenderState state) const override { return SlotValue(renderStates_, state); }
  void SetTextureStageState(TextureStageState state, uint32_t value) override {
    ChangeSlot(stageStates_, state, value);
  }
  uint32_t GetTextureStageState(TextureStageState state) const override { return SlotValue(stageStates_, state); }
  void SetTransform(TransformState state, const RMatrix& matrix) override {
    RMatrix& slot = TransformSlot(state);
    if (slot == matrix) return;
    Change();
    slot = matrix;
  }
  const RMatrix& GetTransform(TransformState state) const override { return transforms_[TransformSlotIndex(state)]; }
  void SetViewport(const RViewport& viewport) override {
    if (viewport == viewport_) return;
    Change();
    viewport_ = viewport;
  }
  const RViewport& GetViewport() const override { return viewport_; }

  void Clear(uint32_t flags, uint32_t color, float z) override {
    if (!MakeCurrent()) return;
    Flush();
    ApplyState();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
              static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
    GLbitfield mask = 0;
    if (flags & kClearTarget) {
      ClearColorOf(color);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & kClearZBuffer) {
      glClearDepth(z);
      glDepthMask(GL_TRUE);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    dirty_ = true;
  }

  std::unique_ptr<DeviceTexture> CreateTexture(uint32_t width, uint32_t height, TextureFormat format,
                                               TextureUsage usage) override {
    if (width == 0 || height == 0 || width > maxTextureSide_ || height > maxTextureSide_ || !MakeCurrent())
      return nullptr;
    Flush();
    ForgetGLErrors();
    dirty_ = true;
    GLuint name = 0, framebuffer = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (format == TextureFormat::X8R8G8B8) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (glGetError() != GL_NO_ERROR) {
      glDeleteTextures(1, &name);
      return nullptr;
    }
    if (usage == TextureUsage::RenderTarget) {
      glGenFramebuffers(1, &framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, scratchFramebuffer_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    }
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {  // new textures are zero-filled
      glDisable(GL_SCISSOR_TEST);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    if (usage != TextureUsage::RenderTarget)
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    if (!complete) {
      glDeleteFramebuffers(1, &framebuffer);
      glDeleteTextures(1, &name);
      return nullptr;
    }
    return std::make_unique<GLTexture>(shared_, width, height, format, usage, name, framebuffer);
  }

  void SetTexture(DeviceTexture* texture) override {
    if (texture == texture_) return;
    Change();
    texture_ = texture;
  }
  DeviceTexture* GetTexture() const override { return texture_; }

  bool SetRenderTarget(DeviceTexture* target) override {
    GLTexture* ours = Ours(target);
    if (target != nullptr && (target->Usage() != TextureUsage::RenderTarget || ours == nullptr)) return false;
    if (ours != target_) {
      Change();
      target_ = ours;
    }
    return true;
  }
  DeviceTexture* GetRenderTarget() const override { return target_; }

  void SetVertexShader(VertexFormat format) override {
    if (format == format_) return;
    Change();
    format_ = format;
  }
  VertexFormat GetVertexShader() const override { return format_; }

  bool DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, std::span<const std::byte> vertices,
                       uint32_t stride) override {
    if (!DrawArgumentsValid(format_, type, primitiveCount, vertices.size(), stride)) return false;
    const uint32_t count = VertexCountFor(type, primitiveCount);
    const std::span<const std::byte> used = vertices.first(size_t{count} * stride);
    // Three list vertices at most for each vertex given; a draw larger than a batch goes on its own.
    if (!batching_ || used.size() > kMaxBatchBytes / 3) {
      Flush();
      Issue(ModeOf(type), used, count);
      return true;
    }
    const PrimitiveClass kind = ClassOf(type);
    if (pendingCount_ > 0 && (kind != pendingClass_ || pending_.size() + 3 * used.size() > kMaxBatchBytes)) Flush();
    pendingClass_ = kind;
    listOrder_.clear();
    AppendListOrder(type, count, listOrder_);
    for (const uint32_t i : listOrder_) {
      const auto vertex = used.subspan(size_t{i} * stride, stride);
      pending_.insert(pending_.end(), vertex.begin(), vertex.end());
    }
    pendingCount_ += static_cast<uint32_t>(listOrder_.size());
    return true;
  }

  bool CopyRects(DeviceTexture* source, const RDeviceRect& rect, DeviceTexture& destination, int32_t x,
                 int32_t y) override {
    GLTexture* to = Ours(&destination);
    const GLTexture* from = Ours(source);
    if (to == nullptr || (source != nullptr && from == nullptr) || source == &destination ||
        !CopyInside(rect, SourceWidth(from), SourceHeight(from), destination, x, y) || !MakeCurrent())
      return false;
    Flush();
    BindForReading(from);
    glBindTexture(GL_TEXTURE_2D, to->Name());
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

  // What a texture's change or end means to the device: draws pending with it are drawn first, the GL
  // bindings the texture's work changes are put back before the next draw, and a texture that goes is no
  // longer used.
  void BeforeTextureChange(const GLTexture* texture) {
    if (texture == texture_ || texture == target_) Flush();
    dirty_ = true;
  }
  void Forget(const GLTexture* texture) {
    BeforeTextureChange(texture);
    if (texture == texture_) SetTexture(nullptr);
    if (texture == target_) SetRenderTarget(nullptr);
  }

 private:
  struct RBackBuffer {
    GLuint framebuffer = 0, color = 0, depth = 0;
  };
  struct RUniforms {
    GLint transform = -1, centreShift = -1, fillRuleNudge = -1, image = -1, flatShading = -1, colorStage = -1,
          alphaStage = -1;
  };

  std::array<std::pair<GLint*, const char*>, 7> UniformTable() {
    return {{{&uniforms_.transform, "transform"},
             {&uniforms_.centreShift, "centreShift"},
             {&uniforms_.fillRuleNudge, "fillRuleNudge"},
             {&uniforms_.image, "image"},
             {&uniforms_.flatShading, "flatShading"},
             {&uniforms_.colorStage, "colorStage"},
             {&uniforms_.alphaStage, "alphaStage"}}};
  }

  bool MakeCurrent() { return shared_->host->MakeCurrent(); }

  template <size_t N, typename State>
  void ChangeSlot(std::array<uint32_t, N>& slots, State state, uint32_t value) {
    const auto i = static_cast<size_t>(state);
    if (i >= N || slots[i] == value) return;
    Change();
    slots[i] = value;
  }
  template <size_t N, typename State>
  static uint32_t SlotValue(const std::array<uint32_t, N>& slots, State state) {
    const auto i = static_cast<size_t>(state);
    return i < N ? slots[i] : 0;
  }
  uint32_t Render(RenderState state) const { return SlotValue(renderStates_, state); }
  uint32_t Stage(TextureStageState state) const { return SlotValue(stageStates_, state); }
  RMatrix& TransformSlot(TransformState state) { return transforms_[TransformSlotIndex(state)]; }

  // A texture of this device, or nullptr.
  GLTexture* Ours(DeviceTexture* texture) const {
    auto* ours = dynamic_cast<GLTexture*>(texture);
    return ours != nullptr && ours->Shared() == shared_.get() ? ours : nullptr;
  }
  const GLTexture* Ours(const DeviceTexture* texture) const { return Ours(const_cast<DeviceTexture*>(texture)); }

  int32_t BackBufferWidth() const { return static_cast<int32_t>(parameters_.backBufferWidth); }
  int32_t BackBufferHeight() const { return static_cast<int32_t>(parameters_.backBufferHeight); }
  uint32_t SourceWidth(const GLTexture* source) const {
    return source != nullptr ? source->Width() : parameters_.backBufferWidth;
  }
  uint32_t SourceHeight(const GLTexture* source) const {
    return source != nullptr ? source->Height() : parameters_.backBufferHeight;
  }

  // A state is about to change: what is pending was drawn with the old one.
  void Change() {
    Flush();
    dirty_ = true;
  }

  void Flush() {
    if (pendingCount_ == 0) return;
    Issue(ListModeOf(pendingClass_), pending_, pendingCount_);
    pending_.clear();
    pendingCount_ = 0;
  }

  void Issue(GLenum mode, std::span<const std::byte> vertices, uint32_t count) {
    if (!MakeCurrent()) return;
    ApplyState();
    const GLintptr offset = Stream(vertices);
    SetVertexLayout(offset);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    ++drawCalls_;
  }

  // Writes the vertices into the stream buffer, a new store of it when they do not fit behind what was
  // written before (the driver keeps the old one for the draws still reading it); returns where they are.
  GLintptr Stream(std::span<const std::byte> vertices) {
    const auto size = static_cast<GLsizeiptr>(vertices.size());
    glBindBuffer(GL_ARRAY_BUFFER, stream_);
    if (streamUsed_ + size > streamCapacity_) {
      streamCapacity_ = std::max({streamCapacity_, kInitialStreamBytes, size});
      glBufferData(GL_ARRAY_BUFFER, streamCapacity_, nullptr, GL_STREAM_DRAW);
      streamUsed_ = 0;
    }
    const GLintptr offset = streamUsed_;
    glBufferSubData(GL_ARRAY_BUFFER, offset, size, vertices.data());
    streamUsed_ += (size + 15) / 16 * 16;
    return offset;
  }

  void SetVertexLayout(GLintptr offset) {
    const uint32_t stride = VertexStride(format_);
    const RVertexLayout* layout = std::find_if(std::begin(kVertexLayouts), std::end(kVertexLayouts),
                                               [this](const RVertexLayout& l) { return l.format == format_; });
    const auto at = [offset](GLintptr field) { return reinterpret_cast<const void*>(offset + field); };
    glBindVertexArray(vertexArray_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), at(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), at(layout->colorOffset));
    if (layout->uvOffset >= 0) {
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), at(layout->uvOffset));
    } else {
      glDisableVertexAttribArray(2);
      glVertexAttrib2f(2, 0, 0);
    }
  }

  // Puts the stored states into GL, when anything changed since they were put there last.
  void ApplyState() {
    if (!dirty_) return;
    dirty_ = false;
    glUseProgram(program_);
    glBindFramebuffer(GL_FRAMEBUFFER, target_ != nullptr ? target_->Framebuffer() : backBuffer_.framebuffer);
    const GLboolean alphaStored = target_ != nullptr && !target_->Opaque() ? GL_TRUE : GL_FALSE;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alphaStored);
    glViewport(static_cast<GLint>(viewport_.x), static_cast<GLint>(viewport_.y),
               static_cast<GLsizei>(viewport_.width), static_cast<GLsizei>(viewport_.height));
    glDepthRange(viewport_.minZ, viewport_.maxZ);
    ApplyBlendAndDepth();
    ApplyStage();
    const RMatrix transform = Multiply(Multiply(transforms_[2], transforms_[0]), transforms_[1]);
    glUniformMatrix4fv(uniforms_.transform, 1, GL_FALSE, transform.data());
    const auto shift = [](uint32_t side) {
      return side > 0 ? 2.0f * kPixelCentreShift / static_cast<float>(side) : 0.0f;
    };
    glUniform2f(uniforms_.centreShift, shift(viewport_.width), shift(viewport_.height));
    glUniform1f(uniforms_.fillRuleNudge, kFillRuleNudge);
    glUniform1i(uniforms_.flatShading, Render(RenderState::ShadeMode) == static_cast<uint32_t>(ShadeMode::Flat));
  }

  void ApplyBlendAndDepth() {
    if (Render(RenderState::AlphaBlendEnable) != 0) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    // One pair of factors for colour and alpha alike.
    glBlendFunc(BlendFactorOf(Render(RenderState::SrcBlend), GL_ONE),
                BlendFactorOf(Render(RenderState::DestBlend), GL_ZERO));
    glBlendEquation(GL_FUNC_ADD);
    if (Render(RenderState::ZEnable) != 0) {
      glEnable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthFunc(GL_LEQUAL);
    glDepthMask(Render(RenderState::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);
    // Clockwise on the screen is GL's front face here (see kPixelCentreShift).
    switch (static_cast<CullMode>(Render(RenderState::CullMode))) {
      case CullMode::None: glDisable(GL_CULL_FACE); break;
      case CullMode::Clockwise:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
      case CullMode::CounterClockwise:
      default:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    }
    glFrontFace(GL_CCW);
  }

  void ApplyStage() {
    const GLTexture* texture = Ours(texture_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->Name() : 0);
    glBindSampler(0, sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, FilterOf(Stage(TextureStageState::MagFilter)));
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, FilterOf(Stage(TextureStageState::MinFilter)));
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, AddressModeOf(Stage(TextureStageState::AddressU)));
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, AddressModeOf(Stage(TextureStageState::AddressV)));
    glUniform1i(uniforms_.image, 0);
    const bool textured = texture != nullptr;
    const RStageChoice color = StageChoice(Stage(TextureStageState::ColorOp), Stage(TextureStageState::ColorArg1),
                                           Stage(TextureStageState::ColorArg2), textured);
    const RStageChoice alpha = StageChoice(Stage(TextureStageState::AlphaOp), Stage(TextureStageState::AlphaArg1),
                                           Stage(TextureStageState::AlphaArg2), textured);
    glUniform3i(uniforms_.colorStage, color.first, color.second, color.multiply);
    glUniform3i(uniforms_.alphaStage, alpha.first, alpha.second, alpha.multiply);
  }

  // Binds the pixels of a texture (the back buffer for nullptr) as the framebuffer read from.
  void BindForReading(const GLTexture* source) {
    dirty_ = true;
    if (source == nullptr || source->Framebuffer() != 0) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, source != nullptr ? source->Framebuffer() : backBuffer_.framebuffer);
      return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratchFramebuffer_);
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
    ClearColorOf(outsideColor_ | 0xFF000000u);
    glEnable(GL_SCISSOR_TEST);
    for (const RDeviceRect& strip : strips) {
      const RDeviceRect cut{std::max(strip.left, 0), std::max(strip.top, 0), std::min(strip.right, width),
                            std::min(strip.bottom, height)};
      if (cut.Width() <= 0 || cut.Height() <= 0) continue;
      glScissor(cut.left, height - cut.bottom, cut.Width(), cut.Height());
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
  }

  void WriteFrame(const RDeviceRect& area) {
    std::vector<uint32_t> pixels(static_cast<size_t>(area.Width()) * static_cast<size_t>(area.Height()));
    ++frameNumber_;
    const std::string path = FrameFilePath(framesFolder_, frameNumber_);
    if (ReadPixels(nullptr, area, pixels) && WritePngFile(path, pixels, area.Width(), area.Height())) return;
    if (!frameWriteFailed_) std::fprintf(stderr, "runner: cannot write the frame '%s'\n", path.c_str());
    frameWriteFailed_ = true;
  }

  void DeleteBackBuffer() {
    glDeleteFramebuffers(1, &backBuffer_.framebuffer);
    glDeleteRenderbuffers(1, &backBuffer_.color);
    glDeleteRenderbuffers(1, &backBuffer_.depth);
    backBuffer_ = {};
  }

  std::shared_ptr<RGLShared> shared_;
  RPresentParameters parameters_;
  std::array<uint32_t, kRenderStateSlots> renderStates_{};
  std::array<uint32_t, kTextureStageStateSlots> stageStates_{};
  std::array<RMatrix, 3> transforms_{kIdentityMatrix, kIdentityMatrix, kIdentityMatrix};  // view, projection, world
  RViewport viewport_{0, 0, 640, 480};
  DeviceTexture* texture_ = nullptr;
  GLTexture* target_ = nullptr;  // nullptr: the back buffer
  VertexFormat format_ = VertexFormat::PositionColor;
  uint32_t outsideColor_ = 0;

  uint32_t maxTextureSide_ = 0, maxBackBufferSide_ = 0;
  GLuint program_ = 0, vertexArray_ = 0, stream_ = 0, sampler_ = 0, scratchFramebuffer_ = 0;
  RUniforms uniforms_;
  RBackBuffer backBuffer_;
  GLsizeiptr streamCapacity_ = 0, streamUsed_ = 0;
  bool dirty_ = true;  // the GL state is not the stored one

  bool batching_ = true;
  std::vector<std::byte> pending_;  // vertices of the pending batch, as lists of pendingClass_
  uint32_t pendingCount_ = 0;
  PrimitiveClass pendingClass_ = PrimitiveClass::Triangles;
  std::vector<uint32_t> listOrder_;
  uint64_t drawCalls_ = 0;

  std::string framesFolder_;
  bool sceneEnded_ = false;
  uint64_t frameNumber_ = 0;
  bool frameWriteFailed_ = false;
};

GLTexture::~GLTexture() {
  if (shared_->device != nullptr) shared_->device->Forget(this);
  if (!shared_->host->MakeCurrent()) return;
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteTextures(1, &name_);
}

bool GLTexture::Update(const RDeviceRect& rect, std::span<const uint32_t> pixels) {
  if (!PixelsFillRect(rect, width_, height_, pixels.size())) return false;
  if (shared_->device != nullptr) shared_->device->BeforeTextureChange(this);
  if (!shared_->host->MakeCurrent()) return false;
  glBindTexture(GL_TEXTURE_2D, name_);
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
  if (!framesFolder.empty()) device->WriteFramesTo(framesFolder);
  return device;
}
