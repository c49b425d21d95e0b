// The included-file list: the files the game carries, in game-data order.
#pragma once

#include <string_view>
#include <vector>

#include "startup/DataNew_Class.h"

std::vector<CDataFile>& IncludedFiles();

// Reads the included files section from its count on (the section version is checked by the caller):
// empties the list, then reads every record. False at the first record that fails; the list is then empty.
bool ReadIncludedFiles(CStream& stream);

// The position of the first included file named exactly `name` (case-sensitive), or -1.
int FindIncludedFile(std::string_view name);

// Exports every file in list order (the preparation step before the extension packages); export failures
// do not stop the game.
void ExportAtStart();
// Removes every exported file that is to be removed at the end, in list order.
void RemoveAtEnd();
// export_include_file, export_include_file_location and discard_include_file.
void RegisterIncludedFileFunctions();
