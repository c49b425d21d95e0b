// What the GL device's context holds, as the device last set it: every change goes through here and reaches
// GL only when it differs from what GL has, so that a draw after a texture switch costs one binding and not
// the whole pipeline's state again. The device never changes these states any other way.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

// The texture units drawing samples from, and the one beyond them that creating, updating and copying
// textures bind to, so that they never disturb what a draw has bound.
inline constexpr GLuint kDrawTextureUnits = 8;
inline constexpr GLuint kWorkTextureUnit = kDrawTextureUnits;

class CGLStateCache {
 public:
  // The context's states once the device has set those it never changes; nothing else is known yet.
  void Start();

  void UseProgram(GLuint program);
  void BindDrawFramebuffer(GLuint framebuffer);
  void BindReadFramebuffer(GLuint framebuffer);
  // Red, green and blue are always written; alpha only where the target keeps it.
  void ColorMask(bool alpha);
  void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
  void DepthRange(float nearZ, float farZ);
  void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
  // GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE or GL_SCISSOR_TEST.
  void Enable(GLenum capability, bool on);
  void BlendFunc(GLenum source, GLenum destination);
  void DepthMask(bool on);
  void CullFace(GLenum face);
  void ClearColor(uint32_t argb);  // 0xAARRGGBB
  void ClearDepth(float depth);
  // Binds `texture` to a draw unit.
  void BindTexture(GLuint unit, GLuint texture);
  // Binds `texture` to the work unit and makes that the active unit, for the calls on the bound texture.
  void UseWorkTexture(GLuint texture);
  void SamplerParameter(GLuint sampler, GLenum name, GLint value);
  void BindArrayBuffer(GLuint buffer);
  void BindVertexArray(GLuint vertexArray);

  // GL let go of a deleted object wherever it was bound.
  void Deleted(GLuint texture);
  void DeletedFramebuffer(GLuint framebuffer);

 private:
  static constexpr GLint kUnknown = -1;
  struct RCapabilities {
    int blend = kUnknown, depthTest = kUnknown, cullFace = kUnknown, scissorTest = kUnknown;
  };
  int& CapabilitySlot(GLenum capability);
  void Activate(GLuint unit);

  GLint program_ = kUnknown, drawFramebuffer_ = kUnknown, readFramebuffer_ = kUnknown;
  int colorMaskAlpha_ = kUnknown;
  std::array<GLint, 4> viewport_{kUnknown, kUnknown, kUnknown, kUnknown};
  std::array<GLint, 4> scissor_{kUnknown, kUnknown, kUnknown, kUnknown};
  std::array<float, 2> depthRange_{-1, -1};
  RCapabilities capabilities_;
  std::array<GLint, 2> blendFunc_{kUnknown, kUnknown};
  int depthMask_ = kUnknown;
  GLint cullFace_ = kUnknown;
  int64_t clearColor_ = kUnknown;
  float clearDepth_ = -1;
  GLint activeUnit_ = kUnknown;
  std::array<GLint, kDrawTextureUnits + 1> textures_{};
  // The filters and addressing of the one sampler the draw units share.
  std::array<GLint, 4> samplerParameters_{};
  GLint arrayBuffer_ = kUnknown, vertexArray_ = kUnknown;
};
