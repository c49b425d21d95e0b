/*
 * Reads extension packages from the game data and unpacks their files into the temporary folder. A
 * package record holds its name, its folder and its file records, and each file record holds its
 * function and constant records; every record opens with version 700. After the records comes a
 * block. Its seed is read first and the rest is descrambled. It then holds one compressed block
 * for each file with contents, in file order. Libraries and other files are saved to disk, while
 * code files are split into per-function bodies. Each count is checked against the bytes left
 * before its loop runs.
 */
#include "startup/Extension_Class.h"

#include <filesystem>

#include "resources/Resource_List.h"
#include "startup/Support_File.h"
#include "startup/Support_Stream.h"

namespace {

constexpr int32_t kRecordVersion = 700;  // packages, files, functions and constants alike

// The smallest records, in bytes, for the count checks: every Integer, and 4 for every String's length.
constexpr size_t kMinFunctionBytes = (7 + CExtensionFunction::kArgumentTypeCount) * 4;
// A constant record has its version and two string lengths.
constexpr size_t kMinConstantBytes = 3 * 4;
// A file record has version, kind, the function count and the constant count, plus four string
// lengths.
constexpr size_t kMinFileBytes = 7 * 4;

// Every byte up to and including space is trimmed, control characters too. The cast keeps bytes of
// 128 and above from comparing as negative.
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

}  // namespace

// Examples: "a/../b", "C:x" and "\\x", which becomes "/x", are all refused, while "lib/x.dll" is
// accepted.
bool IsContainedName(std::string_view name) {
  const std::string path = WithSlashes(name);
  if (path.starts_with('/')) return false;
  if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
  // Each path component is checked on its own, so ".." is refused wherever it appears.
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return false;
  return true;
}

bool CExtensionFunction::Read(CStream& stream) {
  if (stream.ReadInteger() != kRecordVersion) return false;
  name = stream.ReadString();
  externalName = stream.ReadString();
  callingConvention = stream.ReadInteger();
  id = stream.ReadInteger();
  argumentCount = stream.ReadInteger();
  for (int32_t& type : argumentTypes) type = stream.ReadInteger();
  resultType = stream.ReadInteger();
  // Any stored type other than string is read as real.
  if (resultType != kStringType) resultType = kRealType;
  return true;
}

void CExtensionFunction::Tidy() {
  name = Trimmed(name);
  externalName = Trimmed(externalName);
  if (externalName.empty()) externalName = name;
  // Only the argument types are changed; argumentCount keeps its value.
  if (argumentCount > 4) argumentTypes.fill(kRealType);
}

bool CExtensionFile::Read(CStream& stream) {
  if (stream.ReadInteger() != kRecordVersion) return false;
  fileName = stream.ReadString();
  kind = stream.ReadInteger();
  initFunction = stream.ReadString();
  finalFunction = stream.ReadString();
  const int32_t functionCount = stream.ReadInteger();
  // The count is refused before the loop when the remaining data cannot hold that many smallest
  // records.
  if (!CountFits(stream, functionCount, kMinFunctionBytes)) return false;
  functions.clear();
  for (int32_t i = 0; i < functionCount; ++i) {
    auto function = std::make_unique<CExtensionFunction>();
    if (!function->Read(stream)) return false;
    functions.push_back(std::move(function));
  }
  const int32_t constantCount = stream.ReadInteger();
  if (!CountFits(stream, constantCount, kMinConstantBytes)) return false;
  constants.clear();
  for (int32_t i = 0; i < constantCount; ++i) {
    if (stream.ReadInteger() != kRecordVersion) return false;
    CExtensionConstant constant;
    constant.name = stream.ReadString();
    constant.value = stream.ReadString();
    constants.push_back(std::move(constant));
  }
  return true;
}

void CExtensionFile::SplitCodeFile(std::string_view text) {
  // Clearing first means a function with no matching section ends up with empty code.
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
    if (line.starts_with("#define")) {
      // The section name is whatever follows "#define", trimmed, so "#define  foo " gives "foo".
      sections.push_back({std::string(Trimmed(std::string_view(line).substr(7))), {}, false});
    } else if (!sections.empty()) {
      Section& section = sections.back();
      // Lines are joined with "\r\n" and no line break is added at the end: "#define
      // f\r\na\r\nb\r\n" gives f the body "a\r\nb".
      if (section.hasLine) section.body += "\r\n";
      section.body += line;
      section.hasLine = true;
    }
    line.clear();
  }
  // Every function with a matching external name gets the body. When a name has several sections,
  // the last one wins.
  for (const Section& section : sections)
    for (auto& function : functions)
      if (function->externalName == section.name) function->codeText = section.body;
}

bool CExtensionPackage::Read(CStream& stream) {
  if (stream.ReadInteger() != kRecordVersion) return false;
  name = stream.ReadString();
  folderName = stream.ReadString();
  const int32_t fileCount = stream.ReadInteger();
  if (!CountFits(stream, fileCount, kMinFileBytes)) return false;
  files.clear();
  for (int32_t i = 0; i < fileCount; ++i) {
    auto file = std::make_unique<CExtensionFile>();
    if (!file->Read(stream)) return false;
    // Names are trimmed here, before WriteFiles matches code sections against external names.
    for (auto& function : file->functions) function->Tidy();
    files.push_back(std::move(file));
  }
  std::unique_ptr<CStream> contents = stream.ReadBlock();
  const int32_t seed = contents->ReadInteger();
  // As in the game content, the byte right after the seed stays plain.
  contents->Descramble(seed, static_cast<int64_t>(contents->Position()) + 1, 0);
  return WriteFiles(*contents);
}

bool CExtensionPackage::WriteFiles(CStream& contents) {
  // The folder name and every file name with contents are checked before anything is created or
  // written.
  if (TempDir().empty() || !IsContainedName(folderName)) return false;
  for (const auto& file : files)
    if (file->kind != CExtensionFile::kNoContents && !IsContainedName(file->fileName)) return false;
  const std::filesystem::path folder = std::filesystem::path(TempDir()) / WithSlashes(folderName);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const auto& file : files) {
    // A file with no contents has no block, so skipping it keeps the blocks in step with the
    // files.
    if (file->kind == CExtensionFile::kNoContents) continue;
    // One block is read for each file with contents, even for a kind that is not saved, so that
    // the files after it stay aligned.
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
