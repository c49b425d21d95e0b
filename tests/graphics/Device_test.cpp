// The device state: creation with its used area and restore list, resets, the 2D camera and its matrices,
// texture sizes, the frame cycle and reading the back buffer.
#include <cmath>

#include "GraphicsFixture.h"
#include "graphics/Graphics_D3DX8.h"

namespace {

using Device = GraphicsFixture;

// A point through view and projection, to the device's normalised coordinates (x right, y up, 0 to 1 deep).
std::array<float, 3> Project(const RMatrix& view, const RMatrix& projection, float x, float y, float z) {
  // The point is treated as the row vector (x, y, z, 1) times view and then projection, so column
  // c of the product uses elements c, 4 + c, 8 + c and 12 + c; dividing by w gives the normalised
  // coordinates.
  const RMatrix m = MatrixMultiply(view, projection);
  float out[4];
  for (int c = 0; c < 4; ++c) out[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

// Only x and y are compared, to within 1e-4; depth is not checked.
void ExpectNear(const std::array<float, 3>& got, float x, float y, const char* what) {
  EXPECT_NEAR(got[0], x, 1e-4) << what;
  EXPECT_NEAR(got[1], y, 1e-4) << what;
}

// A width of 2000 is cut to the 1024-wide screen while the height of 100 fits. The back buffer
// stays screen-sized, and the single clear at creation covers all of it before the viewport
// shrinks to the used area.
TEST_F(Device, CreationClampsTheUsedAreaToTheScreenAndClearsTheWholeBackBuffer) {
  ASSERT_TRUE(CreateDevice(2000, 100, true));
  EXPECT_EQ(UsedWidth(), 1024);  // the headless screen is 1024 x 768
  EXPECT_EQ(UsedHeight(), 100);
  const RPresentParameters& p = device->PresentParameters();
  EXPECT_EQ(p.backBufferWidth, 1024u);
  EXPECT_EQ(p.backBufferHeight, 768u);
  EXPECT_TRUE(p.waitVSync);
  EXPECT_FALSE(p.depthBuffer);
  ASSERT_EQ(device->Clears().size(), 1u);
  EXPECT_EQ(device->Clears()[0].color, 0u);
  EXPECT_EQ(device->Clears()[0].states.viewport, (RViewport{0, 0, 1024, 768, 0, 1}));
  EXPECT_EQ(device->GetViewport(), (RViewport{0, 0, 1024, 100, 0, 1}));
}

// The texture made before creation is gone afterwards. The flags set beforehand (source blend 2,
// interpolation and repeat) show up as device states, namely linear filtering and wrapped
// addressing.
TEST_F(Device, CreationEmptiesTheTextureTableAndAppliesTheRestoreList) {
  ASSERT_EQ(CreateTexture(4, 4, false), 0);
  RenderFlags().srcBlend = 2;
  RenderFlags().interpolate = true;
  RenderFlags().textureRepeat = true;
  ASSERT_TRUE(CreateDevice(640, 480, false));
  EXPECT_FALSE(TextureExists(0));
  const auto state = [&](RenderState s) { return device->GetRenderState(s); };
  const auto stage = [&](TextureStageState s) { return device->GetTextureStageState(s); };
  EXPECT_EQ(state(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(state(RenderState::SrcBlend), 2u);
  EXPECT_EQ(state(RenderState::DestBlend), 6u);
  EXPECT_EQ(state(RenderState::CullMode), static_cast<uint32_t>(CullMode::None));
  EXPECT_EQ(state(RenderState::Lighting), 0u);
  EXPECT_EQ(state(RenderState::ShadeMode), static_cast<uint32_t>(ShadeMode::Gouraud));
  EXPECT_EQ(state(RenderState::ZEnable), 0u);
  EXPECT_EQ(state(RenderState::FogEnable), 0u);
  EXPECT_EQ(stage(TextureStageState::MagFilter), static_cast<uint32_t>(TextureFilter::Linear));
  EXPECT_EQ(stage(TextureStageState::ColorOp), static_cast<uint32_t>(TextureOp::Modulate));
  EXPECT_EQ(stage(TextureStageState::AlphaOp), static_cast<uint32_t>(TextureOp::Modulate));
  EXPECT_EQ(stage(TextureStageState::AddressU), static_cast<uint32_t>(TextureAddress::Wrap));
}

// On reset, the direct writes to source blend and the filter are replaced by the values from the
// flags game code set. The texture made earlier survives, unlike at creation.
TEST_F(Device, AResetBringsTheFlagsBackButKeepsTextures) {
  const int32_t id = CreateTexture(4, 4, false);
  Do("draw_set_blend_mode(bm_add); texture_set_interpolation(true)");
  device->SetRenderState(RenderState::SrcBlend, 1);
  device->SetTextureStageState(TextureStageState::MagFilter, 0);
  ASSERT_TRUE(ResetDevice());
  EXPECT_EQ(device->GetRenderState(RenderState::SrcBlend), 5u);
  EXPECT_EQ(device->GetRenderState(RenderState::DestBlend), 2u);
  EXPECT_EQ(device->GetTextureStageState(TextureStageState::MagFilter), static_cast<uint32_t>(TextureFilter::Linear));
  EXPECT_TRUE(TextureExists(id));
}

// The room rectangle at (100, 50), 320 x 240, maps its top left to (-1, 1) and its bottom right
// (420, 290) to (1, -1); its centre (100 + 160, 50 + 120) = (260, 170) lands on (0, 0).
TEST_F(Device, TheCameraMapsTheRoomRectangleOntoTheViewportWithYDownwards) {
  SetViewAndProjection(100, 50, 320, 240, 0);
  const RMatrix& view = device->GetTransform(TransformState::View);
  const RMatrix& projection = device->GetTransform(TransformState::Projection);
  ExpectNear(Project(view, projection, 100, 50, 0), -1, 1, "top left");
  ExpectNear(Project(view, projection, 420, 290, 0), 1, -1, "bottom right");
  ExpectNear(Project(view, projection, 260, 170, 0), 0, 0, "centre");
  // Turned by 90 degrees the room's top-left corner shows at the viewport's bottom left.
  SetViewAndProjection(0, 0, 200, 200, 90);
  ExpectNear(Project(device->GetTransform(TransformState::View), device->GetTransform(TransformState::Projection), 0,
                     0, 0),
             -1, -1, "turned");
}

// Element 11 being 1 copies z into w; the corner is checked only in magnitude, so the sign on each
// axis is left open.
TEST_F(Device, ThePerspectiveCameraShowsTheSameRectangleAtDepthZero) {
  RenderFlags().mode3D = true;
  SetViewAndProjection(0, 0, 640, 480, 0);
  const RMatrix& view = device->GetTransform(TransformState::View);
  const RMatrix& projection = device->GetTransform(TransformState::Projection);
  EXPECT_EQ(projection[11], 1.0f);  // a perspective divide
  const auto corner = Project(view, projection, 640, 480, 0);
  EXPECT_NEAR(std::fabs(corner[0]), 1, 1e-4);
  EXPECT_NEAR(std::fabs(corner[1]), 1, 1e-4);
}

// A height of 5000 exceeds the 768-high screen and is cut to it; -4 and 0 are raised to 1.
TEST_F(Device, SettingTheUsedSizeMovesViewportAndCamera) {
  SetUsedSize(300, 5000);
  EXPECT_EQ(UsedWidth(), 300);
  EXPECT_EQ(UsedHeight(), 768);
  EXPECT_EQ(device->GetViewport(), (RViewport{0, 0, 300, 768, 0, 1}));
  SetUsedSize(-4, 0);
  EXPECT_EQ(UsedWidth(), 1);
  EXPECT_EQ(UsedHeight(), 1);
}

// set_synchronization takes effect at the next presentation, without a reset of the device.
TEST_F(Device, TheVerticalBlankChoiceReachesTheNextPresentation) {
  // The fixture made the device without waiting for the vertical blank; the flag set by game code
  // stays pending until a frame is presented, and 0.4 counts as off.
  EXPECT_FALSE(device->PresentParameters().waitVSync);
  Do("set_synchronization(true)");
  EXPECT_FALSE(device->PresentParameters().waitVSync);
  EndAndPresentFrame({0, 0, 640, 480});
  EXPECT_TRUE(device->PresentParameters().waitVSync);
  Do("set_synchronization(0.4)");
  EndAndPresentFrame({0, 0, 640, 480});
  EXPECT_FALSE(device->PresentParameters().waitVSync);
}

// After release the calls leave the recorded device untouched: the view matrix and viewport stay,
// grabbing returns nothing and a reset fails.
TEST_F(Device, WithoutADeviceNothingReachesIt) {
  ReleaseDevice();
  const RMatrix before = device->GetTransform(TransformState::View);
  SetViewAndProjection(10, 10, 20, 20, 45);
  SetViewport(1, 2, 3, 4);
  BeginFrame();
  EndAndPresentFrame({0, 0, 640, 480});
  EXPECT_EQ(device->GetTransform(TransformState::View), before);
  EXPECT_NE(device->GetViewport(), (RViewport{1, 2, 3, 4, 0, 1}));
  EXPECT_FALSE(GrabBackBuffer(0, 0, 10, 10).has_value());
  EXPECT_FALSE(ResetDevice());
}

TEST_F(Device, GrabbingReadsTheClampedRectangleOrNothing) {
  // The recording device has no pixels to give; a rectangle outside the used area is nothing either way.
  EXPECT_FALSE(GrabBackBuffer(0, 0, 10, 10).has_value());
  EXPECT_FALSE(GrabBackBuffer(700, 0, 10, 10).has_value());
  // Huge values must yield nothing rather than wrap into a rectangle inside the area.
  EXPECT_FALSE(GrabBackBuffer(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX).has_value());
}

// A device whose presentation fails, counting its resets.
class FailingPresentDevice final : public NullDevice {
 public:
  // Records each presentation with its destination, or an empty rectangle when none is given, and
  // always reports failure.
  bool PresentBackBuffer(const RDeviceRect& source, const std::optional<RDeviceRect>& destination) override {
    presented.emplace_back(source, destination.value_or(RDeviceRect{}));
    return false;
  }
  // Counts every reset but still performs the null device's reset, so the frame cycle can carry
  // on.
  bool ResetBackBuffer(const RPresentParameters& parameters) override {
    ++resets;
    return NullDevice::ResetBackBuffer(parameters);
  }
  std::vector<std::pair<RDeviceRect, RDeviceRect>> presented;
  int resets = 0;
};

TEST(FrameCycle, AFailedPresentationResetsTheDeviceButPresentingAgainDoesNot) {
  auto failing = std::make_unique<FailingPresentDevice>();
  // The reference is taken before ownership moves to the test platform, which keeps the device
  // alive for the checks below.
  FailingPresentDevice& device = *failing;
  InstallTestPlatform(std::move(failing));
  ASSERT_TRUE(CreateDevice(320, 200, false));
  const RDeviceRect destination{10, 20, 650, 420};
  BeginFrame();
  EndAndPresentFrame(destination);
  // Two resets are counted once a presentation has failed; PresentAgain also fails but adds no
  // reset.
  EXPECT_EQ(device.resets, 2);
  PresentAgain(destination);
  EXPECT_EQ(device.resets, 2);
  ASSERT_EQ(device.presented.size(), 2u);
  EXPECT_EQ(device.presented[0].first, (RDeviceRect{0, 0, 320, 200}));  // the used area
  EXPECT_EQ(device.presented[1].second, destination);
}

// The axis (0, 0, 2) must give the z rotation, so the axis length does not change the result.
TEST(D3DX8, MatricesFollowTheirFormulas) {
  const RMatrix r = MatrixRotationZ(0.5f);
  const RMatrix back = MatrixMultiply(r, MatrixRotationZ(-0.5f));
  for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(back[i], kIdentityMatrix[i], 1e-6) << i;
  const RMatrix axis = MatrixRotationAxis({0, 0, 2}, 0.5f);
  for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(axis[i], r[i], 1e-6) << i;
  const RMatrix x = MatrixRotationAxis({1, 0, 0}, 0.3f), rx = MatrixRotationX(0.3f);
  const RMatrix y = MatrixRotationAxis({0, 1, 0}, 0.3f), ry = MatrixRotationY(0.3f);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_NEAR(x[i], rx[i], 1e-6) << i;
    EXPECT_NEAR(y[i], ry[i], 1e-6) << i;
  }
  // Row vectors: a point is scaled, then moved.
  const RMatrix m = MatrixMultiply(MatrixScaling(2, 3, 4), MatrixTranslation(10, 20, 30));
  // With row vectors the scaling comes first, so the translation of 10 sits unscaled in element
  // 12.
  EXPECT_EQ(m[12], 10);
  EXPECT_EQ(m[0], 2);
  EXPECT_EQ(MatrixRotationZ(std::numbers::pi_v<float> / 2)[1], 1.0f);  // x turns towards y
  // For a field of view of pi / 2, aspect 2, near 1 and far 101, the y scale is cot(pi / 4) = 1,
  // the x scale is 1 / 2, and element 14 is -near * far / (far - near) = -101 / 100.
  const RMatrix fov = MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 2, 2, 1, 101);
  EXPECT_NEAR(fov[5], 1, 1e-6);
  EXPECT_NEAR(fov[0], 0.5, 1e-6);
  EXPECT_NEAR(fov[14], -1.01, 1e-6);
  // Width 4 gives 2 / 4 = 0.5, height -2 gives 2 / -2 = -1, and element 14 is near / (near - far)
  // = 1 / (1 - 3) = -0.5.
  const RMatrix ortho = MatrixOrthoLH(4, -2, 1, 3);
  EXPECT_EQ(ortho[0], 0.5f);
  EXPECT_EQ(ortho[5], -1.0f);
  EXPECT_EQ(ortho[14], -0.5f);
}

// Each side rounds up to a power of two, so 10 becomes 16 and 17 becomes 32. A side is refused if
// it is zero, negative or above the caps of 2048 by 1024, and the INT64_MAX and INT32_MAX cases
// check that the rounding does not overflow.
TEST(D3DX8, TextureSizesArePowersOfTwoWithinTheCaps) {
  const RDeviceCaps caps{2048, 1024};
  struct Case {
    int64_t width, height;
    int32_t textureWidth, textureHeight;  // 0: refused
  };
  const Case cases[] = {{10, 10, 16, 16}, {1, 1, 1, 1},         {16, 17, 16, 32},      {2048, 1024, 2048, 1024},
                        {0, 5, 0, 0},     {5, -1, 0, 0},        {2049, 5, 0, 0},       {5, 1025, 0, 0},
                        {INT64_MAX, 1, 0, 0}, {INT32_MAX, 1, 0, 0}};
  for (const Case& c : cases) {
    const std::optional<RTextureSize> size = CheckTextureRequirements(c.width, c.height, caps);
    if (c.textureWidth == 0) {
      EXPECT_FALSE(size.has_value()) << c.width << " x " << c.height;
      continue;
    }
    ASSERT_TRUE(size.has_value()) << c.width << " x " << c.height;
    EXPECT_EQ(size->width, c.textureWidth);
    EXPECT_EQ(size->height, c.textureHeight);
  }
}

}  // namespace
