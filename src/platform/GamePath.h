// Paths as games write them ('\' separated, drive letters, any letter case) made into Linux paths.
#pragma once

#include <string>
#include <string_view>

// '\' becomes '/'; a drive "X:\" (or "X:/") becomes the folder drive_x under the runner's data folder
// ($XDG_DATA_HOME/runner, else ~/.local/share/runner); then each component names the entry spelt exactly so
// when it exists, else the one that matches it ignoring ASCII letter case, else stays as written.
std::string NativePath(std::string_view gamePath);
// The runner's data folder, without a trailing '/'.
std::string RunnerDataFolder();
