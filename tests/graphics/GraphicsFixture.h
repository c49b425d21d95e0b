// Game code run against a recording device: the language registered, a device made for a 640 x 480 area,
// errors recorded, and small sprites and backgrounds with their textures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GamePack_Background.h"
#include "GamePack_Slots.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Texture.h"
#include "platform/GraphicsDevice_Recording.h"
#include "resources/Background_Main.h"
#include "resources/Resource_Textures.h"
#include "resources/Sprite_Main.h"
#include "runtime/InstanceSprites.h"
#include "script/LanguageFixture.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

// Size, origin and frame count of a test sprite or background; the defaults make a single 1 x 1
// frame at origin (0, 0).
struct RTestImage {
  int32_t width = 1, height = 1;
  int32_t xOrigin = 0, yOrigin = 0;
  int32_t frames = 1;
};

class GraphicsFixture : public LanguageFixture {
 protected:
  // The language is set up first, and the raw pointer is kept before the recording device passes
  // to the test platform. Forget then drops what creation recorded, so each test sees only its own
  // calls.
  void SetUp() override {
    LanguageFixture::SetUp();
    auto recording = std::make_unique<RecordingDevice>();
    device = recording.get();
    InstallTestPlatform(std::move(recording), std::make_unique<RecordingDialogs>(&messages));
    ASSERT_TRUE(CreateDevice(640, 480, false));
    device->Forget();
  }

  // Runs code that must not fail.
  void Do(const std::string& code) {
    const RunOutcome outcome = Run(code);
    ASSERT_TRUE(outcome.ok) << code << ": " << outcome.error;
  }

  // Replaces the sprites (opaque frames) and the backgrounds, and makes their textures.
  static void LoadImages(const std::vector<RTestImage>& sprites, const std::vector<RTestImage>& backgrounds = {}) {
    std::vector<TestSprite> testSprites;
    // Each sprite gets a bounding box that covers its whole frame.
    for (const RTestImage& t : sprites)
      testSprites.push_back({t.width, t.height, t.xOrigin, t.yOrigin, {0, 0, t.width - 1, t.height - 1}, t.frames,
                             false});
    LoadTestSprites(testSprites);
    std::vector<gamepack::Slot<gamepack::BackgroundRecord>> slots;
    // Backgrounds are written in the game pack's slot format and read back, so they load by the
    // same path as a game's, as opaque black images.
    for (const RTestImage& t : backgrounds) {
      gamepack::BackgroundRecord r;
      r.width = t.width;
      r.height = t.height;
      // Multiplying in size_t keeps a large width times height from overflowing int32_t.
      const size_t pixels = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
      r.image = CBitmap32(t.width, t.height, std::vector<uint32_t>(pixels, 0xFF000000));
      slots.push_back({{"back", r}});
    }
    CStream s;
    gamepack::WriteSlotList(s, slots, gamepack::WriteBackgroundRecord);
    // Rewinds so that the reader starts at the written data.
    s.SetPosition(0);
    ASSERT_TRUE(ReadBackgroundSection(s));
    // Textures are made only after both the sprites and the backgrounds are loaded.
    ASSERT_TRUE(PrepareResourceTextures());
  }

  // Flags an empty draw list as a test failure before taking the last draw.
  const RRecordedDraw& LastDraw() const {
    EXPECT_FALSE(device->Draws().empty());
    return device->Draws().back();
  }

  // Not owned here; the test platform holds the device.
  RecordingDevice* device = nullptr;
  // Messages collected by the recording dialogs, such as errors from game code.
  std::vector<std::string> messages;
};

// The x, y pairs of a draw's vertices.
inline std::vector<std::pair<float, float>> Positions(const RRecordedDraw& draw) {
  // Positions reads each vertex's x and y, and TexCoords its u and v, in recorded order, for
  // comparing with Points.
  std::vector<std::pair<float, float>> out;
  for (const RRecordedVertex& v : draw.vertices) out.emplace_back(v.x, v.y);
  return out;
}
inline std::vector<std::pair<float, float>> TexCoords(const RRecordedDraw& draw) {
  std::vector<std::pair<float, float>> out;
  for (const RRecordedVertex& v : draw.vertices) out.emplace_back(v.u, v.v);
  return out;
}
using Points = std::vector<std::pair<float, float>>;
