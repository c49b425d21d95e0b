/*
 * Keeps a shadow copy of the GL state the device sets, so that a GL call is made only when the
 * value changes. Each setter goes through Differs, which compares the wanted value with the stored
 * one, stores it and reports whether GL must be told. The cache stays right only while every
 * change of this state goes through it: CGLShaders::Use, for one, tells it about the program that
 * linking made current. Start must run on the current context before any other method.
 */
#include "platform/GraphicsDevice_GLState.h"

#include <algorithm>

namespace {

// Sets `slot` to `value`; true when it was something else, so that the caller tells GL.
template <class T, class U>
bool Differs(T& slot, const U& value) {
  if (slot == value) return false;
  slot = value;
  return true;
}

// The sampler parameters the cache keeps, by their place in its array.
constexpr GLenum kSamplerParameters[] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S,
                                         GL_TEXTURE_WRAP_T};

}  // namespace

void CGLStateCache::Start() {
  *this = CGLStateCache{};
  // Texture bindings and sampler parameters start as kUnknown rather than as an assumed GL
  // default.
  textures_.fill(kUnknown);
  samplerParameters_.fill(kUnknown);
  // The rules every draw follows, set once: depth compared as less or equal, colour added after blending,
  // counter-clockwise (in the device's rows-from-the-top coordinates) as the front face, and flat shading
  // taking each primitive's first vertex.
  glDepthFunc(GL_LEQUAL);
  glBlendEquation(GL_FUNC_ADD);
  glFrontFace(GL_CCW);
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
}

void CGLStateCache::UseProgram(GLuint program) {
  if (Differs(program_, static_cast<GLint>(program))) glUseProgram(program);
}

void CGLStateCache::BindDrawFramebuffer(GLuint framebuffer) {
  if (Differs(drawFramebuffer_, static_cast<GLint>(framebuffer))) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
}

void CGLStateCache::BindReadFramebuffer(GLuint framebuffer) {
  if (Differs(readFramebuffer_, static_cast<GLint>(framebuffer))) glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
}

void CGLStateCache::ColorMask(bool alpha) {
  // Only alpha writes are switched; red, green and blue are always written.
  if (Differs(colorMaskAlpha_, alpha ? 1 : 0)) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, alpha ? GL_TRUE : GL_FALSE);
}

void CGLStateCache::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (Differs(viewport_, std::array<GLint, 4>{x, y, width, height})) glViewport(x, y, width, height);
}

void CGLStateCache::DepthRange(float nearZ, float farZ) {
  if (Differs(depthRange_, std::array<float, 2>{nearZ, farZ})) glDepthRange(nearZ, farZ);
}

void CGLStateCache::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (Differs(scissor_, std::array<GLint, 4>{x, y, width, height})) glScissor(x, y, width, height);
}

int& CGLStateCache::CapabilitySlot(GLenum capability) {
  switch (capability) {
    case GL_BLEND: return capabilities_.blend;
    case GL_DEPTH_TEST: return capabilities_.depthTest;
    case GL_CULL_FACE: return capabilities_.cullFace;
    default: break;
  }
  // Any capability other than blend, depth test and cull face is kept in the scissor test's slot.
  return capabilities_.scissorTest;
}

void CGLStateCache::Enable(GLenum capability, bool on) {
  if (!Differs(CapabilitySlot(capability), on ? 1 : 0)) return;
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

void CGLStateCache::BlendFunc(GLenum source, GLenum destination) {
  if (Differs(blendFunc_, std::array<GLint, 2>{static_cast<GLint>(source), static_cast<GLint>(destination)}))
    glBlendFunc(source, destination);
}

void CGLStateCache::DepthMask(bool on) {
  if (Differs(depthMask_, on ? 1 : 0)) glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void CGLStateCache::CullFace(GLenum face) {
  if (Differs(cullFace_, static_cast<GLint>(face))) glCullFace(face);
}

void CGLStateCache::ClearColor(uint32_t argb) {
  // The colour is kept as its packed argb value. For example, 0x80FF0000 gives red 1, green 0,
  // blue 0 and alpha 128/255 ≈ 0.502, in the r, g, b, a order glClearColor takes.
  if (!Differs(clearColor_, int64_t{argb})) return;
  const auto channel = [argb](int shift) { return static_cast<float>(argb >> shift & 0xFF) / 255.0f; };
  glClearColor(channel(16), channel(8), channel(0), channel(24));
}

void CGLStateCache::ClearDepth(float depth) {
  if (Differs(clearDepth_, depth)) glClearDepth(depth);
}

void CGLStateCache::Activate(GLuint unit) {
  if (Differs(activeUnit_, static_cast<GLint>(unit))) glActiveTexture(GL_TEXTURE0 + unit);
}

void CGLStateCache::BindTexture(GLuint unit, GLuint texture) {
  // The unit is activated only when its binding changes, so afterwards the active unit may be left
  // at `unit`.
  if (textures_[unit] == static_cast<GLint>(texture)) return;
  textures_[unit] = static_cast<GLint>(texture);
  Activate(unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

void CGLStateCache::UseWorkTexture(GLuint texture) {
  // Activates first so that the work unit is active even when BindTexture finds the texture
  // already bound and returns early.
  Activate(kWorkTextureUnit);
  BindTexture(kWorkTextureUnit, texture);
}

void CGLStateCache::SamplerParameter(GLuint sampler, GLenum name, GLint value) {
  const auto* place = std::find(std::begin(kSamplerParameters), std::end(kSamplerParameters), name);
  // Parameters outside kSamplerParameters return without any GL call.
  if (place == std::end(kSamplerParameters)) return;
  if (Differs(samplerParameters_[static_cast<size_t>(place - kSamplerParameters)], value))
    glSamplerParameteri(sampler, name, value);
}

void CGLStateCache::BindArrayBuffer(GLuint buffer) {
  if (Differs(arrayBuffer_, static_cast<GLint>(buffer))) glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void CGLStateCache::BindVertexArray(GLuint vertexArray) {
  if (Differs(vertexArray_, static_cast<GLint>(vertexArray))) glBindVertexArray(vertexArray);
}

void CGLStateCache::Deleted(GLuint texture) {
  // GL unbinds a deleted texture from the current context, so slots holding it become 0. A new
  // texture given the same name is then bound again rather than skipped.
  for (GLint& bound : textures_)
    if (bound == static_cast<GLint>(texture)) bound = 0;
}

void CGLStateCache::DeletedFramebuffer(GLuint framebuffer) {
  // As with textures, a deleted framebuffer's bindings revert to 0 in GL.
  if (drawFramebuffer_ == static_cast<GLint>(framebuffer)) drawFramebuffer_ = 0;
  if (readFramebuffer_ == static_cast<GLint>(framebuffer)) readFramebuffer_ = 0;
}
