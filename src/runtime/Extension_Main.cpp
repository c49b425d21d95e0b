#include "runtime/Extension_Main.h"

#include <algorithm>
#include <map>
#include <span>

#include "platform/Platform.h"
#include "resources/Resource_List.h"
#include "runtime/Instance_Class.h"
#include "base/Option_Main.h"
#include "script/Code_Constant.h"
#include "script/Code_Error.h"
#include "script/Code_Exec.h"
#include "script/Code_Function.h"
#include "script/Code_Main.h"
#include "script/Code_NameMap.h"
#include "script/Support_DLL.h"
#include "base/Support_File.h"
#include "base/Support_Reset.h"
#include "base/Support_Stream.h"
#include "base/Support_Sync.h"

namespace {

constexpr char kSecureMessage[] = "In secure mode you cannot use extension packages.";

// What a function number calls once prepared: an external function, or compiled code.
struct RPreparedFunction {
  const CExtensionFunction* function = nullptr;  // the first function with the number
  int external = -1;
  bool isCode = false;
  std::unique_ptr<CCode> code;
};

// The lookups made when the section is read, and the prepared calls. Keyed by number, so that a number of
// any size costs one entry.
struct ExtensionTables {
  NameMap<int> byName;
  std::map<int, RPreparedFunction> byNumber;
  // Files (counted over all packages in order) the last initialization passed: those are finalized.
  size_t initializedFiles = 0;
};

ExtensionTables& Tables() {
  static CRunnerState<ExtensionTables> tables;
  return *tables;
}

bool CallableNumber(int32_t number) { return number >= 0 && number <= kMaxExtensionNumber; }

template <class Visit>
void ForEachFunction(Visit visit) {
  for (const auto& package : ExtensionPackages())
    for (const auto& file : package->files)
      for (const auto& function : file->functions) visit(*package, *file, *function);
}

void IndexFunctions() {
  ExtensionTables& tables = Tables();
  tables = ExtensionTables{};
  ForEachFunction([&tables](const CExtensionPackage&, const CExtensionFile&, const CExtensionFunction& function) {
    if (!CallableNumber(function.id)) return;
    tables.byName.try_emplace(function.name, function.id);
    tables.byNumber.try_emplace(function.id).first->second.function = &function;
  });
}

// The package's first function with that number (files and functions in order), or null.
const CExtensionFunction* FirstInPackage(const CExtensionPackage& package, int number) {
  for (const auto& file : package.files)
    for (const auto& function : file->functions)
      if (function->id == number) return function.get();
  return nullptr;
}

RExternalSignature SignatureOf(const CExtensionFunction& function) {
  RExternalSignature signature;
  signature.stdcall = function.callingConvention != CExtensionFunction::kCdecl;
  signature.result = function.resultType == CExtensionFunction::kStringType ? ExternalType::String : ExternalType::Real;
  signature.argumentCount = function.argumentCount;
  for (int i = 0; i < kMaxExternalArguments; ++i)
    signature.arguments[i] =
        function.argumentTypes[i] == CExtensionFunction::kStringType ? ExternalType::String : ExternalType::Real;
  return signature;
}

// Prepares one function of a file; false after showing the compile error of a code function.
bool PrepareFunction(const CExtensionPackage& package, const CExtensionFile& file, CExtensionFunction& function) {
  auto found = Tables().byNumber.find(function.id);
  if (found == Tables().byNumber.end()) return true;  // a number nothing can call
  RPreparedFunction& prepared = found->second;
  if (file.kind == CExtensionFile::kLibrary) {
    // In secure mode no library is loaded at all: every call is refused anyway.
    if (LoadedGame().secureMode) return true;
    const std::string path = TempDir() + "/" + package.folderName + "/" + file.fileName;
    prepared.external = DefineExternal(path, function.externalName, SignatureOf(function));
    prepared.isCode = false;
  } else if (file.kind == CExtensionFile::kCodeFile) {
    prepared.code.reset();
    prepared.isCode = false;
    if (function.codeText.empty()) return true;
    auto code = std::make_unique<CCode>(function.codeText, false);
    function.codeText.clear();
    if (!code->Compile()) {
      ShowError("COMPILATION ERROR in extension package " + package.name + "\r" + RecordedCodeError(), true);
      ClearCodeErrorPending();
      return false;
    }
    prepared.code = std::move(code);
    prepared.isCode = true;
  }
  return true;
}

// Runs the function of `file` named `name` for a temporary instance; false after a fatal error.
bool RunFileFunction(const CExtensionFile& file, const std::string& name, const char* missing) {
  if (LoadedGame().secureMode) {
    ShowError(kSecureMessage, true);
    return false;
  }
  const CExtensionFunction* found = nullptr;
  for (const auto& function : file.functions)
    if (function->name == name) {
      found = function.get();
      break;
    }
  if (found == nullptr) {
    ShowError(missing + name, true);
    return false;
  }
  CInstance temporary(0, 0, 0, 0);
  RValue result;
  if (!CallExtension(found->id, &temporary, &temporary, result, nullptr, 0)) {
    ShowError(RecordedCodeError(), true);
    ClearCodeErrorPending();
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::unique_ptr<CExtensionPackage>>& ExtensionPackages() {
  static CRunnerState<std::vector<std::unique_ptr<CExtensionPackage>>> packages;
  return *packages;
}

bool ReadExtensionPackages(CStream& stream) {
  auto& packages = ExtensionPackages();
  packages.clear();
  IndexFunctions();
  const int32_t count = stream.ReadInteger();
  if (!CountFits(stream, count, MinBytes<RExtensionPackageRecord>())) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto package = std::make_unique<CExtensionPackage>();
    if (!package->Read(stream)) {
      packages.clear();
      IndexFunctions();
      Platform().Dialogs().ShowFailure("Error in loading extension packages.");
      return false;
    }
    packages.push_back(std::move(package));
  }
  IndexFunctions();
  return true;
}

int FindExtensionFunction(std::string_view name) {
  const NameMap<int>& byName = Tables().byName;
  auto found = byName.find(name);
  return found != byName.end() ? found->second : -1;
}

int ExtensionArgumentCount(int number) {
  int count = -100;
  for (const auto& package : ExtensionPackages()) {
    if (const CExtensionFunction* function = FirstInPackage(*package, number)) count = function->argumentCount;
    if (count >= 0) break;
  }
  return count;
}

bool PrepareExtensions() {
  // A rejected constant shows its message and the step goes on.
  for (const auto& package : ExtensionPackages())
    for (const auto& file : package->files)
      for (const CExtensionConstant& constant : file->constants) DefineConstant(constant.name, constant.value);
  for (const auto& package : ExtensionPackages())
    for (const auto& file : package->files)
      for (const auto& function : file->functions)
        if (!PrepareFunction(*package, *file, *function)) return false;
  return true;
}

bool CallExtension(int number, CVariableOwner* self, CVariableOwner* other, RValue& result, const RValue* args, int argc) {
  ExtensionTables& tables = Tables();
  auto found = tables.byNumber.find(number);
  if (found == tables.byNumber.end()) {
    SetRecordedCodeError("Unknown extension function number " + std::to_string(number) + ".");
    return false;
  }
  if (LoadedGame().secureMode) {
    SetRecordedCodeError(kSecureMessage);
    return false;
  }
  const RPreparedFunction& prepared = found->second;
  // A library function, or one of a code file whose section is missing: that has no code and gives 0 with
  // nothing run, as a function of a library that failed to load does.
  if (!prepared.isCode) {
    CallExternal(prepared.external, std::span<const RValue>(args, static_cast<size_t>(std::max(argc, 0))), result);
    return true;
  }
  bool ok;
  {
    CScriptArgumentScope arguments(args, argc);
    ok = EvaluateCode(self, other, *prepared.code, result);
  }
  if (!ok) SetRecordedCodeError("In extension function " + prepared.function->name + ":\r" + RecordedCodeError());
  return ok;
}

bool InitializeExtensions() {
  size_t& passed = Tables().initializedFiles;
  passed = 0;
  for (const auto& package : ExtensionPackages())
    for (const auto& file : package->files) {
      if (!file->initFunction.empty() &&
          !RunFileFunction(*file, file->initFunction, "Could not locate initialization function "))
        return false;
      ++passed;
    }
  return true;
}

bool FinalizeExtensions() {
  size_t remaining = std::exchange(Tables().initializedFiles, 0);
  for (const auto& package : ExtensionPackages())
    for (const auto& file : package->files) {
      if (remaining == 0) return true;
      --remaining;
      if (!file->finalFunction.empty() &&
          !RunFileFunction(*file, file->finalFunction, "Could not locate finalization function "))
        return false;
    }
  return true;
}
