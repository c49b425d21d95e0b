// Room flow: entering and leaving rooms, persistent rooms and instances, creating, changing and destroying
// instances, room change requests, and saved games.
#pragma once

#include <cstdint>
#include <string>

class CInstance;
class CStream;

// Enters room `index`: its stored state when it is persistent and was visited, else a fresh copy of the room
// resource, which then runs the creation codes and create events of its placed instances. Carried persistent
// instances take their places, then come the game start event (at game start), the room's creation code (not
// on a revisit) and the room start event. The room's instances become the current instances.
void RoomStart(int32_t index, bool gameStart);
// Leaves the current room: the room end event (and at game end the game end event), whose requests are lost;
// persistent instances are carried to the next room; a room that is not persistent is freed.
void RoomEnd(bool gameEnd);

// The motion a new instance is given before its create event runs.
struct RInitialMotion {
  double speed = 0, direction = 0;
};
// A new instance of the object with its create event; nullptr (and the error shown) when the object does
// not exist. With `motion`, the instance moves already when its create event runs.
CInstance* CreateInstance(int32_t object, double x, double y, const RInitialMotion* motion = nullptr);
// The destroy event, then the instance is flagged destroyed.
void DestroyInstance(CInstance* instance);
// Replaces the instance by one of `object` that takes over its id and state.
void ChangeInstance(CInstance* instance, int32_t object, bool performEvents);
// A new instance (with a new id) of the instance's object, in every other respect a copy of it; with
// `performEvent` it then receives the create event. nullptr when no room runs.
CInstance* CopyInstance(const CInstance& instance, bool performEvent);

// Sets the room change request (a room index or one of the kRequest values). A request to end the game
// after an error stands: nothing asked for later replaces it, so the game cannot play on after a fatal error.
void RequestChange(int32_t request);
// Asks for room `index`; a room that does not exist is a fatal error that ends the game.
void RequestRoom(int32_t index);
// Asks for the room before (`step` -1) or after (`step` 1) the current one in the room order; moving
// beyond either end is a fatal error that ends the game.
void RequestNeighbourRoom(int step);
// The room before (`step` -1) or after (`step` 1) `index` in the room order; -1 when `index` is not in it
// or there is no such room.
int32_t NeighbourRoom(int32_t index, int step);

// Writes every live room, the global values and variables and the id counters to the file, through a new file
// renamed over the old one; errors are shown, not fatal.
void SaveGame(const std::string& fileName);
// Reads a saved game completely before anything changes, then puts it in place of the running state. A missing
// file does nothing; a file of another version or game, or a damaged one, is refused with an error and
// changes nothing.
void LoadGame(const std::string& fileName);
// LoadGame on a saved game held in memory; `failed` is the error shown for a damaged one.
void LoadGameFrom(CStream& stream, const std::string& failed);
