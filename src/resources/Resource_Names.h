// The resolution of a plain name in game code to a resource index, across the resource kinds.
#pragma once

#include <string_view>

// The first resource named exactly `name`, searching the kinds in the order names hide one another:
// objects, sprites, sounds, backgrounds, paths, fonts, time lines, scripts, rooms.
bool FindResourceName(std::string_view name, int& index);

// Makes event names and error headings name objects and time lines from their lists.
void InstallEventResourceNames();
