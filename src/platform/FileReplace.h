// Writing a whole file so that a crash, a full disk or a failed write never leaves it half written.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Writes `content` to a new file beside `path` and renames it over `path` once it is complete and on disk.
// On any failure the new file is removed and whatever was at `path` stays as it was. A file that exists keeps
// its permissions; a new one gets `newFileMode`.
bool ReplaceFileContent(const std::string& path, std::string_view content, mode_t newFileMode = 0644);

// The whole content of a regular file of at most `maxSize` bytes; false when it cannot be read or is larger.
bool ReadWholeFile(const std::string& path, std::string& content, size_t maxSize);
