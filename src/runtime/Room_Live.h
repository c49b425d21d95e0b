// CLiveRoom: a room being played, or kept by a persistent room for the next visit: its settings, layers,
// views and tiles as play changed them, and its instances. Room drawing sees the current one through the
// draw source installed here.
#pragma once

#include "resources/Room_Class.h"
#include "runtime/Instance_Class.h"

class CRoomDrawSource;

class CLiveRoom : public RRoomSettings {
 public:
  CLiveRoom() = default;
  // A fresh live room: the resource's settings, layers, views and tiles, and an instance made from its object
  // for every instance placed in the room, with the placed id and creation code.
  explicit CLiveRoom(const CRoom& resource);

  CRoomInstances instances;
};

// The current live room as room drawing sees it.
CRoomDrawSource& LiveRoomDrawSource();
