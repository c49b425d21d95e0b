// A small sprite list for instance tests, read through the sprites section reader.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "GamePack_Slots.h"
#include "GamePack_Sprite.h"
#include "resources/Sprite_Main.h"

struct TestSprite {
  int32_t width, height;
  int32_t xOrigin, yOrigin;
  RRect box;
  int32_t images;
  bool precise;
};

// Replaces the game's sprites by `sprites`, in index order; every box is set by hand.
inline void LoadTestSprites(const std::vector<TestSprite>& sprites) {
  std::vector<gamepack::Slot<gamepack::SpriteRecord>> slots;
  for (const TestSprite& t : sprites) {
    gamepack::SpriteRecord r;
    r.width = t.width;
    r.height = t.height;
    r.xOrigin = t.xOrigin;
    r.yOrigin = t.yOrigin;
    r.boxMode = 2;
    r.box = t.box;
    r.precise = t.precise;
    const size_t pixels = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
    r.frames.assign(t.images, CBitmap32(t.width, t.height, std::vector<uint32_t>(pixels, 0xFF000000)));
    slots.push_back({{"s", r}});
  }
  CStream s;
  gamepack::WriteSlotList(s, slots, gamepack::WriteSpriteRecord);
  s.SetPosition(0);
  ASSERT_TRUE(ReadSpriteSection(s));
}
