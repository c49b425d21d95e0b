#include "startup/DataNew_Class.h"

#include <filesystem>
#include <fstream>

#include "platform/GamePath.h"
#include "base/Option_Main.h"
#include "script/Code_Error.h"
#include "base/Support_File.h"
#include "base/Support_Sync.h"

void Sync(CSync& s, RIncludedFileRecord& record) {
  SyncVersion(s, record.version, kIncludedFileVersion);
  Sync(s, record.fileName);
  Sync(s, record.sourcePath);
  Sync(s, record.hasData);
  Sync(s, record.size);
  Sync(s, record.stored);
  if (record.hasData && record.stored) {
    SyncCompressed(s, record.data);
  } else if (s.Loading()) {
    record.data.clear();
  }
  Sync(s, record.exportMode);
  Sync(s, record.exportFolder);
  Sync(s, record.overwrite);
  Sync(s, record.freeAfterExport);
  Sync(s, record.removeAtEnd);
}


namespace {

bool HasFolderPart(const std::string& name) { return name.find_first_of("\\/") != std::string::npos; }

// The temporary folder's path for the file: the name's last component inside the folder, so that no name
// (folders, "..", a drive, an absolute path) places it elsewhere; empty for a name that names no file there.
std::string TempFolderPath(const std::string& name) {
  const size_t cut = name.find_last_of("\\/:");
  const std::string leaf = cut == std::string::npos ? name : name.substr(cut + 1);
  if (leaf.empty() || leaf == "." || leaf == "..") return {};
  return NativePath(TempDir() + "/" + leaf);
}

// Where the file goes for its mode: the temporary folder, the working folder or the export folder.
std::string ExportPath(const CDataFile& file) {
  switch (file.exportMode) {
    case CDataFile::kToTempFolder: return TempFolderPath(file.fileName);
    case CDataFile::kToWorkingFolder: return NativePath(file.fileName);
    case CDataFile::kToExportFolder: return NativePath(file.exportFolder + "\\" + file.fileName);
    default: return {};
  }
}

}  // namespace

bool CDataFile::WriteTo(const std::string& path) const {
  if (!hasData || path.empty()) return false;
  std::error_code ec;
  if (!overwrite && std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return false;
  // A new file renamed over the old one: a failed write leaves what was there.
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) std::filesystem::remove(temporary, ec);
  return !ec;
}

bool CDataFile::Export() {
  if (!hasData) return false;
  if (exportMode == kNoExport) return true;
  if (LoadedGame().secureMode && HasFolderPart(fileName)) {
    // Refused before anything is decided about the contents, which therefore stay.
    ShowError("In secure mode you cannot export a data file to " + fileName, false);
    return false;
  }
  bool written = false;
  if (exportMode == kToExportFolder && LoadedGame().secureMode) {
    ShowError("In secure mode you cannot export a data file to an indicated directory.", false);
  } else if (exportMode >= kToTempFolder && exportMode <= kToExportFolder) {
    if (exportMode == kToExportFolder) MakeExportFolder();
    written = WriteTo(ExportPath(*this));
    exported_ = exported_ || written;
  }
  if (freeAfterExport) Discard();
  return written;
}

void CDataFile::Discard() {
  if (!hasData) return;
  hasData = false;
  data.clear();
  data.shrink_to_fit();
}

bool CDataFile::Remove() const {
  if (!removeAtEnd || !exported_) return true;
  if (LoadedGame().secureMode && (HasFolderPart(fileName) || exportMode == kToExportFolder)) return false;
  const std::string path = ExportPath(*this);
  if (path.empty()) return true;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  // Only an empty folder is removed: whatever else was put there stays.
  for (const std::string& folder : madeFolders_) std::filesystem::remove(folder, ec);
  return true;
}

void CDataFile::MakeExportFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::absolute(NativePath(exportFolder), ec);
  if (ec) return;
  std::vector<std::string> missing;
  for (fs::path at = folder; !at.empty() && !fs::exists(fs::symlink_status(at, ec)); at = at.parent_path()) {
    missing.push_back(at.string());
    if (at == at.parent_path()) break;
  }
  fs::create_directories(folder, ec);
  for (const std::string& made : missing)
    if (fs::is_directory(fs::symlink_status(made, ec))) madeFolders_.push_back(made);
}
