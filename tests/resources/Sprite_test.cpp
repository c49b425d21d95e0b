/*
 * Checks that a sprite record written by WriteSpriteRecord and read by CSprite::ReadSprite keeps
 * every field, and how the read sprite derives its collision masks, per-frame image bounds and
 * bounding box in each box mode. Most tests build the same 4 x 3 two-frame sprite, change a few
 * record fields and read it back through Read. The last test reads a whole section of slots into
 * the sprite table that FindSprite, SpriteName, GetSprite and NewSpriteSlot then consult.
 */
#include "resources/Sprite_Main.h"

#include <gtest/gtest.h>

#include "Read_Back.h"
#include "GamePack_Sprite.h"

using namespace gamepack;

namespace {

// A frame whose pixels are red with the given alphas, row by row.
CBitmap32 Frame(int32_t width, int32_t height, std::vector<uint8_t> alphas) {
  // Entries run row by row, so the entry for (x, y) sits at y * width + x, and the alpha is
  // shifted into the top byte above the colour bits.
  std::vector<uint32_t> pixels;
  for (uint8_t a : alphas) pixels.push_back(uint32_t(a) << 24 | 0xFF0000);
  return CBitmap32(width, height, std::move(pixels));
}

// A 4 x 3 sprite with two frames: solid pixels at (1, 1) (alpha 255) and (2, 1) (alpha 1) in the first,
// at (3, 2) in the second.
SpriteRecord TwoFrameSprite() {
  SpriteRecord r;
  r.width = 4;
  r.height = 3;
  // With width 4, entry 5 is (1, 1) and entry 6 is (2, 1); in the second frame entry 11 is (3, 2).
  r.frames.push_back(Frame(4, 3, {0, 0, 0, 0, 0, 255, 1, 0, 0, 0, 0, 0}));
  r.frames.push_back(Frame(4, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200}));
  return r;
}

// Hands ReadBack the record, its writer and CSprite::ReadSprite and returns the sprite it yields,
// so every test sees the record only as the reader rebuilds it.
CSprite Read(const SpriteRecord& record) { return ReadBack(WriteSpriteRecord, &CSprite::ReadSprite, record); }

TEST(SpriteRecord, EveryFieldIsReadBack) {
  SpriteRecord r = TwoFrameSprite();
  r.box = {2, 5, 30, 40};
  r.transparent = false;
  r.smooth = true;
  r.preload = false;
  r.boxMode = 2;
  r.precise = false;
  r.xOrigin = 7;
  r.yOrigin = -3;
  const CSprite sprite = Read(r);
  EXPECT_EQ(sprite.Width(), 4);
  EXPECT_EQ(sprite.Height(), 3);
  EXPECT_EQ(sprite.BoundingBox(), (RRect{2, 5, 30, 40}));
  EXPECT_FALSE(sprite.Transparent());
  EXPECT_TRUE(sprite.Smooth());
  EXPECT_FALSE(sprite.Preload());
  EXPECT_EQ(sprite.BoundingBoxMode(), 2);
  EXPECT_FALSE(sprite.Precise());
  EXPECT_EQ(sprite.XOrigin(), 7);
  EXPECT_EQ(sprite.YOrigin(), -3);
  ASSERT_EQ(sprite.ImageCount(), 2);
  EXPECT_EQ(sprite.Images()[0].Pixels(), r.frames[0].Pixels());
  EXPECT_EQ(sprite.Images()[1].Pixels(), r.frames[1].Pixels());
  // A freshly read sprite holds -1 as the texture of each frame, one entry per image.
  EXPECT_EQ(sprite.Textures(), (std::vector<int32_t>{-1, -1}));
}

TEST(SpriteRecord, BoundingBoxIsStoredLeftRightBottomTop) {
  SpriteRecord r;
  r.box = {2, 5, 30, 40};
  CStream s;
  WriteSpriteRecord(s, r);
  // The four integers from byte 12 on must come as left, right, bottom, top, which differs from
  // RRect's order of left, top, right, bottom.
  s.SetPosition(12);
  for (int32_t stored : {2, 30, 40, 5}) EXPECT_EQ(s.ReadInteger(), stored);
  // Rewinds so that the reader starts at the record's first byte.
  s.SetPosition(0);
  CSprite sprite;
  ASSERT_TRUE(sprite.ReadSprite(s));
  EXPECT_EQ(sprite.BoundingBox().left, 2);
  EXPECT_EQ(sprite.BoundingBox().top, 5);
  EXPECT_EQ(sprite.BoundingBox().right, 30);
  EXPECT_EQ(sprite.BoundingBox().bottom, 40);
}

TEST(SpriteRecord, ReadingKeepsTheStoredBoxEvenWhenTheFramesDisagree) {
  SpriteRecord r = TwoFrameSprite();
  r.box = {0, 0, 0, 0};
  // The box stays as stored, although mode 0 on these frames gives {1, 1, 3, 2}; reading does not
  // recompute it.
  EXPECT_EQ(Read(r).BoundingBox(), (RRect{0, 0, 0, 0}));
}

TEST(SpriteMasks, BuiltOnlyForPreciseTransparentSpritesWithFrames) {
  const struct {
    bool precise, transparent, withFrames, built;
  } cases[] = {
      {true, true, true, true},
      {false, true, true, false},
      {true, false, true, false},
      {true, true, false, false},
  };
  for (const auto& c : cases) {
    SpriteRecord r = TwoFrameSprite();
    r.precise = c.precise;
    r.transparent = c.transparent;
    // With no frames there is nothing to build a mask from, whatever the two flags say.
    if (!c.withFrames) r.frames.clear();
    const CSprite sprite = Read(r);
    EXPECT_EQ(sprite.MasksBuilt(), c.built) << c.precise << c.transparent << c.withFrames;
    // When masks are built there is one per frame, so 2 here, and none otherwise.
    EXPECT_EQ(sprite.Masks().size(), c.built ? 2u : 0u);
  }
}

TEST(SpriteMasks, EveryPixelWithAlphaAboveZeroIsSolid) {
  const CSprite sprite = Read(TwoFrameSprite());
  ASSERT_TRUE(sprite.MasksBuilt());
  // (2, 1) has alpha 1, the smallest value above zero, and still counts as solid.
  const std::vector<std::pair<int32_t, int32_t>> solid[] = {{{1, 1}, {2, 1}}, {{3, 2}}};
  for (int f = 0; f < 2; ++f) {
    const CMask& mask = sprite.Masks()[f];
    ASSERT_EQ(mask.Width(), 4);
    ASSERT_EQ(mask.Height(), 3);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        const bool expected = std::find(solid[f].begin(), solid[f].end(), std::pair{x, y}) != solid[f].end();
        EXPECT_EQ(mask.At(x, y), expected) << "frame " << f << " at " << x << "," << y;
      }
  }
}

TEST(SpriteMasks, ChangingPreciseFreesOrRebuildsThem) {
  CSprite sprite = Read(TwoFrameSprite());
  // Turning precise off frees the masks.
  sprite.SetPrecise(false);
  EXPECT_FALSE(sprite.MasksBuilt());
  // Turning it back on rebuilds them from the frames, so frame 1's only solid pixel, (3, 2), is
  // set again.
  sprite.SetPrecise(true);
  EXPECT_TRUE(sprite.MasksBuilt());
  EXPECT_TRUE(sprite.Masks()[1].At(3, 2));
}

TEST(SpriteBounds, ImageBoundsOfEachFrame) {
  SpriteRecord r = TwoFrameSprite();
  // A third frame with every alpha at 0 shows what a frame with no visible pixel yields.
  r.frames.push_back(Frame(4, 3, std::vector<uint8_t>(12, 0)));
  const CSprite sprite = Read(r);
  // Frame 0's visible pixels span x 1 to 2 on row 1, which gives left 1, top 1, right 2, bottom 1.
  EXPECT_EQ(sprite.ImageBounds(0), (RRect{1, 1, 2, 1}));
  EXPECT_EQ(sprite.ImageBounds(1), (RRect{3, 2, 3, 2}));
  EXPECT_EQ(sprite.ImageBounds(2), (RRect{3, 2, 0, 0}));  // nothing visible: the inverted rectangle
  // Indexes past the last frame or below 0 give an all-zero rectangle rather than failing.
  EXPECT_EQ(sprite.ImageBounds(3), (RRect{0, 0, 0, 0}));
  EXPECT_EQ(sprite.ImageBounds(-1), (RRect{0, 0, 0, 0}));
}

TEST(SpriteBounds, ModesGiveTheUnionOfFramesTheFullImageOrTheManualBox) {
  SpriteRecord r = TwoFrameSprite();
  r.boxMode = 2;
  r.box = {9, 9, 9, 9};
  CSprite sprite = Read(r);
  sprite.SetBoundingBoxMode(0);
  // Mode 0 is the union of the frames' visible bounds: left min(1, 3) = 1, top min(1, 2) = 1,
  // right max(2, 3) = 3, bottom max(1, 2) = 2.
  EXPECT_EQ(sprite.BoundingBox(), (RRect{1, 1, 3, 2}));
  sprite.SetBoundingBoxMode(1);
  // Mode 1 spans the full image, to width - 1 = 3 and height - 1 = 2.
  EXPECT_EQ(sprite.BoundingBox(), (RRect{0, 0, 3, 2}));
  sprite.SetBoundingBoxMode(3);  // not a mode
  // The out-of-range mode is ignored and mode 1 stays.
  EXPECT_EQ(sprite.BoundingBoxMode(), 1);
  sprite.SetBoundingBox(5, 6, 7, 8);  // only the manual mode takes a box
  EXPECT_EQ(sprite.BoundingBox(), (RRect{0, 0, 3, 2}));
  sprite.SetBoundingBoxMode(2);
  // Switching to manual keeps the current box rather than restoring the {9, 9, 9, 9} read from the
  // record.
  EXPECT_EQ(sprite.BoundingBox(), (RRect{0, 0, 3, 2}));
  sprite.SetBoundingBox(7, 8, 5, 6);  // stored unchanged, even inverted
  EXPECT_EQ(sprite.BoundingBox(), (RRect{7, 8, 5, 6}));
}

TEST(SpriteBounds, AutomaticBoxOfAnOpaqueSpriteIsTheFullImage) {
  SpriteRecord r = TwoFrameSprite();
  r.transparent = false;
  r.boxMode = 1;
  CSprite sprite = Read(r);
  sprite.SetBoundingBoxMode(0);
  // With transparency off, mode 0 ignores alpha and gives the whole 4 x 3 image.
  EXPECT_EQ(sprite.BoundingBox(), (RRect{0, 0, 3, 2}));
}

TEST(SpriteBounds, AutomaticBoxWithoutFramesIsEmpty) {
  SpriteRecord r;
  r.width = 5;
  r.height = 5;
  r.boxMode = 1;
  CSprite sprite = Read(r);
  sprite.SetBoundingBoxMode(0);
  // With no frames there are no bounds to unite, so the box is all zeros even though the sprite is
  // 5 x 5.
  EXPECT_EQ(sprite.BoundingBox(), (RRect{0, 0, 0, 0}));
  // Asking for the texture of a frame that does not exist gives -1.
  EXPECT_EQ(sprite.TextureOf(0), -1);
}

TEST(SpriteSection, SlotsNamesAndRecords) {
  CStream s;
  WriteSlotList<SpriteRecord>(s, {{{"spr_player", TwoFrameSprite()}}, std::nullopt, {{"spr_empty", {}}}},
                              WriteSpriteRecord);
  s.SetPosition(0);
  ASSERT_TRUE(ReadSpriteSection(s));
  // Nothing remains, so the reader consumed exactly the three slots that were written.
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_EQ(FindSprite("spr_player"), 0);
  // Slot 1 was written empty, so it holds no sprite and reads under the placeholder name.
  EXPECT_EQ(SpriteName(1), "<undefined>");
  EXPECT_EQ(FindSprite("spr_empty"), 2);
  EXPECT_EQ(GetSprite(0)->ImageCount(), 2);
  EXPECT_EQ(GetSprite(2)->ImageCount(), 0);
  // A new slot is appended after the three that were read, at index 3, and it is named from its
  // index.
  EXPECT_EQ(NewSpriteSlot(), 3);
  EXPECT_EQ(SpriteName(3), "__newsprite3");
}

}  // namespace
