// The platform without a desktop: the headless window replaying an input script, the wiring of the script to
// the dialogs, installing a platform, and the null device and sound output.
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/GraphicsDevice_Null.h"
#include "support/RecordingSink.h"
#include "support/TestPlatform.h"

namespace {

// A parse failure fails the calling test with the parser's message, but the script is still
// returned so the test can go on.
InputScript ParsedScript(std::string_view text) {
  InputScript script;
  std::string error;
  EXPECT_TRUE(script.Parse(text, nullptr, error)) << error;
  return script;
}

TEST(HeadlessWindow, ReplaysTheScriptIntoTheSinkAtItsSteps) {
  // The lines are out of step order on purpose: "3 char x" comes after "5 close" in the text but
  // is still delivered at step 3.
  InputScript script = ParsedScript("0 key-down a\n2 click left\n2 mouse-move 5 6\n5 close\n3 char x\n");
  int64_t step = 0;
  // The window asks this function for the current position each time it pumps, and the function
  // reads step by reference, so changing step moves the replay along.
  auto window = MakeHeadlessWindow(&script, [&] { return RInputPosition{step, 1}; });
  RecordingSink sink;
  const struct {
    int64_t step;
    std::vector<std::string> delivered;
  } pumps[] = {
      {0, {"down 65"}},
      {0, {}},  // nothing twice
      {1, {}},
      {3, {"press 1", "release 1", "move 5,6", "char x"}},
      {4, {}},
      {9, {"close"}},
  };
  // Each pump delivers every event whose step has been reached and has not yet been delivered. A
  // click expands into a press and a release, the events of step 2 keep their order from the text,
  // and 'a' arrives as key code 65.
  for (const auto& pump : pumps) {
    step = pump.step;
    sink.log.clear();
    window->PumpEvents(sink);
    EXPECT_EQ(sink.log, pump.delivered) << "at step " << pump.step;
  }
}

TEST(HeadlessWindow, KeepsItsStateWithoutAScript) {
  // With no script and an empty position function, pumping delivers nothing, yet every setter
  // still stores its value.
  auto window = MakeHeadlessWindow(nullptr, {});
  RecordingSink sink;
  window->PumpEvents(sink);
  EXPECT_TRUE(sink.log.empty());
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->ClientSize(), kInitialClientSize);
  window->Show(true);
  window->SetCaption("Score: 5");
  // A client size of zero or below is raised to 1 in each direction.
  window->SetClientSize(0, -3);
  EXPECT_EQ(window->ClientSize(), (RClientSize{1, 1}));
  window->SetFullScreen(true);
  window->SetCursor(kCursorNone);
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Caption(), "Score: 5");
  EXPECT_TRUE(window->FullScreen());
  EXPECT_EQ(window->Cursor(), kCursorNone);
}

TEST(HeadlessWindow, SeesTheScriptsMouseOnAScreenOfItsOwn) {
  InputScript script = ParsedScript("0 mouse-move 5.5 -7\n");
  // The display mode is given as 800x600 at depth 24 and rate 75.
  auto window = MakeHeadlessWindow(&script, [] { return RInputPosition{0, 1}; }, {800, 600, 24, 75});
  EXPECT_EQ(window->DisplayMode(), (RDisplayMode{800, 600, 24, 75}));
  // Centring gives (800 - 640) / 2 = 80 and (600 - 480) / 2 = 60.
  EXPECT_EQ(window->ClientOrigin(), (RPixelPoint{80, 60}));  // centred
  RecordingSink sink;
  window->PumpEvents(sink);
  // The script's 5.5 becomes 6, and the negative -7 is kept, so the pointer may lie outside the
  // client area.
  EXPECT_EQ(window->MousePosition(), (RPixelPoint{6, -7}));
  // The screen position is the client origin plus the client position: 80 + 6 = 86 and 60 - 7 =
  // 53.
  EXPECT_EQ(window->ScreenMousePosition(), (RPixelPoint{86, 53}));
  window->SetScreenMousePosition(100, 100);
  // Going the other way: 100 - 80 = 20 and 100 - 60 = 40.
  EXPECT_EQ(window->MousePosition(), (RPixelPoint{20, 40}));
  window->SetClientOrigin(10, 20);
  window->SetClientSize(300, 200);
  window->SetFullScreen(true);
  // Full screen covers the whole display, and leaving it restores the origin and size that were
  // set before.
  EXPECT_EQ(window->ClientOrigin(), (RPixelPoint{0, 0}));
  EXPECT_EQ(window->ClientSize(), (RClientSize{800, 600}));
  window->SetFullScreen(false);
  EXPECT_EQ(window->ClientOrigin(), (RPixelPoint{10, 20}));
  EXPECT_EQ(window->ClientSize(), (RClientSize{300, 200}));
}

// A headless platform draws for real when asked, making its GL device when it is first used.
TEST(HeadlessPlatform, DrawsWithTheGLDeviceWhenAsked) {
  std::vector<uint32_t> pixel(1);
  // With drawing off the device must not be the GL one. With drawing on, the test is skipped only
  // when no GL device could be made.
  for (const bool drawing : {false, true}) {
    RPlatformSetup setup;
    setup.drawing = drawing;
    auto platform = MakeHeadlessPlatform(std::move(setup));
    GraphicsDevice& device = platform->Device();
    // Device() hands back the same object on every call.
    EXPECT_EQ(&platform->Device(), &device);
    const bool real = dynamic_cast<GLDevice*>(&device) != nullptr;
    if (drawing && !real) GTEST_SKIP() << "no GL context can be made here";
    EXPECT_EQ(real, drawing);
    // Reading one pixel succeeds only on the device that really draws.
    EXPECT_EQ(device.ReadPixels(nullptr, {0, 0, 1, 1}, pixel), drawing);
  }
}

// The script's answers reach the dialogs once their position has come: from the first message processing
// point of their step, or, for a question asked in their step before that point, at once.
TEST(HeadlessPlatform, DialogsAnswerFromTheScriptTheWindowReplays) {
  int64_t step = 0;
  RPlatformSetup setup;
  setup.script = std::make_unique<InputScript>(ParsedScript("2 answer yes\n2 answer abort\n"));
  // The platform takes its current step from this function, which reads step by reference.
  setup.stepsDone = [&] { return step; };
  auto platform = MakeHeadlessPlatform(std::move(setup));
  RecordingSink sink;
  testing::internal::CaptureStderr();
  // The question below comes at step 0, before the answers' step 2, so it gets no scripted answer
  // and Confirm returns false.
  platform->Window().PumpEvents(sink);
  EXPECT_FALSE(platform->Dialogs().Confirm("Early?"));
  step = 2;
  // At step 2, but before Points().Begin(), a question is answered at once from the first scripted
  // answer.
  EXPECT_TRUE(platform->Dialogs().Confirm("Before the point?"));
  platform->Points().Begin();
  // The second scripted answer, "abort", is consumed by this question; the next one finds no
  // answer left and gets Ignore.
  EXPECT_EQ(platform->Dialogs().ErrorWindow("Oops.", true), ErrorChoice::Abort);
  EXPECT_EQ(platform->Dialogs().ErrorWindow("Again.", true), ErrorChoice::Ignore);
  // Every dialog writes its text to stderr with a prefix for its kind, whether or not the script
  // answered it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[message] Early?\n[message] Before the point?\n[error] Oops.\n[error] Again.\n");
  // Headless, the sound plays into the loopback output, which always opens.
  EXPECT_TRUE(platform->Audio().Open([](std::span<float>) {}));
  EXPECT_TRUE(platform->Audio().IsOpen());
}

TEST(HeadlessPlatform, TimeIsVirtual) {
  auto platform = MakeHeadlessPlatform({});
  Clock& clock = platform->Clock();
  clock.StartTimer();
  int pumped = 0;
  // Waiting moves the virtual clock forward by exactly the amount asked and calls the pump
  // function once.
  clock.Wait(1500000, [&] { ++pumped; });
  EXPECT_EQ(clock.Now(), 1500000);
  EXPECT_EQ(pumped, 1);
}

TEST(InstalledPlatform, IsWhatEverySubsystemReaches) {
  RPlatformParts parts = TestPlatformParts();
  GameWindow* window = parts.window.get();
  InstallTestPlatform(std::move(parts));
  // After installing, Platform() gives the very window that was passed in.
  EXPECT_EQ(&Platform().Window(), window);
  Platform().Window().SetCaption("left behind");
  InstallTestPlatform();
  // Installing a default platform replaces the earlier one completely: its window differs, and the
  // caption set on the old window is not carried over.
  EXPECT_NE(&Platform().Window(), window);
  EXPECT_EQ(Platform().Window().Caption(), "");
}

// ---- The null device ----

class NullDeviceTest : public ::testing::Test {
 protected:
  // Each test gets a fresh null device, so state set in one test never leaks into another.
  std::unique_ptr<GraphicsDevice> device = MakeNullDevice();
};

TEST_F(NullDeviceTest, StartsWithTheDeviceDefaultsAndKeepsWhatIsSet) {
  EXPECT_EQ(device->GetRenderState(RenderState::SrcBlend), static_cast<uint32_t>(BlendFactor::One));
  EXPECT_EQ(device->GetRenderState(RenderState::CullMode), static_cast<uint32_t>(CullMode::CounterClockwise));
  // FogEnd holds a float, stored as the bits of 1.0f.
  EXPECT_EQ(device->GetRenderState(RenderState::FogEnd), std::bit_cast<uint32_t>(1.0f));
  EXPECT_EQ(device->GetRenderState(RenderState::Lighting), 1u);
  EXPECT_EQ(device->GetTextureStageState(TextureStageState::ColorOp), static_cast<uint32_t>(TextureOp::Modulate));
  EXPECT_EQ(device->GetTextureStageState(TextureStageState::AddressU), static_cast<uint32_t>(TextureAddress::Wrap));
  EXPECT_EQ(device->GetTransform(TransformState::World), kIdentityMatrix);

  device->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(BlendFactor::InvSrcAlpha));
  // An unknown render state is ignored when set and reads back as 0.
  device->SetRenderState(static_cast<RenderState>(100000), 7);  // no such state: ignored
  device->SetTextureStageState(TextureStageState::MagFilter, static_cast<uint32_t>(TextureFilter::Linear));
  RMatrix view = kIdentityMatrix;
  view[12] = -320;
  device->SetTransform(TransformState::View, view);
  device->SetViewport({10, 20, 300, 200, 0, 1});
  EXPECT_EQ(device->GetRenderState(RenderState::DestBlend), static_cast<uint32_t>(BlendFactor::InvSrcAlpha));
  EXPECT_EQ(device->GetRenderState(static_cast<RenderState>(100000)), 0u);
  EXPECT_EQ(device->GetTextureStageState(TextureStageState::MagFilter), static_cast<uint32_t>(TextureFilter::Linear));
  EXPECT_EQ(device->GetTransform(TransformState::View), view);
  EXPECT_EQ(device->GetTransform(TransformState::Projection), kIdentityMatrix);
  EXPECT_EQ(device->GetViewport(), (RViewport{10, 20, 300, 200, 0, 1}));
  EXPECT_TRUE(device->BeginScene());
  device->Clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f);
  EXPECT_TRUE(device->EndScene());
  EXPECT_TRUE(device->Present(RDeviceRect{0, 0, 320, 240}, std::nullopt));
}

// Six vertices of the 24-byte PositionColorTexture format are supplied. A draw succeeds only when
// the needed vertex count fits in them and the stride matches the format: a LineList of 3 needs 6
// and is drawn, 4 needs 8 and is not, a TriangleFan of 5 needs 7 and is not. The count 0xFFFFFFFF
// is refused as well.
TEST_F(NullDeviceTest, PrimitivesNeedTheirVerticesInTheCurrentFormat) {
  const std::vector<RVertexColorTexture> six(6);
  const auto bytes = std::as_bytes(std::span(six));
  const uint32_t stride = sizeof(RVertexColorTexture);
  device->SetVertexShader(VertexFormat::PositionColorTexture);
  const struct {
    PrimitiveType type;
    uint32_t count;
    uint32_t stride;
    bool drawn;
  } cases[] = {
      {PrimitiveType::PointList, 6, stride, true},      {PrimitiveType::PointList, 7, stride, false},
      {PrimitiveType::LineList, 3, stride, true},       {PrimitiveType::LineList, 4, stride, false},
      {PrimitiveType::LineStrip, 5, stride, true},      {PrimitiveType::LineStrip, 6, stride, false},
      {PrimitiveType::TriangleList, 2, stride, true},   {PrimitiveType::TriangleList, 3, stride, false},
      {PrimitiveType::TriangleStrip, 4, stride, true},  {PrimitiveType::TriangleFan, 5, stride, false},
      {PrimitiveType::TriangleFan, 0, stride, false},   {PrimitiveType::TriangleFan, 4, 16, false},
      {static_cast<PrimitiveType>(7), 1, stride, false}, {PrimitiveType::LineStrip, 0xFFFFFFFFu, stride, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(device->DrawPrimitiveUP(c.type, c.count, bytes, c.stride), c.drawn)
        << "type " << static_cast<int>(c.type) << " count " << c.count << " stride " << c.stride;
}

TEST_F(NullDeviceTest, TexturesAndRenderTargets) {
  // A zero side, or a height past the device's caps, gives no texture.
  EXPECT_EQ(device->CreateTexture(0, 16, TextureFormat::A8R8G8B8, TextureUsage::Plain), nullptr);
  EXPECT_EQ(device->CreateTexture(16, device->Caps().maxTextureHeight + 1, TextureFormat::A8R8G8B8,
                                  TextureUsage::Plain),
            nullptr);
  auto plain = device->CreateTexture(64, 32, TextureFormat::A8R8G8B8, TextureUsage::Plain);
  auto target = device->CreateTexture(128, 128, TextureFormat::A8R8G8B8, TextureUsage::RenderTarget);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(plain->Width(), 64u);
  EXPECT_EQ(plain->Height(), 32u);

  const std::vector<uint32_t> pixels(4 * 2, 0xFFFF0000);
  // The rectangles are given as left, top, right and bottom: {60,30,64,32} is 4 by 2, exactly the
  // 8 pixels supplied and flush with the 64 by 32 texture's corner.
  EXPECT_TRUE(plain->Update({60, 30, 64, 32}, pixels));
  EXPECT_FALSE(plain->Update({61, 30, 65, 32}, pixels));  // past the right edge
  EXPECT_FALSE(plain->Update({0, 0, 4, 1}, pixels));      // pixels of another size
  // A right side less than the left one makes an empty rectangle, and it is refused.
  EXPECT_FALSE(plain->Update({4, 0, 0, 2}, {}));          // an empty rectangle

  device->SetTexture(plain.get());
  EXPECT_EQ(device->GetTexture(), plain.get());
  // A plain texture cannot be a render target, and the target is left as it was.
  EXPECT_FALSE(device->SetRenderTarget(plain.get()));
  EXPECT_EQ(device->GetRenderTarget(), nullptr);
  EXPECT_TRUE(device->SetRenderTarget(target.get()));
  EXPECT_EQ(device->GetRenderTarget(), target.get());

  // The 64 by 32 copy placed at (64, 96) ends at 128, 128, exactly the target's edge; one pixel
  // further right does not fit.
  EXPECT_TRUE(device->CopyRects(plain.get(), {0, 0, 64, 32}, *target, 64, 96));
  EXPECT_FALSE(device->CopyRects(plain.get(), {0, 0, 64, 32}, *target, 65, 96));
  EXPECT_TRUE(device->CopyRects(nullptr, {0, 0, 128, 128}, *target, 0, 0));  // from the back buffer
  std::vector<uint32_t> read(4);
  // The null device keeps no pixels, so reading pixels fails.
  EXPECT_FALSE(device->ReadPixels(nullptr, {0, 0, 2, 2}, read));  // no pixels to give

  // A reset makes the back buffer the target again.
  EXPECT_FALSE(device->Reset({0, 480}));
  EXPECT_EQ(device->GetRenderTarget(), target.get());
  EXPECT_TRUE(device->Reset({1024, 768, true, false}));
  EXPECT_EQ(device->GetRenderTarget(), nullptr);
  EXPECT_EQ(device->PresentParameters(), (RPresentParameters{1024, 768, true, false}));
  device->SetTexture(nullptr);
}

// ---- The state block ----

// A null device that shows which parts of its state block its base has marked as changed.
class ChangeWatchingDevice final : public NullDevice {
 public:
  // Exposes the base class's record of changed parts; reading it also clears it, as the two calls
  // below show.
  uint32_t Changed() { return TakeChanges(); }
};

TEST(DeviceState, OnlyWhatChangesIsMarkedAndAWholeStateComesBack) {
  ChangeWatchingDevice device;
  // The very first read reports everything as changed, and the read right after it reports
  // nothing.
  EXPECT_EQ(device.Changed(), kChangedEverything);  // nothing was ever put anywhere
  EXPECT_EQ(device.Changed(), 0u);
  // Setting a value equal to the current one marks nothing, and neither does an unknown render
  // state.
  device.SetRenderState(RenderState::SrcBlend, device.GetRenderState(RenderState::SrcBlend));
  device.SetViewport(device.GetViewport());
  device.SetRenderState(static_cast<RenderState>(100000), 7);
  EXPECT_EQ(device.Changed(), 0u);

  auto target = device.CreateTexture(8, 8, TextureFormat::A8R8G8B8, TextureUsage::RenderTarget);
  RMatrix moved = kIdentityMatrix;
  moved[12] = 5;
  RLight light;
  light.type = LightType::Point;
  light.range = 100;
  const struct {
    const char* what;
    std::function<void()> change;
    uint32_t marked;
  } cases[] = {
      {"render state", [&] { device.SetRenderState(RenderState::AlphaTestEnable, 1); }, kChangedRenderStates},
      {"stage state", [&] { device.SetTextureStageState(TextureStageState::AddressU, 3); }, kChangedStageStates},
      {"transform", [&] { device.SetTransform(TransformState::World, moved); }, kChangedTransforms},
      {"viewport", [&] { device.SetViewport({1, 2, 3, 4, 0, 1}); }, kChangedViewport},
      {"texture", [&] { device.SetTexture(target.get()); }, kChangedTexture},
      {"target", [&] { device.SetRenderTarget(target.get()); }, kChangedTarget},
      {"format", [&] { device.SetVertexShader(VertexFormat::PositionNormalColorTexture); }, kChangedFormat},
      {"light", [&] { device.SetLight(3, light); }, kChangedLights},
      {"light enabled", [&] { device.LightEnable(3, true); }, kChangedLights},
      {"a reset's target", [&] { device.Reset({320, 200}); }, kChangedTarget},
  };
  const RDeviceState before = device.State();
  for (const auto& c : cases) {
    c.change();
    // Each change marks only its own part. The reset marks the target because it puts the back
    // buffer back as the render target.
    EXPECT_EQ(device.Changed(), c.marked) << c.what;
  }
  EXPECT_EQ(device.GetLight(3)->range, 100.0f);
  EXPECT_TRUE(device.GetLightEnable(3));
  // Light slots run from 0 to kMaxLights - 1; slot kMaxLights is refused and reads back as null.
  EXPECT_FALSE(device.SetLight(kMaxLights, light));
  EXPECT_FALSE(device.LightEnable(kMaxLights, true));
  EXPECT_EQ(device.GetLight(kMaxLights), nullptr);

  device.SetState(before);
  EXPECT_EQ(device.State(), before);
  // The target is not marked because the earlier reset already put back the back buffer, which is
  // what the saved state had.
  EXPECT_EQ(device.Changed(), kChangedRenderStates | kChangedStageStates | kChangedTransforms | kChangedViewport |
                                  kChangedTexture | kChangedFormat | kChangedLights);
  // Restoring the same state a second time changes nothing, so nothing is marked.
  device.SetState(before);
  EXPECT_EQ(device.Changed(), 0u);
}

// Counts the frames a device presents, with their areas.
class FrameCounter final : public PresentObserver {
 public:
  // Appends to the caller's vector, which must outlive the device that owns this observer.
  explicit FrameCounter(std::vector<RDeviceRect>& areas) : areas_(areas) {}
  void FramePresented(GraphicsDevice&, const RDeviceRect& source) override { areas_.push_back(source); }

 private:
  std::vector<RDeviceRect>& areas_;
};

TEST(DeviceState, PresentObserversSeeEveryNewFrameOnce) {
  const std::unique_ptr<GraphicsDevice> device = MakeNullDevice();
  std::vector<RDeviceRect> frames;
  device->AddPresentObserver(std::make_unique<FrameCounter>(frames));
  // Presenting before any scene has ended succeeds as a repaint, and observers are not told of it.
  EXPECT_TRUE(device->Present(std::nullopt, std::nullopt));  // no scene ended: a repaint
  device->EndScene();
  // A source 641 wide lies outside the 640 by 480 back buffer, so Present fails and records
  // nothing.
  EXPECT_FALSE(device->Present(RDeviceRect{0, 0, 641, 480}, std::nullopt));  // outside the back buffer
  EXPECT_TRUE(device->Present(std::nullopt, std::nullopt));
  // The same frame presented again succeeds but is not reported a second time.
  EXPECT_TRUE(device->Present(RDeviceRect{0, 0, 10, 10}, std::nullopt));  // the same frame again
  device->EndScene();
  EXPECT_TRUE(device->Present(RDeviceRect{2, 3, 10, 10}, RDeviceRect{0, 0, 100, 100}));
  // Only two frames are recorded: a missing source is reported as the whole back buffer, and a
  // given source is reported as given.
  EXPECT_EQ(frames, (std::vector<RDeviceRect>{{0, 0, 640, 480}, {2, 3, 10, 10}}));
}

// Points need n vertices, a line list 2n, a line strip n + 1, a triangle list 3n, and a strip or
// fan n + 2; no primitives need 0. For a triangle list, 0x80000000 times 3 exceeds 32 bits, and
// the result is 0 rather than a wrapped count.
TEST(VertexCounts, FollowThePrimitiveKind) {
  const struct {
    PrimitiveType type;
    uint32_t primitives, vertices;
  } cases[] = {
      {PrimitiveType::PointList, 3, 3},     {PrimitiveType::LineList, 3, 6},      {PrimitiveType::LineStrip, 3, 4},
      {PrimitiveType::TriangleList, 3, 9},  {PrimitiveType::TriangleStrip, 3, 5}, {PrimitiveType::TriangleFan, 3, 5},
      {PrimitiveType::TriangleFan, 0, 0},   {PrimitiveType::TriangleList, 0x80000000u, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VertexCountFor(c.type, c.primitives), c.vertices) << static_cast<int>(c.type) << " x " << c.primitives;
  // Each added part adds to the stride: 16 bytes, then 8 more with texture coordinates, then 12
  // more with a normal.
  EXPECT_EQ(VertexStride(VertexFormat::PositionColor), 16u);
  EXPECT_EQ(VertexStride(VertexFormat::PositionColorTexture), 24u);
  EXPECT_EQ(VertexStride(VertexFormat::PositionNormalColorTexture), 36u);
}

}  // namespace
