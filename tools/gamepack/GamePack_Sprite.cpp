/*
 * Reads sprite records from the project's "sprites" list and saves each one to a stream as a
 * record. Frames are read first because they set the default size, the size sets the default box,
 * and explicit keys are read after each default.
 */
#include "GamePack_Sprite.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

void WriteSpriteRecord(CStream& stream, const SpriteRecord& record) { SaveRecord(stream, record); }

namespace {

// The frames: every image of the "frames" list, all of one size, which becomes the sprite's.
void ReadFrames(ObjectReader& r, SpriteRecord& sprite) {
  const nlohmann::json* list = r.Find("frames");
  if (!list) return;
  if (!list->is_array()) throw GamePackError(r.Where("frames") + " must be a list");
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string where = r.Where("frames") + "[" + std::to_string(i) + "]";
    CBitmap32 image = r.Image((*list)[i], where);
    // Every frame is compared with the first one, so a single mismatch anywhere in the list is an
    // error.
    if (!sprite.frames.empty() &&
        (image.Width() != sprite.frames[0].Width() || image.Height() != sprite.frames[0].Height()))
      throw GamePackError(where + " differs in size from the first frame");
    sprite.frames.push_back(std::move(image));
  }
  // With no frames, width and height keep their current values.
  if (!sprite.frames.empty()) {
    sprite.width = sprite.frames[0].Width();
    sprite.height = sprite.frames[0].Height();
  }
}

}  // namespace

void ReadSprites(ObjectReader& project, std::vector<Slot<SpriteRecord>>& sprites) {
  project.ReadSlots("sprites", sprites, [](ObjectReader& r, SpriteRecord& sprite) {
    ReadFrames(r, sprite);
    // Read after the frames, so explicit sizes override the frame size.
    r.Read("width", sprite.width);
    r.Read("height", sprite.height);
    // The whole frame unless a box is given.
    sprite.box = {0, 0, sprite.width - 1, sprite.height - 1};
    if (const nlohmann::json* box = r.Find("box")) {
      // Box keys that are not given keep the full-frame values set above.
      ObjectReader b(*box, r.Where("box"), r.Folder());
      b.Read("left", sprite.box.left);
      b.Read("top", sprite.box.top);
      b.Read("right", sprite.box.right);
      b.Read("bottom", sprite.box.bottom);
      b.Finish();
    }
    r.Read("transparent", sprite.transparent);
    r.Read("smooth", sprite.smooth);
    r.Read("preload", sprite.preload);
    r.Read("boxMode", sprite.boxMode);
    r.Read("precise", sprite.precise);
    r.Read("xOrigin", sprite.xOrigin);
    r.Read("yOrigin", sprite.yOrigin);
  });
}

}  // namespace gamepack
