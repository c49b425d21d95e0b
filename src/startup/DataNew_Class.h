// CDataFile: a file the game carries in its game data, with how it is exported when the game starts and
// removed when it ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CStream;
class CSync;

constexpr int32_t kIncludedFileVersion = 620;

// The included-file record as the game data stores it, field by field in stream order. The contents are in
// the record only when the file has data and it was stored; a file with data that was not stored has empty
// contents.
struct RIncludedFileRecord {
  static constexpr int32_t kNoExport = 0;
  static constexpr int32_t kToTempFolder = 1;
  static constexpr int32_t kToWorkingFolder = 2;
  static constexpr int32_t kToExportFolder = 3;

  int32_t version = kIncludedFileVersion;
  std::string fileName;    // without folder; the key by which game functions find the file
  std::string sourcePath;  // where the file came from when the game was made (information only)
  bool hasData = false;
  int32_t size = 0;  // information only
  bool stored = false;
  std::vector<uint8_t> data;
  int32_t exportMode = kToWorkingFolder;
  std::string exportFolder;  // used by kToExportFolder
  bool overwrite = false;
  bool freeAfterExport = true;
  bool removeAtEnd = true;
};
void Sync(CSync& s, RIncludedFileRecord& record);

// An included file of the running game: its record, and its export and removal.
class CDataFile : public RIncludedFileRecord {
 public:
  // Writes the file where its export mode says (secure mode refuses names with a folder part, and the
  // export folder); without contents, or with mode 0, nothing is written. The contents are dropped
  // afterwards when free after export is set, whatever the result.
  bool Export();
  // Saves the contents to `path` (a Linux path) when there are contents and no file is there or overwrite is
  // set. A write error is a failure, never reported.
  bool WriteTo(const std::string& path) const;
  // Drops the contents from memory.
  void Discard();
  // Deletes the exported file when remove at end is set and this run's export wrote it: a file that was
  // there before and was not overwritten stays. The folders the export made for it go too, once empty.
  // Failures to delete are not reported.
  bool Remove() const;

 private:
  // Makes the export folder with its missing parents, noting those it made.
  void MakeExportFolder();

  bool exported_ = false;  // Export wrote the file where Remove looks for it
  std::vector<std::string> madeFolders_;  // the export folder and the parents Export made for it, deepest first
};
