#include "platform/GraphicsDevice_GLShader.h"

#include <string>

namespace {

// Pixel centres and the fill rule.
//
// Every framebuffer holds its rows from the top, as the device's callers count them: row r of a target is
// GL row r, so nothing is flipped anywhere but in the final blit to the drawable. The vertex shader negates
// clip y for this (which keeps the windings: a triangle clockwise on the screen with y down has a positive
// area in GL's window coordinates, which are now the caller's, and so is GL's counter-clockwise front face).
//
// The callers put pixel centres at whole coordinates; GL puts them at halves. Every vertex is moved by the
// device's pixel centre shift (half a pixel less 1/256) right and down in the shader, in clip space (times w,
// so that it holds under a perspective too). The 1/256 takes every edge off the pixel centres it would pass
// through exactly, to the top-left of them, so that a pixel centre on a left or top edge is inside and one on
// a right or bottom edge is outside, whatever tie rule the GL rasteriser has. 1/256 is one step of an 8-bit
// sub-pixel grid (what GL_SUBPIXEL_BITS gives on current rasterisers, llvmpipe included) and well below the
// 0.01 by which the drawing code extends rectangles over their last pixel. Points and lines move the same
// way: a point covers the pixel its position lies in, and a line leaves out its last pixel. The fragment
// shader takes the 1/256 back from the interpolated colour and texture coordinates, so that an image drawn
// 1:1 samples its texels at their centres, as linear filtering needs to copy them exactly.
constexpr float kFillRuleNudge = 1.0f / 256.0f;

constexpr const char* kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec3 normal;
#ifdef UNIT_PER_VERTEX
layout(location = 4) in uint unit;
flat out uint textureUnit;
#endif
// World x view x projection, given row by row as the callers multiply row vectors with it: read as GL's
// columns, it is the transposed matrix, which multiplies column vectors to the same result.
uniform mat4 transform;
uniform vec2 centreShift;  // the pixel centre shift in normalised device units of the viewport
out vec4 smoothColor;
flat out vec4 flatColor;
out vec2 texCoord;
#ifdef FOG
uniform mat4 worldView;
uniform bool rangeFog;
out float fogDistance;
#endif
void main() {
  vec4 p = transform * vec4(position, 1.0);
  // Rows from the top; depth from the callers' 0..w to GL's -w..w.
  gl_Position = vec4(p.x + centreShift.x * p.w, -p.y + centreShift.y * p.w, 2.0 * p.z - p.w, p.w);
  smoothColor = color;
  flatColor = color;
  texCoord = uv;
#ifdef UNIT_PER_VERTEX
  textureUnit = unit;
#endif
#ifdef FOG
  // Linear fog over the eye's depth, or over its distance for range fog.
  vec4 eye = worldView * vec4(position, 1.0);
  fogDistance = rangeFog ? length(eye.xyz) : eye.z;
#endif
}
)";

// Texture stage 0: each of colour and alpha is its first argument, or the product of both; an argument is
// the diffuse colour (0) or the texel (1). The texture is sampled from the unit it is bound to: one sampler
// set to the unit of the whole draw, or the unit each vertex names, so that draws with different textures
// share one GL draw. Without a texture the colour is the diffuse colour alone.
constexpr const char* kFragmentShader = R"(
in vec4 smoothColor;
flat in vec4 flatColor;
in vec2 texCoord;
uniform bool flatShading;
uniform ivec3 colorStage;
uniform ivec3 alphaStage;
uniform float fillRuleNudge;
#ifdef FOG
in float fogDistance;
uniform vec3 fogColor;
uniform vec2 fogRange;
#endif
#ifdef ALPHA_TEST
uniform int alphaFunc;
uniform float alphaRef;
#endif
out vec4 fragColor;
// The value an attribute has at the pixel's centre before the nudge moved the primitive.
vec4 AtCentre(vec4 value) { return value - (dFdx(value) + dFdy(value)) * fillRuleNudge; }
vec2 AtCentre(vec2 value) { return value - (dFdx(value) + dFdy(value)) * fillRuleNudge; }
#ifdef UNIT_PER_VERTEX
flat in uint textureUnit;
uniform sampler2D images[8];
bool Textured() { return textureUnit < 8u; }
// The unit is flat, the same for every pixel of a primitive (and so of every quad of pixels GL shades
// together), which keeps the implicit derivatives of the lookup well defined.
vec4 Texel(vec2 uv) {
  switch (textureUnit) {
    case 0u: return texture(images[0], uv);
    case 1u: return texture(images[1], uv);
    case 2u: return texture(images[2], uv);
    case 3u: return texture(images[3], uv);
    case 4u: return texture(images[4], uv);
    case 5u: return texture(images[5], uv);
    case 6u: return texture(images[6], uv);
    case 7u: return texture(images[7], uv);
  }
  return vec4(0.0);
}
#else
uniform sampler2D image;  // the unit of the whole draw
uniform bool textured;
bool Textured() { return textured; }
vec4 Texel(vec2 uv) { return texture(image, uv); }
#endif
vec4 Argument(int source, vec4 diffuse, vec4 texel) { return source == 1 ? texel : diffuse; }
vec4 Stage(ivec3 stage, vec4 diffuse, vec4 texel) {
  vec4 result = Argument(stage.x, diffuse, texel);
  return stage.z == 1 ? result * Argument(stage.y, diffuse, texel) : result;
}
#ifdef ALPHA_TEST
bool Passes(float alpha) {
  float a = round(alpha * 255.0);
  switch (alphaFunc) {
    case 1: return false;
    case 2: return a < alphaRef;
    case 3: return a == alphaRef;
    case 4: return a <= alphaRef;
    case 5: return a > alphaRef;
    case 6: return a != alphaRef;
    case 7: return a >= alphaRef;
  }
  return true;
}
#endif
void main() {
  vec4 diffuse = flatShading ? flatColor : AtCentre(smoothColor);
  vec2 uv = AtCentre(texCoord);
  if (!Textured()) {
    fragColor = diffuse;
  } else {
    vec4 texel = Texel(uv);
    fragColor = vec4(Stage(colorStage, diffuse, texel).rgb, Stage(alphaStage, diffuse, texel).a);
  }
#ifdef ALPHA_TEST
  if (!Passes(fragColor.a)) discard;
#endif
#ifdef FOG
  float f = fogRange.y != fogRange.x ? clamp((fogRange.y - fogDistance) / (fogRange.y - fogRange.x), 0.0, 1.0)
                                     : (fogDistance < fogRange.y ? 1.0 : 0.0);
  fragColor.rgb = mix(fogColor, fragColor.rgb, f);
#endif
}
)";

std::string Source(const char* body, uint32_t features) {
  std::string source = "#version 330 core\n";
  if (features & kShaderFog) source += "#define FOG\n";
  if (features & kShaderAlphaTest) source += "#define ALPHA_TEST\n";
  if (features & kShaderUnitPerVertex) source += "#define UNIT_PER_VERTEX\n";
  return source + body;
}

GLuint CompileShader(GLenum kind, const std::string& source) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  glDeleteShader(shader);
  return 0;
}

GLuint LinkProgram(uint32_t features) {
  const GLuint vertex = CompileShader(GL_VERTEX_SHADER, Source(kVertexShader, features));
  const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, Source(kFragmentShader, features));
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

// Sets `given` to `value` and tells GL through `set` when it was something else (or nothing was given yet).
template <class T, class Set>
void GiveUniform(bool first, T& given, const T& value, Set set) {
  if (!first && given == value) return;
  given = value;
  set();
}

}  // namespace

bool CGLShaders::Start() { return Make(0, variants_[0]); }

bool CGLShaders::Make(uint32_t features, RVariant& variant) {
  if (variant.program != 0) return true;
  if (variant.failed) return false;
  variant.program = LinkProgram(features);
  if (variant.program == 0) {
    variant.failed = true;
    return false;
  }
  const GLuint p = variant.program;
  const std::pair<GLint*, const char*> locations[] = {
      {&variant.transform, "transform"},   {&variant.centreShift, "centreShift"}, {&variant.flatShading, "flatShading"},
      {&variant.colorStage, "colorStage"}, {&variant.alphaStage, "alphaStage"},   {&variant.image, "image"},
      {&variant.textured, "textured"},     {&variant.worldView, "worldView"},
      {&variant.fogColor, "fogColor"},     {&variant.fogRange, "fogRange"},       {&variant.rangeFog, "rangeFog"},
      {&variant.alphaFunc, "alphaFunc"},   {&variant.alphaRef, "alphaRef"},
  };
  for (const auto& [location, name] : locations) *location = glGetUniformLocation(p, name);
  // What never changes: the units the images are sampled from, and the nudge.
  glUseProgram(p);
  for (GLint unit = 0; unit < static_cast<GLint>(kDrawTextureUnits); ++unit) {
    const std::string name = "images[" + std::to_string(unit) + "]";
    glUniform1i(glGetUniformLocation(p, name.c_str()), unit);
  }
  glUniform1f(glGetUniformLocation(p, "fillRuleNudge"), kFillRuleNudge);
  return true;
}

bool CGLShaders::Use(CGLStateCache& cache, uint32_t features, const RShaderInputs& inputs) {
  RVariant& variant = variants_[features % kShaderVariants];
  // Making a program uses it: the cache must not think another is current.
  if (variant.program == 0) {
    if (!Make(features % kShaderVariants, variant)) return false;
    cache.UseProgram(0);
  }
  cache.UseProgram(variant.program);
  Give(variant, features, inputs);
  return true;
}

void CGLShaders::Give(RVariant& v, uint32_t features, const RShaderInputs& in) {
  const bool first = !v.anyGiven;
  v.anyGiven = true;
  RShaderInputs& g = v.given;
  GiveUniform(first, g.transform, in.transform, [&] { glUniformMatrix4fv(v.transform, 1, GL_FALSE, in.transform.data()); });
  GiveUniform(first, g.centreShift, in.centreShift, [&] { glUniform2f(v.centreShift, in.centreShift[0], in.centreShift[1]); });
  GiveUniform(first, g.flatShading, in.flatShading, [&] { glUniform1i(v.flatShading, in.flatShading); });
  GiveUniform(first, g.colorStage, in.colorStage,
         [&] { glUniform3i(v.colorStage, in.colorStage[0], in.colorStage[1], in.colorStage[2]); });
  GiveUniform(first, g.alphaStage, in.alphaStage,
         [&] { glUniform3i(v.alphaStage, in.alphaStage[0], in.alphaStage[1], in.alphaStage[2]); });
  if (!(features & kShaderUnitPerVertex))
    GiveUniform(first, g.unit, in.unit, [&] {
      const bool textured = in.unit < static_cast<int>(kDrawTextureUnits);
      glUniform1i(v.textured, textured ? 1 : 0);
      if (textured) glUniform1i(v.image, in.unit);
    });
  if (features & kShaderFog) {
    GiveUniform(first, g.worldView, in.worldView, [&] { glUniformMatrix4fv(v.worldView, 1, GL_FALSE, in.worldView.data()); });
    GiveUniform(first, g.fogColor, in.fogColor, [&] { glUniform3f(v.fogColor, in.fogColor[0], in.fogColor[1], in.fogColor[2]); });
    GiveUniform(first, g.fogRange, in.fogRange, [&] { glUniform2f(v.fogRange, in.fogRange[0], in.fogRange[1]); });
    GiveUniform(first, g.rangeFog, in.rangeFog, [&] { glUniform1i(v.rangeFog, in.rangeFog); });
  }
  if (features & kShaderAlphaTest) {
    GiveUniform(first, g.alphaFunc, in.alphaFunc, [&] { glUniform1i(v.alphaFunc, in.alphaFunc); });
    GiveUniform(first, g.alphaRef, in.alphaRef, [&] { glUniform1f(v.alphaRef, in.alphaRef); });
  }
}

void CGLShaders::Delete() {
  for (RVariant& variant : variants_) {
    glDeleteProgram(variant.program);
    variant = RVariant{};
  }
}
