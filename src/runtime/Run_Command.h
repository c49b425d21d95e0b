// Room flow: entering and leaving rooms, persistent rooms and instances, creating, changing and destroying
// instances, room change requests, and saved games.
#pragma once

#include <cstdint>
#include <string>

class CInstance;

void RoomStart(int32_t index, bool gameStart);
void RoomEnd(bool gameEnd);

// A new instance of the object with its create event; nullptr (and the error shown) when the object does
// not exist.
CInstance* CreateInstance(int32_t object, double x, double y);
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

void SaveGame(const std::string& fileName);
void LoadGame(const std::string& fileName);
