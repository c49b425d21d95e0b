// The classes of an extension package as the game data holds them: the package with its folder and files,
// each file with the functions and constants it adds to the script language. Reading a package also writes
// its files into the temporary folder; defining the functions and constants, and calling them, is done when
// the game is prepared and run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CStream;
class CSync;

constexpr int32_t kExtensionVersion = 700;  // packages, files, functions and constants alike
constexpr size_t kExtensionArgumentTypeCount = 17;

// The records of an extension package as the game data stores them. Each record starts with its version;
// loading fails for another version or a count the data left cannot hold.
struct RExtensionFunctionRecord {
  int32_t version = kExtensionVersion;
  std::string name;
  std::string externalName;
  int32_t callingConvention = 11;  // 12 cdecl, anything else stdcall
  int32_t id = 0;
  int32_t argumentCount = -1;
  std::array<int32_t, kExtensionArgumentTypeCount> argumentTypes = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};  // 1 string, 2 real
  int32_t resultType = 2;
};
void Sync(CSync& s, RExtensionFunctionRecord& record);

struct RExtensionConstantRecord {
  int32_t version = kExtensionVersion;
  std::string name;
  std::string value;
};
void Sync(CSync& s, RExtensionConstantRecord& record);

struct RExtensionFileRecord {
  int32_t version = kExtensionVersion;
  std::string fileName;
  int32_t kind = 4;  // 1 library, 2 code file, 3 no contents, 4 other file
  std::string initFunction;
  std::string finalFunction;
  std::optional<int32_t> functionCount;  // written instead of the number of functions when set
  std::vector<RExtensionFunctionRecord> functions;
  std::vector<RExtensionConstantRecord> constants;
  // Not part of this record: carried by the package's contents block unless the kind is 3.
  std::vector<uint8_t> contents;
};
void Sync(CSync& s, RExtensionFileRecord& record);

// The package: its properties and files, then the contents block (the seed, then a compressed block for
// every file that has contents, scrambled from one byte after the seed).
struct RExtensionPackageRecord {
  int32_t version = kExtensionVersion;
  std::string name;
  std::string folderName;
  std::optional<int32_t> fileCount;  // written instead of the number of files when set
  std::vector<RExtensionFileRecord> files;
  int32_t seed = 4471;  // of the contents block's scrambling
};
void Sync(CSync& s, RExtensionPackageRecord& record);

class CExtensionFunction {
 public:
  static constexpr int32_t kCdecl = 12;  // any other calling convention means stdcall
  static constexpr int32_t kStringType = 1;
  static constexpr int32_t kRealType = 2;
  static constexpr size_t kArgumentTypeCount = kExtensionArgumentTypeCount;

  // Takes the function record's fields; a result type other than string becomes real.
  void Assign(const RExtensionFunctionRecord& record);
  // Trims the names, takes the name as the external name when that is empty, and makes every argument
  // real when there are more than 4.
  void Tidy();

  std::string name;
  std::string externalName;
  int32_t callingConvention = 0;
  int32_t id = 0;  // the function id is 500000 + id
  int32_t argumentCount = -1;
  std::array<int32_t, kArgumentTypeCount> argumentTypes = MakeRealTypes();
  int32_t resultType = kRealType;
  std::string codeText;  // the body of a code-file function, until it is compiled

 private:
  static std::array<int32_t, kArgumentTypeCount> MakeRealTypes() {
    std::array<int32_t, kArgumentTypeCount> types;
    types.fill(kRealType);
    return types;
  }
};

struct CExtensionConstant {
  std::string name;
  std::string value;
};

class CExtensionFile {
 public:
  static constexpr int32_t kLibrary = 1;
  static constexpr int32_t kCodeFile = 2;
  static constexpr int32_t kNoContents = 3;
  static constexpr int32_t kOtherFile = 4;

  // Takes the file record's fields, its functions tidied.
  void Assign(const RExtensionFileRecord& record);
  // Gives every function whose external name names a "#define" section of `text` that section's body.
  void SplitCodeFile(std::string_view text);

  std::string fileName;
  int32_t kind = kOtherFile;
  std::string initFunction;
  std::string finalFunction;
  std::vector<std::unique_ptr<CExtensionFunction>> functions;
  std::vector<CExtensionConstant> constants;
};

class CExtensionPackage {
 public:
  // Reads the package record, then writes its files into TempDir()/folder: libraries and other files as
  // they are, code files split into the bodies of their functions. False for a wrong version in any record,
  // a count the data cannot hold, a folder or file name that would leave the temporary folder, or a file
  // that cannot be written.
  bool Read(CStream& stream);

  std::string name;
  std::string folderName;
  std::vector<std::unique_ptr<CExtensionFile>> files;

 private:
  bool WriteFiles(CStream& contents);
};

// Whether a folder or file name from the data stays inside the folder it is joined to: not absolute, no
// drive letter and no ".." part, with '\' read as '/' as the game's platform does.
bool IsContainedName(std::string_view name);
