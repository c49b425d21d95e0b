// A small sprite list for instance tests, read through the sprites section reader.
#pragma once

#include <gtest/gtest.h>

#include <string>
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
  // Every frame's pixels, one string per row: '.' transparent, anything else opaque. Empty: all opaque.
  std::vector<std::string> rows = {};
};

inline uint32_t TestPixel(const TestSprite& t, int32_t x, int32_t y) {
  return t.rows.empty() || t.rows[y][x] != '.' ? 0xFF000000 : 0;
}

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
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < t.height; ++y)
      for (int32_t x = 0; x < t.width; ++x) pixels.push_back(TestPixel(t, x, y));
    r.frames.assign(t.images, CBitmap32(t.width, t.height, pixels));
    slots.push_back({{"s", r}});
  }
  CStream s;
  gamepack::WriteSlotList(s, slots, gamepack::WriteSpriteRecord);
  s.SetPosition(0);
  ASSERT_TRUE(ReadSpriteSection(s));
}
