// The GL device's pixels, read back from its framebuffers: pixel centres and the fill rule, points and
// lines, texels, texture stage 0, blending, clearing, render targets, culling, argument errors, and the
// batching of draws, which must not change a pixel.
#include "platform/GraphicsDevice_GL.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Graphics_Bitmap32.h"
#include "platform/FrameFiles.h"
#include "platform/PictureFile.h"
#include "support/TestPlatform.h"

namespace {

// Side of the square back buffer used by most tests. The colours are ARGB, with alpha in the top
// byte.
constexpr int kSide = 64;
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00,
                   kBlue = 0xFF0000FF;

using Pixels = std::vector<uint32_t>;

// Converts enum values to the raw uint32_t that the render-state and texture-stage setters take.
constexpr uint32_t U(auto value) { return static_cast<uint32_t>(value); }

// Maps pixel coordinates (y down) of a target of w x h onto the viewport, as the 2D camera does.
RMatrix PixelProjection(float w, float h) { return {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1}; }

// Primitives for a vertex count by topology. Strips and fans fall through to n - 2, so a 4-vertex
// fan quad gives 2 triangles and 5 strip vertices give 3.
uint32_t PrimitiveCount(PrimitiveType type, size_t vertices) {
  const auto n = static_cast<uint32_t>(vertices);
  switch (type) {
    case PrimitiveType::PointList: return n;
    case PrimitiveType::LineList: return n / 2;
    case PrimitiveType::LineStrip: return n - 1;
    case PrimitiveType::TriangleList: return n / 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: break;
  }
  return n - 2;
}

// A rectangle as a fan: top-left, top-right, bottom-right, bottom-left (clockwise on the screen).
std::vector<RVertexColor> Quad(float x1, float y1, float x2, float y2, uint32_t color) {
  // As a fan these make triangles 0-1-2 and 0-2-3, which meet along the top-left to bottom-right
  // diagonal.
  return {{x1, y1, 0, color}, {x2, y1, 0, color}, {x2, y2, 0, color}, {x1, y2, 0, color}};
}
std::vector<RVertexColorTexture> TexturedQuad(float x1, float y1, float x2, float y2, uint32_t color = kWhite,
                                              float u = 1, float v = 1) {
  // Texture coordinates run from (0, 0) at the top-left to (u, v). The default 1 maps the whole
  // texture once; larger values, as DrawScene uses, reach past its edge.
  return {{x1, y1, 0, color, 0, 0}, {x2, y1, 0, color, u, 0}, {x2, y2, 0, color, u, v}, {x1, y2, 0, color, 0, v}};
}

class GLDeviceTest : public ::testing::Test {
 protected:
  // A device can only be made where a GL context is available, so the test is skipped rather than
  // failed when there is none. Culling is turned off so both windings draw, and the buffer is
  // cleared to black because Coverage counts every non-black pixel.
  void SetUp() override {
    device_ = MakeTestGLDevice();
    if (device_ == nullptr) GTEST_SKIP() << "no GL context can be made here";
    ASSERT_TRUE(device_->Reset({kSide, kSide}));
    Target(kSide, kSide);
    device_->SetRenderState(RenderState::CullMode, U(CullMode::None));
    device_->SetRenderState(RenderState::Lighting, 0);
    device_->Clear(kClearTarget, kBlack, 1);
  }

  // The viewport and camera of a target of w x h.
  void Target(uint32_t w, uint32_t h) {
    // SetViewport takes x, y, width and height, unlike RDeviceRect elsewhere, which holds left,
    // top, right and bottom.
    device_->SetViewport({0, 0, w, h});
    device_->SetTransform(TransformState::Projection, PixelProjection(static_cast<float>(w), static_cast<float>(h)));
  }

  void Blend(uint32_t source, uint32_t destination) {
    // Blending stays on after this until a test sets AlphaBlendEnable back to 0.
    device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device_->SetRenderState(RenderState::SrcBlend, source);
    device_->SetRenderState(RenderState::DestBlend, destination);
  }

  void Draw(PrimitiveType type, const std::vector<RVertexColor>& vertices) {
    // The texture is unset so an untextured draw cannot sample whatever an earlier textured draw
    // left bound.
    device_->SetTexture(nullptr);
    device_->SetVertexShader(VertexFormat::PositionColor);
    // The vertices go in as raw bytes, with their struct's size as the stride. The primitive count
    // comes from PrimitiveCount, so the count always fits the vertices given.
    ASSERT_TRUE(device_->DrawPrimitiveUP(type, PrimitiveCount(type, vertices.size()),
                                         std::as_bytes(std::span(vertices)), sizeof(RVertexColor)));
  }
  void DrawTextured(DeviceTexture* texture, PrimitiveType type, const std::vector<RVertexColorTexture>& vertices) {
    device_->SetTexture(texture);
    device_->SetVertexShader(VertexFormat::PositionColorTexture);
    ASSERT_TRUE(device_->DrawPrimitiveUP(type, PrimitiveCount(type, vertices.size()),
                                         std::as_bytes(std::span(vertices)), sizeof(RVertexColorTexture)));
  }

  std::unique_ptr<DeviceTexture> Texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels,
                                         TextureFormat format = TextureFormat::A8R8G8B8) {
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void; on failure a null or partly filled texture is returned and later checks
    // fail.
    auto texture = device_->CreateTexture(w, h, format, TextureUsage::Plain);
    EXPECT_TRUE(texture != nullptr && texture->Update({0, 0, int32_t(w), int32_t(h)}, pixels));
    return texture;
  }

  std::vector<uint32_t> Read(const RDeviceRect& rect, const DeviceTexture* source = nullptr) {
    // The rectangle is left, top, right, bottom with right and bottom exclusive, so {x, y, x + 1,
    // y + 1} is one pixel. A null source reads the back buffer.
    std::vector<uint32_t> pixels(static_cast<size_t>(rect.Width() * rect.Height()));
    EXPECT_TRUE(device_->ReadPixels(source, rect, pixels));
    return pixels;
  }
  uint32_t Pixel(int x, int y, const DeviceTexture* source = nullptr) { return Read({x, y, x + 1, y + 1}, source)[0]; }

  // The smallest rectangle holding every pixel of the back buffer that is not black, and how many there are.
  struct RCoverage {
    RDeviceRect box;
    int count = 0;
  };
  RCoverage Coverage() {
    const std::vector<uint32_t> pixels = Read({0, 0, kSide, kSide});
    // The box starts inverted so the first non-black pixel sets it. When nothing is drawn it stays
    // {64, 64, 0, 0} with a count of 0, which is why callers check the count before comparing the
    // box.
    RCoverage c{{kSide, kSide, 0, 0}, 0};
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (pixels[static_cast<size_t>(y * kSide + x)] != kBlack) {
          c.box = {std::min(c.box.left, x), std::min(c.box.top, y), std::max(c.box.right, x + 1),
                   std::max(c.box.bottom, y + 1)};
          ++c.count;
        }
    return c;
  }

  std::unique_ptr<GLDevice> device_;
};

// Colours are compared as 8-digit hex strings so that a failure prints readable ARGB bytes instead
// of decimal numbers.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Pixel centres sit at integer coordinates. A pixel is covered when its centre lies inside the
// rectangle, with left and top edges counted in and right and bottom edges counted out. For
// 9.5..19.5 the centres 10 through 19 are inside, giving {10, 10, 20, 20} and 100 pixels. For
// 10..20.01 the centres 10 through 20 are inside, giving 11 x 11.
TEST_F(GLDeviceTest, AFilledRectangleCoversThePixelsWhoseCentresItHolds) {
  const struct {
    float x1, y1, x2, y2;
    RDeviceRect covered;
  } cases[] = {
      {10, 10, 20.01f, 20.01f, {10, 10, 21, 21}},  // the drawing code's rectangle over 10..20
      {10, 10, 20, 20, {10, 10, 20, 20}},          // left and top edges on centres are in, right and bottom out
      {10.5f, 10.5f, 20.5f, 20.5f, {11, 11, 21, 21}},
      {9.5f, 9.5f, 19.5f, 19.5f, {10, 10, 20, 20}},  // a 10 x 10 image at (10, 10), as quads are placed
      {10.2f, 3.9f, 10.8f, 4.1f, {0, 0, 0, 0}},      // holds no centre: nothing
  };
  for (const auto& c : cases) {
    device_->Clear(kClearTarget, kBlack, 1);
    Draw(PrimitiveType::TriangleFan, Quad(c.x1, c.y1, c.x2, c.y2, kWhite));
    const RCoverage coverage = Coverage();
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " .. " << c.x2 << "," << c.y2);
    // Matching the count to the box's area shows the box is filled without gaps. In the empty case
    // both are 0, and the box is not compared.
    EXPECT_EQ(coverage.count, c.covered.Width() * c.covered.Height());
    if (coverage.count > 0) {
      EXPECT_EQ(coverage.box, c.covered);
    }
  }
}

TEST_F(GLDeviceTest, TrianglesSharingAnEdgeCoverEachPixelOnce) {
  // Added up, a pixel drawn twice would be brighter; one drawn by neither stays black.
  Blend(U(BlendFactor::One), U(BlendFactor::One));
  const uint32_t grey = 0xFF404040;
  // A square split along its diagonal (through pixel centres), and one split down a column of centres.
  Draw(PrimitiveType::TriangleList, {{10, 10, 0, grey}, {20, 10, 0, grey}, {20, 20, 0, grey},
                                     {10, 10, 0, grey}, {20, 20, 0, grey}, {10, 20, 0, grey}});
  Draw(PrimitiveType::TriangleFan, Quad(30, 10, 35, 20, grey));
  Draw(PrimitiveType::TriangleFan, Quad(35, 10, 40, 20, grey));
  const std::vector<uint32_t> pixels = Read({0, 0, kSide, kSide});
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Two 10 x 10 squares: columns 10..19 and 30..39 over rows 10..19, each fill ending one
      // short of its right and bottom edges.
      const bool inside = y >= 10 && y < 20 && ((x >= 10 && x < 20) || (x >= 30 && x < 40));
      ASSERT_EQ(Hex(pixels[size_t(y * kSide + x)]), Hex(inside ? grey : kBlack)) << x << "," << y;
    }
}

TEST_F(GLDeviceTest, PointsAndLinesCoverThePixelsOfDirect3D) {
  const struct {
    PrimitiveType type;
    std::vector<RVertexColor> vertices;
    std::vector<std::pair<int, int>> pixels;
  } cases[] = {
      {PrimitiveType::PointList, {{5, 6, 0, kWhite}}, {{5, 6}}},
      {PrimitiveType::PointList, {{7.3f, 9.8f, 0, kWhite}, {30.6f, 2.2f, 0, kWhite}}, {{7, 10}, {31, 2}}},
      // A line leaves out its last pixel, in either direction.
      {PrimitiveType::LineList, {{10, 10, 0, kWhite}, {14, 10, 0, kWhite}}, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
      {PrimitiveType::LineList, {{14, 10, 0, kWhite}, {10, 10, 0, kWhite}}, {{14, 10}, {13, 10}, {12, 10}, {11, 10}}},
      {PrimitiveType::LineList, {{3, 20, 0, kWhite}, {3, 23, 0, kWhite}}, {{3, 20}, {3, 21}, {3, 22}}},
      // A strip draws each joint once and leaves out only its very last pixel.
      {PrimitiveType::LineStrip,
       {{20, 30, 0, kWhite}, {23, 30, 0, kWhite}, {23, 32, 0, kWhite}},
       {{20, 30}, {21, 30}, {22, 30}, {23, 30}, {23, 31}}},
  };
  for (const auto& c : cases) {
    device_->Clear(kClearTarget, kBlack, 1);
    Draw(c.type, c.vertices);
    SCOPED_TRACE(testing::Message() << "primitive " << U(c.type) << " from " << c.vertices[0].x << ","
                                    << c.vertices[0].y);
    // Matching the count as well as each listed pixel shows that no pixel outside the list was
    // lit.
    EXPECT_EQ(Coverage().count, int(c.pixels.size()));
    for (const auto& [x, y] : c.pixels) EXPECT_EQ(Hex(Pixel(x, y)), Hex(kWhite)) << x << "," << y;
  }
}

TEST_F(GLDeviceTest, AnImageQuadCopiesItsTexelsExactlyWithEitherFilter) {
  std::vector<uint32_t> texels(8 * 4);
  // Each texel gets a distinct opaque colour, so any misplaced or blended texel would differ from
  // the source.
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | uint32_t(i * 0x070B13u);
  auto texture = Texture(8, 4, texels);
  // Clamping keeps linear filtering at the image's border from reaching round to the opposite edge
  // of the texture.
  device_->SetTextureStageState(TextureStageState::AddressU, U(TextureAddress::Clamp));
  device_->SetTextureStageState(TextureStageState::AddressV, U(TextureAddress::Clamp));
  for (const TextureFilter filter : {TextureFilter::Point, TextureFilter::Linear}) {
    device_->SetTextureStageState(TextureStageState::MagFilter, U(filter));
    device_->SetTextureStageState(TextureStageState::MinFilter, U(filter));
    // The image's 8 x 4 pixels at (21, 13), corners half a pixel up and left.
    DrawTextured(texture.get(), PrimitiveType::TriangleFan, TexturedQuad(20.5f, 12.5f, 28.5f, 16.5f));
    EXPECT_EQ(Read({21, 13, 29, 17}), texels) << "filter " << U(filter);
    EXPECT_EQ(Coverage().box, (RDeviceRect{21, 13, 29, 17}));
  }
}

// Modulate multiplies per byte: 0xFF8040 times 0x808080 gives 0x804020, and alpha 0x80 times 0xFF
// gives 0x80, hence 0x80804020.
TEST_F(GLDeviceTest, TextureStageZeroCombinesTexelAndDiffuseAsItsOperationsSay) {
  // The texel 0x80FF8040 with the diffuse colour 0xFF808080 (a half), drawn into a render target so that
  // alpha is kept.
  auto texture = Texture(1, 1, {0x80FF8040});
  // A render target keeps the alpha written, where the back buffer reads it as 0xFF, so the alpha
  // operation's result can be seen.
  auto target = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8, TextureUsage::RenderTarget);
  ASSERT_TRUE(target != nullptr && device_->SetRenderTarget(target.get()));
  Target(4, 4);
  const uint32_t modulate = U(TextureOp::Modulate), arg1 = U(TextureOp::SelectArg1), arg2 = U(TextureOp::SelectArg2),
                 disable = U(TextureOp::Disable);
  const struct {
    uint32_t colorOp, alphaOp;
    bool textured;
    uint32_t expected;
  } cases[] = {
      {modulate, modulate, true, 0x80804020},  // texture x diffuse
      {arg1, arg1, true, 0x80FF8040},          // the texture alone
      {arg2, arg2, true, 0xFF808080},          // the diffuse colour alone
      {disable, disable, true, 0xFF808080},
      {modulate, arg1, true, 0x80804020},      // the drawing code's default: colours modulated, texture alpha
      {arg1, modulate, true, 0x80FF8040},
      {modulate, modulate, false, 0xFF808080},  // no texture: the diffuse colour
      {arg1, arg1, false, 0xFF808080},
  };
  // Set once, so every case combines with the diffuse colour as its second argument.
  device_->SetTextureStageState(TextureStageState::ColorArg2, U(TextureArg::Diffuse));
  for (const auto& c : cases) {
    device_->SetTextureStageState(TextureStageState::ColorOp, c.colorOp);
    device_->SetTextureStageState(TextureStageState::AlphaOp, c.alphaOp);
    // The quad from -0.5 to 3.5 holds the centres 0..3 in both directions, covering every pixel of
    // the 4 x 4 target.
    DrawTextured(c.textured ? texture.get() : nullptr, PrimitiveType::TriangleFan,
                 TexturedQuad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF808080));
    EXPECT_EQ(Hex(Pixel(2, 2, target.get())), Hex(c.expected))
        << "colour op " << c.colorOp << ", alpha op " << c.alphaOp << (c.textured ? "" : ", no texture");
  }
}

// For "normal", alpha 0x80 is about one half: red 0xC0 / 2 + 0x20 / 2 = 0x70, and alpha 0x80 / 2 +
// 0xFF / 2 = 0xBF. For "add", red 0x60 + 0x20 = 0x80, and alpha 0x40 + 0xFF is clamped to 0xFF.
TEST_F(GLDeviceTest, BlendFactorsOfTheBlendModesGiveTheirBytes) {
  // 0x80C08040 drawn over 0xFF204060, into the back buffer (no alpha) and into a render target (alpha kept,
  // blended with the colour factors).
  auto target = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8, TextureUsage::RenderTarget);
  ASSERT_NE(target, nullptr);
  const struct {
    const char* mode;
    BlendFactor source, destination;
    uint32_t expected;  // in the render target; the back buffer shows the same colour, opaque
  } cases[] = {
      {"normal", BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0xBF706050},
      {"add", BlendFactor::SrcAlpha, BlendFactor::One, 0xFF808080},
      {"subtract", BlendFactor::Zero, BlendFactor::InvSrcColor, 0x7F082048},
      {"max", BlendFactor::SrcAlpha, BlendFactor::InvSrcColor, 0xBF686068},
      {"one, zero", BlendFactor::One, BlendFactor::Zero, 0x80C08040},
  };
  for (const auto& c : cases) {
    // Each mode is drawn into both the back buffer (null) and the render target, with blending off
    // for the clear and turned on again by Blend before the draw.
    for (DeviceTexture* into : {static_cast<DeviceTexture*>(nullptr), target.get()}) {
      ASSERT_TRUE(device_->SetRenderTarget(into));
      device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
      device_->Clear(kClearTarget, 0xFF204060, 1);
      Blend(U(c.source), U(c.destination));
      Draw(PrimitiveType::TriangleFan, Quad(0, 0, 4, 4, 0x80C08040));
      // The back buffer holds no alpha, so the same colour is expected there with an alpha of
      // 0xFF.
      const uint32_t expected = into == nullptr ? c.expected | 0xFF000000u : c.expected;
      EXPECT_EQ(Hex(Pixel(1, 1, into)), Hex(expected)) << c.mode << (into == nullptr ? " on the back buffer" : "");
    }
  }
}

TEST_F(GLDeviceTest, TheBackBufferHasNoAlphaWhereRenderTargetsKeepIt) {
  auto target = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8, TextureUsage::RenderTarget);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(Hex(Pixel(0, 0, target.get())), "00000000");  // new textures are zero-filled
  for (DeviceTexture* into : {static_cast<DeviceTexture*>(nullptr), target.get()}) {
    ASSERT_TRUE(device_->SetRenderTarget(into));
    device_->Clear(kClearTarget, 0x00112233, 1);
    // The back buffer cleared with alpha 0 still reads 0xFF, while the render target returns the
    // alpha it was given.
    const uint32_t alpha = into == nullptr ? 0xFF000000u : 0;
    EXPECT_EQ(Hex(Pixel(0, 0, into)), Hex(0x00112233 | alpha));
    // The destination alpha blends as 1 on the back buffer, as what is there on a render target.
    Blend(U(BlendFactor::DestAlpha), U(BlendFactor::Zero));
    Draw(PrimitiveType::TriangleFan, Quad(0, 0, 2, 2, 0x40A0B0C0));
    // DestAlpha times the source gives the full source colour (alpha 0xFF) on the back buffer. On
    // the target it gives 0, because the target's alpha was cleared to 0.
    EXPECT_EQ(Hex(Pixel(1, 1, into)), Hex(into == nullptr ? 0xFFA0B0C0 : 0));
    device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
  }
}

TEST_F(GLDeviceTest, TheViewportPlacesWhatIsDrawn) {
  // A camera of 16 x 8 shown in a port of that size at (32, 16): its pixels land 1:1 in the port.
  device_->SetViewport({32, 16, 16, 8});
  device_->SetTransform(TransformState::Projection, PixelProjection(16, 8));
  Draw(PrimitiveType::TriangleFan, Quad(0, 0, 2, 1, kRed));
  Draw(PrimitiveType::PointList, {{15, 7, 0, kGreen}});
  EXPECT_EQ(Coverage().count, 3);
  EXPECT_EQ(Read({32, 16, 34, 17}), (Pixels{kRed, kRed}));
  EXPECT_EQ(Hex(Pixel(47, 23)), Hex(kGreen));
}

TEST_F(GLDeviceTest, TheDepthTestKeepsTheNearerOrEqualWhereTheBackBufferHasDepth) {
  // The third field asks for a depth buffer with the back buffer.
  ASSERT_TRUE(device_->Reset({kSide, kSide, true}));
  device_->SetRenderState(RenderState::ZEnable, 1);
  device_->Clear(kClearTarget | kClearZBuffer, kBlack, 1);
  const auto quadAt = [](float z, uint32_t color) {
    std::vector<RVertexColor> quad = Quad(0, 0, 4, 4, color);
    for (RVertexColor& v : quad) v.z = z;
    return quad;
  };
  const struct {
    float z;
    uint32_t color;
    bool write;
    uint32_t shown;
  } draws[] = {
      {0.5f, kRed, true, kRed},
      {0.7f, kBlue, true, kRed},      // behind
      {0.5f, kGreen, true, kGreen},   // as near: drawn
      {0.2f, kWhite, false, kWhite},  // nearer, but leaves the depth as it was
      {0.3f, kBlue, true, kBlue},
  };
  // The test passes when a draw is nearer or as near as the stored depth. White at 0.2 leaves the
  // stored depth at 0.5, so blue at 0.3 still passes; had white written 0.2, blue would have been
  // hidden.
  for (const auto& d : draws) {
    device_->SetRenderState(RenderState::ZWriteEnable, d.write ? 1 : 0);
    Draw(PrimitiveType::TriangleFan, quadAt(d.z, d.color));
    EXPECT_EQ(Hex(Pixel(1, 1)), Hex(d.shown)) << "z " << d.z;
  }
  // Without the depth test, and after clearing the depth, everything is drawn.
  device_->SetRenderState(RenderState::ZEnable, 0);
  // With the test off, red at 0.9 is drawn although the stored depth is 0.3.
  Draw(PrimitiveType::TriangleFan, quadAt(0.9f, kRed));
  EXPECT_EQ(Hex(Pixel(1, 1)), Hex(kRed));
  device_->SetRenderState(RenderState::ZEnable, 1);
  // Clearing only the depth, to 1, lets green at 0.9 pass again without touching the colours.
  device_->Clear(kClearZBuffer, kBlack, 1);
  Draw(PrimitiveType::TriangleFan, quadAt(0.9f, kGreen));
  EXPECT_EQ(Hex(Pixel(1, 1)), Hex(kGreen));
}

TEST_F(GLDeviceTest, ClearFillsOnlyTheViewport) {
  device_->Clear(kClearTarget, kBlue, 1);
  device_->SetViewport({10, 5, 20, 8});
  device_->Clear(kClearTarget, kRed, 1);
  const RCoverage all = Coverage();
  // Blue and red are both non-black, so all 64 x 64 pixels count; the loop below tells the two
  // apart.
  EXPECT_EQ(all.count, kSide * kSide);
  const std::vector<uint32_t> pixels = Read({0, 0, kSide, kSide});
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // The viewport {10, 5, 20, 8} spans columns 10..29 and rows 5..12.
      const bool inside = x >= 10 && x < 30 && y >= 5 && y < 13;
      ASSERT_EQ(Hex(pixels[size_t(y * kSide + x)]), Hex(inside ? kRed : kBlue)) << x << "," << y;
    }
}

TEST_F(GLDeviceTest, ARenderTargetIsDrawnIntoAndThenDrawnFrom) {
  auto target = device_->CreateTexture(16, 8, TextureFormat::A8R8G8B8, TextureUsage::RenderTarget);
  ASSERT_TRUE(target != nullptr && device_->SetRenderTarget(target.get()));
  EXPECT_EQ(device_->GetRenderTarget(), target.get());
  // The viewport and camera are resized to the target's 16 x 8, so its pixels map 1:1.
  Target(16, 8);
  device_->Clear(kClearTarget, kBlue, 1);
  Draw(PrimitiveType::TriangleFan, Quad(0, 0, 4, 2, kRed));  // the top-left corner
  EXPECT_EQ(Hex(Pixel(0, 0, target.get())), Hex(kRed));
  EXPECT_EQ(Hex(Pixel(15, 7, target.get())), Hex(kBlue));
  ASSERT_TRUE(device_->SetRenderTarget(nullptr));
  Target(kSide, kSide);
  // The quad holds centres 20..35 and 30..37, a 16 x 8 block that shows the target's texels 1:1.
  // Pixel (23, 31) is target (3, 1), the last red pixel; (24, 31) and (23, 32) lie just past the
  // red corner.
  DrawTextured(target.get(), PrimitiveType::TriangleFan, TexturedQuad(19.5f, 29.5f, 35.5f, 37.5f));
  EXPECT_EQ(Read({20, 30, 36, 38}), Read({0, 0, 16, 8}, target.get()));
  EXPECT_EQ(Hex(Pixel(23, 31)), Hex(kRed));
  EXPECT_EQ(Hex(Pixel(24, 31)), Hex(kBlue));
  EXPECT_EQ(Hex(Pixel(23, 32)), Hex(kBlue));
  // Only render targets are drawn into.
  auto plain = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8, TextureUsage::Plain);
  // The failed call leaves the back buffer as the render target, as it was set above.
  EXPECT_FALSE(device_->SetRenderTarget(plain.get()));
  EXPECT_EQ(device_->GetRenderTarget(), nullptr);
}

TEST_F(GLDeviceTest, CullingFollowsTheWindingOnTheScreen) {
  // With y pointing down, right along the top and then down-left is clockwise on the screen.
  const std::vector<RVertexColor> clockwise = {{10, 10, 0, kWhite}, {20, 10, 0, kWhite}, {10, 20, 0, kWhite}};
  const std::vector<RVertexColor> counterClockwise = {clockwise[0], clockwise[2], clockwise[1]};
  const struct {
    CullMode cull;
    bool clockwiseShown, counterClockwiseShown;
  } cases[] = {
      {CullMode::None, true, true},
      {CullMode::Clockwise, false, true},
      {CullMode::CounterClockwise, true, false},
  };
  for (const auto& c : cases) {
    device_->SetRenderState(RenderState::CullMode, U(c.cull));
    for (const bool isClockwise : {true, false}) {
      device_->Clear(kClearTarget, kBlack, 1);
      Draw(PrimitiveType::TriangleList, isClockwise ? clockwise : counterClockwise);
      EXPECT_EQ(Coverage().count > 0, isClockwise ? c.clockwiseShown : c.counterClockwiseShown)
          << "cull mode " << U(c.cull) << (isClockwise ? ", clockwise" : ", counter-clockwise");
    }
  }
}

TEST_F(GLDeviceTest, FlatShadingTakesTheColourOfEachTrianglesFirstVertex) {
  device_->SetRenderState(RenderState::ShadeMode, U(ShadeMode::Flat));
  // Strip triangles begin at vertices 0 and 1; fan triangles at vertices 1 and 2.
  Draw(PrimitiveType::TriangleStrip, {{0, 0, 0, kRed}, {0, 10, 0, kGreen}, {10, 0, 0, kBlue}, {10, 10, 0, kWhite}});
  Draw(PrimitiveType::TriangleFan, {{20, 0, 0, kRed}, {30, 0, 0, kGreen}, {30, 10, 0, kBlue}, {20, 10, 0, kWhite}});
  EXPECT_EQ(Hex(Pixel(2, 2)), Hex(kRed));     // triangle 0, 1, 2
  EXPECT_EQ(Hex(Pixel(8, 8)), Hex(kGreen));   // triangle 1, 2, 3
  EXPECT_EQ(Hex(Pixel(28, 2)), Hex(kGreen));  // triangle 0, 1, 2
  EXPECT_EQ(Hex(Pixel(22, 8)), Hex(kBlue));   // triangle 0, 2, 3
}

TEST_F(GLDeviceTest, TexturesAreZeroFilledUpdatedInPartsAndWithoutAlphaReadOpaque) {
  auto texture = device_->CreateTexture(4, 2, TextureFormat::A8R8G8B8, TextureUsage::Plain);
  ASSERT_NE(texture, nullptr);
  // The rectangle {1, 0, 3, 2} is 2 x 2, filled row by row into columns 1 and 2; the rest of the
  // texture keeps its zeroes.
  EXPECT_TRUE(texture->Update({1, 0, 3, 2}, Pixels{0x11111111, 0x22222222, 0x33333333, 0x44444444}));
  EXPECT_EQ(Read({0, 0, 4, 2}, texture.get()),
            (std::vector<uint32_t>{0, 0x11111111, 0x22222222, 0, 0, 0x33333333, 0x44444444, 0}));
  // Right edge 5 is past the width of 4.
  EXPECT_FALSE(texture->Update({3, 0, 5, 1}, Pixels{1, 2}));  // outside
  EXPECT_FALSE(texture->Update({0, 0, 2, 1}, Pixels{1}));     // too few pixels

  // Any size up to the caps, not only powers of two.
  std::vector<uint32_t> odd(3 * 5);
  for (size_t i = 0; i < odd.size(); ++i) odd[i] = 0xFF000000u | uint32_t(i * 0x111111u);
  auto oddTexture = Texture(3, 5, odd);
  EXPECT_EQ(Read({0, 0, 3, 5}, oddTexture.get()), odd);
  DrawTextured(oddTexture.get(), PrimitiveType::TriangleFan, TexturedQuad(9.5f, 9.5f, 12.5f, 14.5f));
  EXPECT_EQ(Read({10, 10, 13, 15}), odd);

  // The alpha byte given is 0, yet the texture reads back opaque red. Drawn with SrcAlpha
  // blending, it covers the pixel fully.
  auto opaque = Texture(1, 1, {0x00FF0000}, TextureFormat::X8R8G8B8);
  EXPECT_EQ(Hex(Pixel(0, 0, opaque.get())), Hex(kRed));
  device_->SetTextureStageState(TextureStageState::ColorOp, U(TextureOp::SelectArg1));
  Blend(U(BlendFactor::SrcAlpha), U(BlendFactor::InvSrcAlpha));
  DrawTextured(opaque.get(), PrimitiveType::TriangleFan, TexturedQuad(0, 0, 4, 4));
  EXPECT_EQ(Hex(Pixel(1, 1)), Hex(kRed));
}

TEST_F(GLDeviceTest, AbsurdSizesAndArgumentsFailAndChangeNothing) {
  const uint32_t max = device_->Caps().maxTextureWidth;
  EXPECT_GE(max, 2048u);
  EXPECT_LE(max, 8192u);
  // Zero sides, one past the cap, and sizes near UINT32_MAX must be refused by textures of both
  // usages and by Reset.
  for (const auto& [w, h] : {std::pair{0u, 1u}, {1u, 0u}, {max + 1, 1u}, {1u, UINT32_MAX}, {UINT32_MAX, UINT32_MAX}}) {
    EXPECT_EQ(device_->CreateTexture(w, h, TextureFormat::A8R8G8B8, TextureUsage::Plain), nullptr) << w << "x" << h;
    EXPECT_EQ(device_->CreateTexture(w, h, TextureFormat::A8R8G8B8, TextureUsage::RenderTarget), nullptr);
    EXPECT_FALSE(device_->Reset({w, h})) << w << "x" << h;
  }
  EXPECT_NE(device_->CreateTexture(max, 1, TextureFormat::A8R8G8B8, TextureUsage::Plain), nullptr);
  // The failed Resets leave the parameters from SetUp in place.
  EXPECT_EQ(device_->PresentParameters(), (RPresentParameters{kSide, kSide}));

  const std::vector<RVertexColor> quad = Quad(0, 0, 4, 4, kWhite);
  const auto bytes = std::as_bytes(std::span(quad));
  device_->SetVertexShader(VertexFormat::PositionColor);
  // These fail in turn for a stride that does not match the format, for 3 fan triangles needing 5
  // vertices where 4 are given, and for zero primitives. The coverage check shows none of them
  // drew anything.
  EXPECT_FALSE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, bytes, sizeof(RVertexColorTexture)));
  EXPECT_FALSE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 3, bytes, sizeof(RVertexColor)));
  EXPECT_FALSE(device_->DrawPrimitiveUP(PrimitiveType::TriangleFan, 0, bytes, sizeof(RVertexColor)));
  EXPECT_EQ(Coverage().count, 0);

  auto texture = device_->CreateTexture(8, 8, TextureFormat::A8R8G8B8, TextureUsage::Plain);
  auto other = device_->CreateTexture(8, 8, TextureFormat::A8R8G8B8, TextureUsage::Plain);
  // A texture from another device, which this device must refuse both to read and to copy.
  auto foreign = MakeNullDevice()->CreateTexture(8, 8, TextureFormat::A8R8G8B8, TextureUsage::Plain);
  // The rectangles are: empty, inverted, negative left, past the right edge, past the bottom edge,
  // and one far outside near the int32 limit.
  const RDeviceRect badRects[] = {
      {0, 0, 0, 0}, {4, 4, 2, 6}, {-1, 0, 1, 1}, {0, 0, 9, 1}, {0, 0, 1, 9}, {INT32_MAX - 1, 0, INT32_MAX, 1},
  };
  for (const RDeviceRect& rect : badRects) {
    std::vector<uint32_t> pixels(8 * 8);
    // The buffer is sized to the rectangle's area when that area is positive, so only the
    // rectangle itself is at fault.
    const auto sized = std::span(pixels).first(rect.Width() > 0 && rect.Height() > 0 ? size_t(rect.Width()) * rect.Height() : 0);
    EXPECT_FALSE(device_->ReadPixels(texture.get(), rect, sized)) << rect.left << "," << rect.top;
    EXPECT_FALSE(device_->CopyRects(texture.get(), rect, *other, 0, 0)) << rect.left << "," << rect.top;
  }
  std::vector<uint32_t> pixels(4);
  EXPECT_FALSE(device_->ReadPixels(texture.get(), {0, 0, 2, 1}, pixels));  // not the rectangle's size
  EXPECT_FALSE(device_->ReadPixels(foreign.get(), {0, 0, 2, 2}, pixels));
  // The copies fail for a texture onto itself, for a foreign destination or source, and for
  // destinations at x = 7 (2 wide in 8), at INT32_MAX and at -1.
  EXPECT_FALSE(device_->CopyRects(texture.get(), {0, 0, 2, 2}, *texture, 4, 4));  // onto itself
  EXPECT_FALSE(device_->CopyRects(texture.get(), {0, 0, 2, 2}, *foreign, 0, 0));
  EXPECT_FALSE(device_->CopyRects(foreign.get(), {0, 0, 2, 2}, *other, 0, 0));
  EXPECT_FALSE(device_->CopyRects(texture.get(), {0, 0, 2, 2}, *other, 7, 0));
  EXPECT_FALSE(device_->CopyRects(texture.get(), {0, 0, 2, 2}, *other, INT32_MAX, 0));
  EXPECT_FALSE(device_->CopyRects(texture.get(), {0, 0, 2, 2}, *other, -1, 0));
}

TEST_F(GLDeviceTest, CopyRectsCopiesFromTheBackBufferAndBetweenTextures) {
  auto texture = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8, TextureUsage::Plain);
  auto target = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8, TextureUsage::RenderTarget);
  // The two fills cover rows 10 and 11 over columns 10 and 11; they are still pending when the
  // target is switched.
  Draw(PrimitiveType::TriangleFan, Quad(10, 10, 12, 11, kRed));
  Draw(PrimitiveType::TriangleFan, Quad(10, 11, 12, 12, kGreen));
  // Another target cleared while the draws are pending on the back buffer.
  ASSERT_TRUE(device_->SetRenderTarget(target.get()));
  device_->Clear(kClearTarget, kBlue, 1);
  ASSERT_TRUE(device_->SetRenderTarget(nullptr));
  // The back buffer's 2 x 2 block goes to texture (1, 2). The texture's {1, 2, 3, 4} then goes to
  // the target's corner, giving a red row over a green row.
  ASSERT_TRUE(device_->CopyRects(nullptr, {10, 10, 12, 12}, *texture, 1, 2));
  ASSERT_TRUE(device_->CopyRects(texture.get(), {1, 2, 3, 4}, *target, 0, 0));
  EXPECT_EQ(Read({0, 0, 2, 2}, target.get()), (std::vector<uint32_t>{kRed, kRed, kGreen, kGreen}));
  // Texel (0, 0) lies outside the copied block and keeps its zero fill.
  EXPECT_EQ(Hex(Pixel(0, 0, texture.get())), "00000000");
}

class GLBatchingTest : public GLDeviceTest {
 protected:
  // Draws of every kind, with changes of texture, blending, shading and culling between runs of equal state.
  void DrawScene(DeviceTexture* a, DeviceTexture* b) {
    device_->Clear(kClearTarget, 0xFF102030, 1);
    // Each quad has a different colour but the same state, so all four can share one draw.
    for (int i = 0; i < 4; ++i) Draw(PrimitiveType::TriangleFan, Quad(2.0f + 3 * i, 2, 4.3f + 3 * i, 5.5f, 0xFF0000FFu + 0x300000u * i));
    Draw(PrimitiveType::TriangleList, {{2, 8, 0, kRed}, {12, 8, 0, kGreen}, {2, 14, 0, kBlue}});
    device_->SetRenderState(RenderState::ShadeMode, U(ShadeMode::Flat));
    Draw(PrimitiveType::TriangleStrip,
         {{14, 8, 0, kRed}, {14, 14, 0, kGreen}, {20, 8, 0, kBlue}, {20, 14, 0, kWhite}, {26, 8, 0, 0xFF808080}});
    Draw(PrimitiveType::TriangleFan,
         {{30, 10, 0, kRed}, {34, 6, 0, kGreen}, {38, 10, 0, kBlue}, {34, 14, 0, kWhite}, {30, 14, 0, 0xFF808000}});
    device_->SetRenderState(RenderState::ShadeMode, U(ShadeMode::Gouraud));
    Draw(PrimitiveType::TriangleStrip, {{40, 8, 0, kRed}, {40, 14, 0, kGreen}, {46, 8, 0, kBlue}, {46, 14, 0, kWhite}});
    device_->SetRenderState(RenderState::CullMode, U(CullMode::CounterClockwise));
    Draw(PrimitiveType::TriangleFan, Quad(48, 8, 52, 12, kWhite));
    // (54, 8), (54, 12), (58, 8) is counter-clockwise on the screen, so this cull mode discards
    // it, while Quad's clockwise fan is still shown.
    Draw(PrimitiveType::TriangleList, {{54, 8, 0, kWhite}, {54, 12, 0, kWhite}, {58, 8, 0, kWhite}});  // culled
    device_->SetRenderState(RenderState::CullMode, U(CullMode::None));
    for (int i = 0; i < 3; ++i) {
      DrawTextured(a, PrimitiveType::TriangleFan, TexturedQuad(1.5f + 8 * i, 17.5f, 5.5f + 8 * i, 21.5f));
      DrawTextured(a, PrimitiveType::TriangleFan, TexturedQuad(5.5f + 8 * i, 17.5f, 9.5f + 8 * i, 21.5f, 0x80FFFFFF));
      DrawTextured(b, PrimitiveType::TriangleStrip, TexturedQuad(1.5f + 8 * i, 22.5f, 5.5f + 8 * i, 26.5f));
    }
    Blend(U(BlendFactor::SrcAlpha), U(BlendFactor::InvSrcAlpha));
    // Texture coordinates of 2.5 reach past the texture's edge, and the 0x80 alpha blends the
    // result with what is beneath.
    DrawTextured(a, PrimitiveType::TriangleFan, TexturedQuad(0, 16, 30, 30, 0x80FFFFFF, 2.5f, 2.5f));
    Blend(U(BlendFactor::SrcAlpha), U(BlendFactor::One));
    Draw(PrimitiveType::TriangleFan, Quad(10, 20, 40, 40, 0x40FF8000));
    device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
    Draw(PrimitiveType::LineList, {{2, 40, 0, kRed}, {20, 44, 0, kGreen}, {2, 45, 0, kWhite}, {2, 50, 0, kWhite}});
    Draw(PrimitiveType::LineStrip, {{22, 40, 0, kBlue}, {30, 48, 0, kRed}, {40, 41, 0, kGreen}, {22, 40, 0, kWhite}});
    Draw(PrimitiveType::PointList, {{50, 50, 0, kWhite}, {52.4f, 50.6f, 0, kRed}});
    Draw(PrimitiveType::PointList, {{54, 50, 0, kGreen}});
    Draw(PrimitiveType::TriangleFan, Quad(44, 54, 60, 60, kBlue));
  }
};

TEST_F(GLBatchingTest, BatchingChangesNoPixelAndIssuesFewerDraws) {
  std::vector<uint32_t> texels(4 * 4);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0xFF000000u | uint32_t(i * 0x0F1F2Fu);
  auto a = Texture(4, 4, texels);
  auto b = Texture(2, 2, {kRed, kGreen, kBlue, 0x80FFFFFF});
  device_->SetTextureStageState(TextureStageState::MagFilter, U(TextureFilter::Linear));
  device_->SetTextureStageState(TextureStageState::MinFilter, U(TextureFilter::Linear));

  // Batching is on by default, unless the environment variable tested below is set.
  ASSERT_TRUE(device_->Batching());
  uint64_t before = device_->DrawCalls();
  DrawScene(a.get(), b.get());
  const std::vector<uint32_t> batched = Read({0, 0, kSide, kSide});
  const uint64_t batchedDraws = device_->DrawCalls() - before;

  device_->SetBatching(false);
  before = device_->DrawCalls();
  DrawScene(a.get(), b.get());
  const std::vector<uint32_t> unbatched = Read({0, 0, kSide, kSide});
  const uint64_t unbatchedDraws = device_->DrawCalls() - before;

  // The 26 are: 4 quads, the list, the two flat draws, the Gouraud strip, the culled pair, 9
  // textured quads, 2 blended quads, 2 line draws, 2 point draws and the last quad.
  EXPECT_EQ(unbatchedDraws, 26u);  // one for each draw
  // One for each run of states equal but for the texture: the quads and the list; each shading; the culled
  // pair; the quads of textures a and b, three times over; each blend; the lines; the points; the last quad.
  EXPECT_EQ(batchedDraws, 10u);
  ASSERT_EQ(batched.size(), unbatched.size());
  // Stops at the first differing pixel so that a failure prints one position, not thousands.
  for (size_t i = 0; i < batched.size(); ++i)
    ASSERT_EQ(Hex(batched[i]), Hex(unbatched[i])) << "pixel " << i % kSide << "," << i / kSide;
}

TEST(GLBatching, IsOffWhenTheEnvironmentSaysSo) {
  // The variable is read when a device is made, and it is removed at once so that the second
  // device, made without it, batches.
  setenv("RUNNER_NO_BATCHING", "1", 1);
  const std::unique_ptr<GLDevice> device = MakeTestGLDevice();
  unsetenv("RUNNER_NO_BATCHING");
  if (device == nullptr) GTEST_SKIP() << "no GL context can be made here";
  EXPECT_FALSE(device->Batching());
  EXPECT_TRUE(MakeTestGLDevice()->Batching());
}

TEST_F(GLDeviceTest, PendingDrawsAreDrawnBeforeTheirTextureChangesOrGoes) {
  auto texture = Texture(1, 1, {kRed});
  // The red draw may still be pending when the texel turns green. It must be drawn with red, and
  // the device must drop a destroyed texture rather than keep pointing at it.
  DrawTextured(texture.get(), PrimitiveType::TriangleFan, TexturedQuad(0, 0, 2, 2));
  ASSERT_TRUE(texture->Update({0, 0, 1, 1}, Pixels{kGreen}));
  DrawTextured(texture.get(), PrimitiveType::TriangleFan, TexturedQuad(4, 0, 6, 2));
  texture.reset();
  EXPECT_EQ(device_->GetTexture(), nullptr);
  EXPECT_EQ(Hex(Pixel(1, 1)), Hex(kRed));
  EXPECT_EQ(Hex(Pixel(5, 1)), Hex(kGreen));

  // Drawing into a render target that goes: the draw reaches it first, and the back buffer is the target again.
  auto target = device_->CreateTexture(4, 4, TextureFormat::A8R8G8B8, TextureUsage::RenderTarget);
  ASSERT_TRUE(device_->SetRenderTarget(target.get()));
  Draw(PrimitiveType::TriangleFan, Quad(0, 0, 4, 4, kBlue));
  EXPECT_EQ(Hex(Pixel(2, 2, target.get())), Hex(kBlue));
  target.reset();
  // Destroying the current render target makes the back buffer the target again, so the next draw
  // lands there.
  EXPECT_EQ(device_->GetRenderTarget(), nullptr);
  Draw(PrimitiveType::TriangleFan, Quad(8, 8, 9, 9, kBlue));
  EXPECT_EQ(Hex(Pixel(8, 8)), Hex(kBlue));

  // A texture may outlive its device.
  auto survivor = Texture(1, 1, {kRed});
  device_.reset();
  // Once the device is gone, a texture still checks its sizes and still accepts a valid update.
  EXPECT_FALSE(survivor->Update({0, 0, 2, 1}, Pixels{1}));
  EXPECT_TRUE(survivor->Update({0, 0, 1, 1}, Pixels{kGreen}));
}

TEST_F(GLDeviceTest, DrawsWithDifferentTexturesShareOneGLDrawUntilTheUnitsRunOut) {
  // Ten textures of one colour each, two more than the units a batch can sample from.
  std::vector<std::unique_ptr<DeviceTexture>> textures;
  // (i + 1) * 0x151515 gives each of the ten textures its own grey, which the last check uses to
  // tell them apart.
  for (uint32_t i = 0; i < 10; ++i) textures.push_back(Texture(1, 1, {0xFF000000u | (i + 1) * 0x151515u}));
  const uint64_t before = device_->DrawCalls();
  for (int i = 0; i < 20; ++i) {
    const float x = static_cast<float>(i * 3);
    DrawTextured(textures[i % 10].get(), PrimitiveType::TriangleFan, TexturedQuad(x, 0, x + 2, 2));
  }
  const std::vector<uint32_t> row = Read({0, 0, kSide, 1});
  // The first eight textures fill the units; the ninth draws what is held and fills them anew (the ninth,
  // the tenth, then the first six again), the seventh's second quad does the same, and reading draws the rest.
  EXPECT_EQ(device_->DrawCalls() - before, 3u);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(Hex(row[static_cast<size_t>(i * 3)]), Hex(0xFF000000u | uint32_t(i % 10 + 1) * 0x151515u)) << "quad " << i;
}

TEST_F(GLDeviceTest, TheAlphaTestAndLinearFogFollowTheirRenderStates) {
  // Alpha test: a texel of alpha 0 fails "greater than 0" and leaves what was there, blending or not.
  auto texture = Texture(2, 1, {0x00FF0000u, kRed});
  device_->SetRenderState(RenderState::AlphaTestEnable, 1);
  device_->SetRenderState(RenderState::AlphaFunc, U(CompareFunc::Greater));
  device_->SetRenderState(RenderState::AlphaRef, 0);
  // The quad holds the centres of (0, 0) and (1, 0), which sample texel 0 (alpha 0) and texel 1
  // (red) respectively.
  DrawTextured(texture.get(), PrimitiveType::TriangleFan, TexturedQuad(-0.5f, -0.5f, 1.5f, 0.5f));
  EXPECT_EQ(Hex(Pixel(0, 0)), Hex(kBlack));
  EXPECT_EQ(Hex(Pixel(1, 0)), Hex(kRed));
  device_->SetRenderState(RenderState::AlphaTestEnable, 0);
  DrawTextured(texture.get(), PrimitiveType::TriangleFan, TexturedQuad(-0.5f, 1.5f, 1.5f, 2.5f));
  // With the alpha test off, the alpha-0 texel is drawn as well, so red shows at (0, 2).
  EXPECT_EQ(Hex(Pixel(0, 2)), Hex(kRed));

  // Linear fog over the eye's depth: half way from start to end is half the fog colour.
  device_->SetRenderState(RenderState::FogEnable, 1);
  device_->SetRenderState(RenderState::FogTableMode, U(FogMode::Linear));
  device_->SetRenderState(RenderState::FogColor, kBlue);
  // Float render states are passed as their bit patterns.
  device_->SetRenderState(RenderState::FogStart, std::bit_cast<uint32_t>(0.0f));
  device_->SetRenderState(RenderState::FogEnd, std::bit_cast<uint32_t>(1.0f));
  // Depth 0.5 lies half way from 0 to 1, so white is mixed half with blue: red and green near 128,
  // and blue 255.
  Draw(PrimitiveType::TriangleFan, {{10, 10, 0.5f, kWhite}, {14, 10, 0.5f, kWhite}, {14, 14, 0.5f, kWhite},
                                    {10, 14, 0.5f, kWhite}});
  const uint32_t fogged = Pixel(12, 12);
  EXPECT_NEAR(int(fogged >> 16 & 0xFF), 128, 1) << Hex(fogged);
  EXPECT_NEAR(int(fogged >> 8 & 0xFF), 128, 1) << Hex(fogged);
  EXPECT_EQ(fogged & 0xFF, 0xFFu) << Hex(fogged);
  device_->SetRenderState(RenderState::FogEnable, 0);
  Draw(PrimitiveType::TriangleFan, Quad(20, 10, 24, 14, kWhite));
  EXPECT_EQ(Hex(Pixel(22, 12)), Hex(kWhite));
}

TEST_F(GLDeviceTest, PresentedFramesAreWrittenAsNumberedPictures) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "gl_device_frames";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  device_->AddPresentObserver(MakeFrameFileWriter(folder.string()));
  // The quad covers (1, 1) and (2, 1). The first row of the frame stays black, and pixel (1, 1) is
  // checked red below.
  Draw(PrimitiveType::TriangleFan, Quad(1, 1, 3, 2, kRed));
  device_->EndScene();
  ASSERT_TRUE(device_->Present(RDeviceRect{0, 0, 4, 3}, std::nullopt));
  // The frame has not changed since it was last presented, so this Present writes no file.
  ASSERT_TRUE(device_->Present(RDeviceRect{0, 0, 4, 3}, std::nullopt));  // again: the same frame, not written
  Draw(PrimitiveType::TriangleFan, Quad(1, 1, 3, 2, kGreen));
  device_->EndScene();
  // The written picture takes the 2 x 1 size of the source rectangle, not the 20 x 10 of the
  // destination.
  ASSERT_TRUE(device_->Present(RDeviceRect{1, 1, 3, 2}, RDeviceRect{10, 10, 30, 20}));
  device_->EndScene();
  // This Present fails because its source is wider than the back buffer, and no frame numbered 4
  // is written.
  EXPECT_FALSE(device_->Present(RDeviceRect{0, 0, kSide + 1, 1}, std::nullopt));
  device_->SetOutsideColor(kBlue);
  // With no rectangles the whole 64 x 64 buffer is presented and written as frame 3. Its first row
  // is not compared.
  ASSERT_TRUE(device_->Present(std::nullopt, std::nullopt));

  const struct {
    const char* name;
    int width, height;
    std::vector<uint32_t> pixels;  // the first row
  } frames[] = {
      {"frame_000001.png", 4, 3, {kBlack, kBlack, kBlack, kBlack}},
      {"frame_000002.png", 2, 1, {kGreen, kGreen}},
      {"frame_000003.png", kSide, kSide, {}},
  };
  for (const auto& f : frames) {
    const std::unique_ptr<CBitmap32> picture = LoadPictureFile((folder / f.name).string());
    ASSERT_NE(picture, nullptr) << f.name;
    EXPECT_EQ(picture->Width(), f.width);
    EXPECT_EQ(picture->Height(), f.height);
    for (size_t x = 0; x < f.pixels.size(); ++x) EXPECT_EQ(Hex(picture->Pixel(int(x), 0)), Hex(f.pixels[x]));
  }
  const std::unique_ptr<CBitmap32> first = LoadPictureFile((folder / "frame_000001.png").string());
  EXPECT_EQ(Hex(first->Pixel(1, 1)), Hex(kRed));
  EXPECT_FALSE(std::filesystem::exists(folder / "frame_000004.png"));
  std::filesystem::remove_all(folder);
}

TEST(GLHost, AWindowOfTheCallersTakesAContextWhenItWasMadeForGL) {
  // A null window gives no host, and a window made without SDL_WINDOW_OPENGL gives none either.
  EXPECT_EQ(MakeWindowGLHost(nullptr), nullptr);
  if (MakeTestGLDevice() == nullptr) GTEST_SKIP() << "no GL context can be made here";
  SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
  SDL_Window* gl = SDL_CreateWindow("gl", 0, 0, 32, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  ASSERT_TRUE(plain != nullptr && gl != nullptr) << SDL_GetError();
  EXPECT_EQ(MakeWindowGLHost(plain), nullptr);
  {
    std::unique_ptr<GLDevice> device = MakeGLDevice(MakeWindowGLHost(gl));
    ASSERT_NE(device, nullptr);
    // The back buffer is 16 x 8 and is presented stretched into {8, 4, 24, 12}. It can still be
    // read back after Present.
    EXPECT_TRUE(device->Reset({16, 8}));
    device->Clear(kClearTarget, kRed, 1);
    EXPECT_TRUE(device->Present(std::nullopt, RDeviceRect{8, 4, 24, 12}));
    std::vector<uint32_t> pixel(1);
    EXPECT_TRUE(device->ReadPixels(nullptr, {15, 7, 16, 8}, pixel));
    EXPECT_EQ(Hex(pixel[0]), Hex(kRed));
  }
  // The device and its host end with the block above, so the windows are destroyed only after both
  // are gone.
  SDL_DestroyWindow(gl);  // the window outlives its host
  SDL_DestroyWindow(plain);
}

}  // namespace
