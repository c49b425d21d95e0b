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

// Asks for room `index`; a room that does not exist is a fatal error that ends the game.
void RequestRoom(int32_t index);

void SaveGame(const std::string& fileName);
void LoadGame(const std::string& fileName);
