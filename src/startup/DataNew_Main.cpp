#include "startup/DataNew_Main.h"

#include "resources/Resource_List.h"
#include "startup/Support_Stream.h"

namespace {
// Eleven Integers, counting every String's length and the contents block's absence.
constexpr size_t kMinRecordBytes = 11 * 4;
}

std::vector<CDataFile>& IncludedFiles() {
  static std::vector<CDataFile> files;
  return files;
}

bool ReadIncludedFiles(CStream& stream) {
  std::vector<CDataFile>& files = IncludedFiles();
  files.clear();
  const int32_t count = stream.ReadInteger();
  if (!CountFits(stream, count, kMinRecordBytes)) return false;
  std::vector<CDataFile> read(static_cast<size_t>(count));
  for (CDataFile& file : read)
    if (!file.Read(stream)) return false;
  files = std::move(read);
  return true;
}

int FindIncludedFile(std::string_view name) {
  const std::vector<CDataFile>& files = IncludedFiles();
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].fileName == name) return static_cast<int>(i);
  return -1;
}
