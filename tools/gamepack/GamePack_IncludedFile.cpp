/*
 * Writes included-file records as a list and reads them from the project, where a "file" path
 * fills the data and derived fields that the explicit keys after it may override.
 */
#include "GamePack_IncludedFile.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

void WriteIncludedFiles(CStream& stream, const std::vector<IncludedFileRecord>& files) { SaveList(stream, files); }

void ReadIncludedFiles(ObjectReader& project, std::vector<IncludedFileRecord>& files) {
  project.ReadList("includedFiles", files, [](ObjectReader& r, IncludedFileRecord& file) {
    std::string source;
    r.Read("file", source);
    // For a path "data/a.txt" of 12 bytes this sets size 12, fileName "a.txt" and sourcePath
    // "data/a.txt", and marks the data as held and stored.
    if (!source.empty()) {
      file.data = ReadWholeFile(r.Folder() / source);
      file.hasData = file.stored = true;
      file.size = static_cast<int32_t>(file.data.size());
      file.fileName = std::filesystem::path(source).filename().string();
      file.sourcePath = source;
    }
    r.Read("fileName", file.fileName);
    r.Read("sourcePath", file.sourcePath);
    r.Read("hasData", file.hasData);
    r.Read("size", file.size);
    r.Read("stored", file.stored);
    r.Read("exportMode", file.exportMode);
    r.Read("exportFolder", file.exportFolder);
    r.Read("overwrite", file.overwrite);
    r.Read("freeAfterExport", file.freeAfterExport);
    r.Read("removeAtEnd", file.removeAtEnd);
  });
}

}  // namespace gamepack
