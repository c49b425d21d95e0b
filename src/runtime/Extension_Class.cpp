/*
 * Reads and writes extension package records through CSync in its load, save and size modes, and
 * turns loaded records into the runtime classes. A package record ends with a contents block: a
 * scrambled stream holding a seed, then one compressed block for each file that has contents. Read
 * loads the records but leaves the contents block open for WriteFiles. WriteFiles checks every
 * name with IsContainedName before anything is written under TempDir. Code files are never written
 * out; SplitCodeFile cuts them into "#define" sections, and each section becomes the body of the
 * function whose external name matches.
 */
#include "runtime/Extension_Class.h"

#include <filesystem>

#include "base/Support_File.h"
#include "base/Support_Stream.h"
#include "base/Support_Sync.h"

namespace {

// Bytes at or below space are dropped from both ends, compared as unsigned so that bytes above 127
// stay. The result views the same characters as `text`.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<uint8_t>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<uint8_t>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

std::string WithSlashes(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The contents block as the data holds it, from the byte after the seed on descrambled; the reader is at the
// first file's block.
std::unique_ptr<CStream> OpenContents(CStream& stream) {
  // The block comes back as its own stream, and the seed is its first Integer.
  std::unique_ptr<CStream> contents = stream.ReadBlock();
  const int32_t seed = contents->ReadInteger();
  // As in the game content, the byte right after the seed stays plain.
  contents->Descramble(seed, static_cast<int64_t>(contents->Position()) + 1, 0);
  return contents;
}

bool HasContents(const RExtensionFileRecord& file) { return file.kind != CExtensionFile::kNoContents; }

// Mirrors OpenContents: the seed fills bytes 0 to 3, byte 4 stays plain, and scrambling starts at
// 4 + 1 = 5, the same position OpenContents reaches after reading the seed.
std::vector<uint8_t> ContentsBlock(const RExtensionPackageRecord& package) {
  CStream block;
  block.WriteInteger(package.seed);
  for (const RExtensionFileRecord& file : package.files)
    if (HasContents(file)) block.WriteCompressedBlock(file.contents);
  block.Scramble(package.seed, static_cast<int64_t>(sizeof(int32_t)) + 1, 0);
  return block.TakeBytes();
}

// The contents block with every file's contents; sizing counts the block's length Integer.
void SyncContents(CSync& s, RExtensionPackageRecord& record) {
  if (!s.Active()) return;
  switch (s.Mode()) {
    case SyncMode::kLoad: {
      std::unique_ptr<CStream> contents = OpenContents(s.Stream());
      for (RExtensionFileRecord& file : record.files)
        if (HasContents(file)) file.contents = contents->ReadCompressedBlock()->TakeBytes();
      break;
    }
    case SyncMode::kSave: s.Stream().WriteBlock(ContentsBlock(record)); break;
    case SyncMode::kSize: s.Count(sizeof(int32_t)); break;
  }
}

// The package record up to its contents block, which `syncContents(s, record)` handles: the runner writes
// the files out of the block only after checking their names.
template <class SyncContents>
void SyncPackage(CSync& s, RExtensionPackageRecord& record, SyncContents syncContents) {
  SyncVersion(s, record.version, kExtensionVersion);
  Sync(s, record.name);
  Sync(s, record.folderName);
  SyncList(s, record.files, INT32_MAX, record.fileCount);
  syncContents(s, record);
}

}  // namespace

void Sync(CSync& s, RExtensionFunctionRecord& record) {
  SyncVersion(s, record.version, kExtensionVersion);
  Sync(s, record.name);
  Sync(s, record.externalName);
  Sync(s, record.callingConvention);
  Sync(s, record.id);
  Sync(s, record.argumentCount);
  Sync(s, record.argumentTypes);
  Sync(s, record.resultType);
}

void Sync(CSync& s, RExtensionConstantRecord& record) {
  SyncVersion(s, record.version, kExtensionVersion);
  Sync(s, record.name);
  Sync(s, record.value);
}

void Sync(CSync& s, RExtensionFileRecord& record) {
  SyncVersion(s, record.version, kExtensionVersion);
  Sync(s, record.fileName);
  Sync(s, record.kind);
  Sync(s, record.initFunction);
  Sync(s, record.finalFunction);
  SyncList(s, record.functions, INT32_MAX, record.functionCount);
  SyncList(s, record.constants);
}

void Sync(CSync& s, RExtensionPackageRecord& record) { SyncPackage(s, record, SyncContents); }

// For example, "a\..\b" becomes "a/../b" and is refused for its ".." part, and "C:x" is refused by
// the drive-letter test.
bool IsContainedName(std::string_view name) {
  const std::string path = WithSlashes(name);
  if (path.starts_with('/')) return false;
  if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return false;
  return true;
}

void CExtensionFunction::Assign(const RExtensionFunctionRecord& record) {
  name = record.name;
  externalName = record.externalName;
  callingConvention = record.callingConvention;
  id = record.id;
  argumentCount = record.argumentCount;
  argumentTypes = record.argumentTypes;
  // Any result type other than 1 (string) is stored as 2 (real).
  resultType = record.resultType == kStringType ? kStringType : kRealType;
}

void CExtensionFunction::Tidy() {
  name = Trimmed(name);
  externalName = Trimmed(externalName);
  if (externalName.empty()) externalName = name;
  // With 4 or fewer arguments, or -1, the stored types are kept.
  if (argumentCount > 4) argumentTypes.fill(kRealType);
}

void CExtensionFile::Assign(const RExtensionFileRecord& record) {
  fileName = record.fileName;
  kind = record.kind;
  // The names are matched with the trimmed function names.
  initFunction = Trimmed(record.initFunction);
  finalFunction = Trimmed(record.finalFunction);
  functions.clear();
  for (const RExtensionFunctionRecord& read : record.functions) {
    auto function = std::make_unique<CExtensionFunction>();
    function->Assign(read);
    function->Tidy();
    functions.push_back(std::move(function));
  }
  constants.clear();
  for (const RExtensionConstantRecord& constant : record.constants) constants.push_back({constant.name, constant.value});
}

void CExtensionFile::SplitCodeFile(std::string_view text) {
  // Earlier bodies are cleared first, so a function with no matching section ends up with empty
  // code.
  for (auto& function : functions) function->codeText.clear();
  // Lines end at carriage returns; line feeds are dropped and text after the last carriage return is no
  // line. Each "#define name" line starts the section of that name; lines before the first are ignored.
  struct Section {
    std::string name;
    std::string body;
    bool hasLine = false;
  };
  std::vector<Section> sections;
  std::string line;
  for (char c : text) {
    if (c == '\n') continue;
    if (c != '\r') {
      line += c;
      continue;
    }
    // substr(7) drops the seven characters of "#define", so "#define  Foo " opens a section named
    // "Foo".
    if (line.starts_with("#define")) {
      sections.push_back({std::string(Trimmed(std::string_view(line).substr(7))), {}, false});
    } else if (!sections.empty()) {
      Section& section = sections.back();
      // Lines of a section are joined with "\r\n", and no separator follows the last line.
      if (section.hasLine) section.body += "\r\n";
      section.body += line;
      section.hasLine = true;
    }
    line.clear();
  }
  // Sections are applied in order, so a later section with a repeated name replaces the earlier
  // one. Every function that shares an external name receives the same body.
  for (const Section& section : sections)
    for (auto& function : functions)
      if (function->externalName == section.name) function->codeText = section.body;
}

bool CExtensionPackage::Read(CStream& stream) {
  CSync s = CSync::Loader(stream);
  RExtensionPackageRecord record;
  std::unique_ptr<CStream> contents;
  // Replaces SyncContents and only opens the block, so the files' contents are read later by
  // WriteFiles rather than into the records.
  SyncPackage(s, record, [&contents](CSync& s, RExtensionPackageRecord&) {
    if (s.Active()) contents = OpenContents(s.Stream());
  });
  if (s.Failed()) return false;
  name = record.name;
  folderName = record.folderName;
  files.clear();
  for (const RExtensionFileRecord& read : record.files) {
    auto file = std::make_unique<CExtensionFile>();
    file->Assign(read);
    files.push_back(std::move(file));
  }
  return WriteFiles(*contents);
}

bool CExtensionPackage::WriteFiles(CStream& contents) {
  // Every name is checked before the folder is created or any file is written, so a refused name
  // leaves nothing on disk.
  if (TempDir().empty() || !IsContainedName(folderName)) return false;
  for (const auto& file : files)
    if (file->kind != CExtensionFile::kNoContents && !IsContainedName(file->fileName)) return false;
  const std::filesystem::path folder = std::filesystem::path(TempDir()) / WithSlashes(folderName);
  std::error_code error;
  // The error is ignored here; an unusable folder shows up when SaveToFile fails.
  std::filesystem::create_directories(folder, error);
  for (const auto& file : files) {
    if (file->kind == CExtensionFile::kNoContents) continue;
    // One block is read for every file with contents, code files included, which keeps the stream
    // aligned with the files in the order ContentsBlock wrote them.
    std::unique_ptr<CStream> block = contents.ReadCompressedBlock();
    if (file->kind == CExtensionFile::kLibrary || file->kind == CExtensionFile::kOtherFile) {
      if (!block->SaveToFile((folder / WithSlashes(file->fileName)).string())) return false;
    } else if (file->kind == CExtensionFile::kCodeFile) {
      const std::vector<uint8_t>& bytes = block->Bytes();
      file->SplitCodeFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
  }
  return true;
}
