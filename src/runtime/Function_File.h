// What game code reaches of the world outside the game: binary and text files, files and folders, file
// names, programs, the command line, the environment, the registry and INI files; and the secure mode read at
// start, under which nothing may be written outside the working folder and no program started.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RegistryStore;

// Registers the file, registry and INI functions.
void RegisterFileFunctions();

// Whether the preferences key of the authoring tool in `store` asks for secure mode: its "Warning" value set,
// and its "ParvaneRunning" value, when there is one, set too.
bool ReadSecureMode(const RegistryStore& store);

// How the game was started, as game code sees it: its own path (parameter 0) and the game arguments.
void SetGameCommandLine(std::string programPath, std::vector<std::string> arguments);
// The id of the loaded game, which names the game's registry key.
void SetRegistryGameId(int32_t gameId);

// A real as the text files write it: fixed notation with exactly 4 decimals, rounded to 10 significant
// digits, scientific as the general format beyond them ("3.5000", "1.23456789E10").
std::string FixedRealText(double x);
// A real in the general format of `precision` significant digits: no trailing zeros, scientific below 1e-4
// and from 10^precision on ("0.1", "1E15", "1.5E-5").
std::string GeneralRealText(double x, int precision);
// The number at the start of an INI value: "." or "," as the decimal mark, "-" anywhere flipping a sign, the
// scan stopping at any other character ("1,5" 1.5, "12abc" 12, " 3" 0, "1e+5" 1).
double ReadIniReal(std::string_view text);

// Whether a file name from game code names a folder: it holds "\" or "/", or starts with a drive ("C:"),
// which would lead out of the working folder as well. Secure mode writes only names without one.
bool NameHasPath(std::string_view name);
