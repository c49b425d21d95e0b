// The GL device's shader programs: one program stands in for the fixed-function pipeline (the transform,
// texture stage 0 and flat or smooth shading), in a few variants keyed by feature bits, each compiled the
// first time a draw needs it, so that a plain 2D draw pays for no feature it does not use.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>

#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDevice_GLState.h"

// Feature bits: linear fog (table or vertex fog), the alpha test, and the texture unit given by each vertex
// (draws with several textures) rather than for the whole draw.
inline constexpr uint32_t kShaderFog = 1, kShaderAlphaTest = 2, kShaderUnitPerVertex = 4;
inline constexpr uint32_t kShaderVariants = 8;

// The vertex attributes' locations.
inline constexpr GLuint kPositionAttribute = 0, kColorAttribute = 1, kTexCoordAttribute = 2, kNormalAttribute = 3,
                        kUnitAttribute = 4;
// The unit attribute of a vertex drawn without a texture.
inline constexpr uint8_t kNoTextureUnit = 0xFF;

// The values of a draw's uniforms. A variant is given only those it uses and that differ from what it has.
struct RShaderInputs {
  RMatrix transform{};  // world x view x projection, row by row
  std::array<float, 2> centreShift{};
  int flatShading = 0;
  std::array<int, 3> colorStage{}, alphaStage{};  // first argument, second argument, 1 to multiply them
  int unit = 0;  // the texture unit of the whole draw (kNoTextureUnit: none)
  // Fog
  RMatrix worldView{};
  std::array<float, 3> fogColor{};
  std::array<float, 2> fogRange{};  // start, end
  int rangeFog = 0;
  // Alpha test
  int alphaFunc = 0;  // CompareFunc
  float alphaRef = 0;  // 0 to 255
};

class CGLShaders {
 public:
  // Compiles the plain variant; false when the context cannot.
  bool Start();
  // Makes the variant of `features` the current program with `inputs`; false when it cannot be compiled.
  bool Use(CGLStateCache& cache, uint32_t features, const RShaderInputs& inputs);
  void Delete();

 private:
  struct RVariant {
    GLuint program = 0;
    bool failed = false;
    GLint transform = -1, centreShift = -1, flatShading = -1, colorStage = -1, alphaStage = -1, image = -1,
          textured = -1, worldView = -1, fogColor = -1, fogRange = -1, rangeFog = -1, alphaFunc = -1, alphaRef = -1;
    RShaderInputs given;
    bool anyGiven = false;
  };
  bool Make(uint32_t features, RVariant& variant);
  static void Give(RVariant& variant, uint32_t features, const RShaderInputs& inputs);

  std::array<RVariant, kShaderVariants> variants_;
};
