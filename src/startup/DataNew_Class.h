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
