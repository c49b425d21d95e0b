// Included-file records: a file the game carries and how it is exported and removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "startup/Support_Stream.h"

namespace gamepack {

class ObjectReader;

struct IncludedFileRecord {
  int32_t version = 620;
  std::string fileName;
  std::string sourcePath;
  bool hasData = false;
  int32_t size = 0;
  bool stored = false;
  std::vector<uint8_t> data;  // written when hasData and stored
  int32_t exportMode = 2;     // 0 none, 1 temporary folder, 2 working folder, 3 export folder
  std::string exportFolder;
  bool overwrite = false;
  bool freeAfterExport = true;
  bool removeAtEnd = true;
};

void WriteIncludedFileRecord(CStream& stream, const IncludedFileRecord& record);
// The section body: the count, then every record.
void WriteIncludedFiles(CStream& stream, const std::vector<IncludedFileRecord>& files);
// The project's "includedFiles" list.
void ReadIncludedFiles(ObjectReader& project, std::vector<IncludedFileRecord>& files);

}  // namespace gamepack
