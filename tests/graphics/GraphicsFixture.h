// Game code run against a recording device: the language registered, a device made for a 640 x 480 area,
// errors recorded, and small sprites and backgrounds with their textures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GamePack_Background.h"
#include "GamePack_Slots.h"
#include "GamePack_Sprite.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Texture.h"
#include "platform/GraphicsDevice_Recording.h"
#include "resources/Background_Main.h"
#include "resources/Sprite_Main.h"
#include "script/LanguageFixture.h"
#include "support/RecordingDialogs.h"
#include "support/TestPlatform.h"

struct RTestImage {
  int32_t width = 1, height = 1;
  int32_t xOrigin = 0, yOrigin = 0;
  int32_t frames = 1;
};

class GraphicsFixture : public LanguageFixture {
 protected:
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
    CStream s;
    std::vector<gamepack::Slot<gamepack::SpriteRecord>> spriteSlots;
    for (const RTestImage& t : sprites) {
      gamepack::SpriteRecord r;
      r.width = t.width;
      r.height = t.height;
      r.xOrigin = t.xOrigin;
      r.yOrigin = t.yOrigin;
      r.frames.assign(t.frames, Opaque(t.width, t.height));
      spriteSlots.push_back({{"spr", r}});
    }
    gamepack::WriteSlotList(s, spriteSlots, gamepack::WriteSpriteRecord);
    std::vector<gamepack::Slot<gamepack::BackgroundRecord>> backgroundSlots;
    for (const RTestImage& t : backgrounds) {
      gamepack::BackgroundRecord r;
      r.width = t.width;
      r.height = t.height;
      r.image = Opaque(t.width, t.height);
      backgroundSlots.push_back({{"back", r}});
    }
    gamepack::WriteSlotList(s, backgroundSlots, gamepack::WriteBackgroundRecord);
    s.SetPosition(0);
    ASSERT_TRUE(ReadSpriteSection(s));
    ASSERT_TRUE(ReadBackgroundSection(s));
    ASSERT_TRUE(PrepareResourceTextures());
  }

  static CBitmap32 Opaque(int32_t width, int32_t height) {
    return CBitmap32(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xFFFFFFFF));
  }

  const RRecordedDraw& LastDraw() const {
    EXPECT_FALSE(device->Draws().empty());
    return device->Draws().back();
  }

  RecordingDevice* device = nullptr;
  std::vector<std::string> messages;
};

// The x, y pairs of a draw's vertices.
inline std::vector<std::pair<float, float>> Positions(const RRecordedDraw& draw) {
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
