// CDataFile: a file the game carries in its game data, with how it is exported when the game starts and
// removed when it ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CStream;

class CDataFile {
 public:
  static constexpr int32_t kNoExport = 0;
  static constexpr int32_t kToTempFolder = 1;
  static constexpr int32_t kToWorkingFolder = 2;
  static constexpr int32_t kToExportFolder = 3;

  // Reads the included-file record; false for a wrong version. The contents are in the record only when
  // the file has data and it was stored; a file with data that was not stored has empty contents.
  bool Read(CStream& stream);

  // Writes the file where its export mode says (secure mode refuses names with a folder part, and the
  // export folder); without contents, or with mode 0, nothing is written. The contents are dropped
  // afterwards when free after export is set, whatever the result.
  bool Export();
  // Saves the contents to `path` (a Linux path) when there are contents and no file is there or overwrite is
  // set. A write error is a failure, never reported.
  bool WriteTo(const std::string& path) const;
  // Drops the contents from memory.
  void Discard();
  // Deletes the exported file when remove at end is set; failures to delete are not reported.
  bool Remove() const;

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
