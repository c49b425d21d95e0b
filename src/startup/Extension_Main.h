// The extension package list: every package of the game in game-data order, read from the first section.
#pragma once

#include <memory>
#include <vector>

#include "startup/Extension_Class.h"

std::vector<std::unique_ptr<CExtensionPackage>>& ExtensionPackages();

// Reads the extension packages section from its count on (the section version is checked by the caller):
// empties the list, then reads every package record. When a package fails it shows "Error in loading
// extension packages." and returns false; the list is then empty.
bool ReadExtensionPackages(CStream& stream);
