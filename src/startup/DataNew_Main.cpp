/*
 * Holds the list of files carried in the game data and serves it to the loader, to the start and
 * end steps, and to three script functions. ReadIncludedFiles fills the list from the game data,
 * and files are then found by exact name. ExportAtStart and RemoveAtEnd walk the list in order,
 * calling each file's Export or Remove. The script functions look a file up by name and then
 * export it, write it to a given path, or drop its contents.
 */
#include "startup/DataNew_Main.h"

#include "platform/GamePath.h"
#include "resources/Resource_List.h"
#include "base/Option_Main.h"
#include "script/Code_Error.h"
#include "script/Code_Function.h"
#include "base/Support_Reset.h"
#include "base/Support_Sync.h"

std::vector<CDataFile>& IncludedFiles() {
  static CRunnerState<std::vector<CDataFile>> files;
  return *files;
}

bool ReadIncludedFiles(CStream& stream) {
  std::vector<CDataFile>& files = IncludedFiles();
  files.clear();
  // Reading into a separate vector leaves the list empty, not half filled, when a record fails.
  std::vector<CDataFile> read;
  if (!LoadList(stream, read)) return false;
  files = std::move(read);
  return true;
}

int FindIncludedFile(std::string_view name) {
  const std::vector<CDataFile>& files = IncludedFiles();
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].fileName == name) return static_cast<int>(i);
  return -1;
}

void ExportAtStart() {
  for (CDataFile& file : IncludedFiles()) file.Export();
}

void RemoveAtEnd() {
  for (const CDataFile& file : IncludedFiles()) file.Remove();
}

namespace {

CDataFile* IncludedFileNamed(const RValue& name) {
  const int index = FindIncludedFile(StringArgument(name));
  // The pointer points into the vector and stays valid only while the list is not refilled.
  return index >= 0 ? &IncludedFiles()[index] : nullptr;
}

void ExportIncludeFile(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (CDataFile* file = IncludedFileNamed(args[0])) file->Export();
  else ShowRuntimeError("Trying to export non-existing file.");
}

void ExportIncludeFileLocation(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  CDataFile* file = IncludedFileNamed(args[0]);
  // WriteTo keeps the overwrite rule. It does not set exported_, so a file written to a chosen
  // location is never deleted by RemoveAtEnd.
  if (file == nullptr) ShowRuntimeError("Trying to export non-existing file.");
  else if (LoadedGame().secureMode)
    ShowRuntimeError("In secure mode you cannot export a file to a location.");
  else file->WriteTo(NativePath(StringArgument(args[1])));
}

void DiscardIncludeFile(CVariableOwner*, CVariableOwner*, int, RValue&, RValue* args) {
  if (CDataFile* file = IncludedFileNamed(args[0])) file->Discard();
  else ShowRuntimeError("Trying to discard non-existing file.");
}

constexpr FunctionDefinition kIncludedFileFunctions[] = {
    {"export_include_file", ExportIncludeFile, 1},
    {"export_include_file_location", ExportIncludeFileLocation, 2},
    {"discard_include_file", DiscardIncludeFile, 1},
};

}  // namespace

void RegisterIncludedFileFunctions() { RegisterFunctions(kIncludedFileFunctions); }
