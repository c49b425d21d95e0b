// The classes of an extension package as the game data holds them: the package with its folder and files,
// each file with the functions and constants it adds to the script language. Reading a package also writes
// its files into the temporary folder; defining the functions and constants, and calling them, is done when
// the game is prepared and run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStream;

class CExtensionFunction {
 public:
  static constexpr int32_t kCdecl = 12;  // any other calling convention means stdcall
  static constexpr int32_t kStringType = 1;
  static constexpr int32_t kRealType = 2;
  static constexpr size_t kArgumentTypeCount = 17;

  // Reads the function record; false for a wrong version. A result type other than string becomes real.
  bool Read(CStream& stream);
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

  // Reads the file record with its function and constant records; false for a wrong version in any of
  // them, or a count that the data left cannot hold.
  bool Read(CStream& stream);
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
