// What the benchmarks of instances share: a block sprite, objects of it, and a running room of a given size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "resources/Object_Main.h"
#include "runtime/Room_Live.h"
#include "resources/Sprite_Main.h"
#include "runtime/Instance_Class.h"
#include "runtime/Run_Main.h"
#include "base/Support_Stream.h"
#include "base/Support_Sync.h"

namespace benchworld {

// An opaque 16 x 16 sprite checked by its box.
inline int32_t BlockSprite() {
  RSpriteRecord record;
  record.width = record.height = 16;
  record.box = {0, 0, 15, 15};
  record.boxMode = 2;
  record.precise = false;
  record.frames.emplace_back(16, 16, std::vector<uint32_t>(256, 0xFF000000));
  CStream stream;
  CSync saver = CSync::Saver(stream);
  Sync(saver, record);
  stream.SetPosition(0);
  const int32_t index = Sprites().NewSlot();
  if (!GetSprite(index)->ReadSprite(stream)) {
    std::fprintf(stderr, "the sprite could not be read\n");
    std::exit(2);
  }
  return index;
}

inline int32_t Object(int32_t sprite, bool solid) {
  const int32_t index = Objects().NewSlot();
  GetObject(index)->spriteIndex = sprite;
  GetObject(index)->solid = solid;
  return index;
}

// A square room made the current one, its instances those that code reaches.
inline CLiveRoom& NewRoom(int32_t size) {
  RGameFlow& state = GameFlow();
  state.roomStates.push_back(std::make_unique<CLiveRoom>());
  state.currentRoomIndex = int32_t(state.roomStates.size()) - 1;
  CLiveRoom& room = *state.roomStates.back();
  room.width = room.height = size;
  SetCurrentInstances(&room.instances);
  return room;
}

}  // namespace benchworld
