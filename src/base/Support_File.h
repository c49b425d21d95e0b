// The game's temporary folder and the two process helpers of the file functions.
//
// The temporary folder exists from program start to program end and receives every file the runner has to
// put on disk (sounds played from files, included files, extension package files). Its name is
// "pv_ttt_" + a number below 100000 under $TMPDIR (else /tmp); it is made with mode 0700 by this process,
// so it is never one that already existed or that another running runner uses.
//
// Paths here are Linux paths ('/' separated).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A path as game code sees it: every '/' becomes a backslash, the separator the game's file-name functions
// split at.
std::string ToGamePath(std::string_view path);

// The full path of the temporary folder, without a trailing '/'. Empty before CreateTempDir.
const std::string& TempDir();

// Creates the temporary folder: under $TMPDIR (when set and not empty), else /tmp, else the current folder,
// the first that works. When none works, TempDir is the last name tried and the caller shows
// kTempDirFailedMessage and carries on. Returns whether a folder was made.
bool CreateTempDir();
inline constexpr const char* kTempDirFailedMessage =
    "Failed to create temp dir. This can cause serious problems with sounds, etc.";
// Same, with the candidate base folders given (tests).
bool CreateTempDirIn(const std::vector<std::string>& bases);
// Deletes the temporary folder and everything in it (program end).
void RemoveTempDir();

// Deletes a folder tree. Symbolic links are removed as links and never followed. Files are deleted only in
// TempDir or below it; elsewhere only empty sub-folders go. A folder that does not exist is left alone.
void DeleteFolderTree(const std::string& folder);

// TempDir + "/a" + N + suffix, N drawn from 0 to 99999 until no file of that name exists.
std::string UniqueTempFileName(std::string_view suffix);

// Opens a document, web address or program as the desktop does (xdg-open), window shown normally. A program
// file that can be executed is started directly with `parameters` (documents take none). Arguments never
// pass through a shell. An empty working folder means the current one. True when the start succeeded.
bool OpenWithShell(const std::string& file, std::string_view parameters, const std::string& workingFolder);

// Starts `program` with `arguments` (split as a command line: blanks separate, double quotes group, \"
// gives a quote) in `workingFolder` (empty: the current one). False when the process cannot be started.
// With `wait`, polls every 50 ms until the process has ended, letting pending window messages be handled
// between polls.
bool RunProgram(const std::string& program, std::string_view arguments, const std::string& workingFolder,
                bool wait);

// Splits a command-line argument text as RunProgram does.
std::vector<std::string> SplitCommandArguments(std::string_view text);

// Handles pending window messages while the runner waits for a program; set by the platform layer (the
// headless platform has no messages and leaves it empty).
void SetPendingMessageHandler(std::function<void()> handler);
