// Extension package records: the package with its files, their functions and constants, and the
// scrambled contents block that carries the files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "startup/Support_Stream.h"

namespace gamepack {

class ObjectReader;

struct ExtensionFunctionRecord {
  int32_t version = 700;
  std::string name;
  std::string externalName;
  int32_t callingConvention = 11;  // 12 cdecl, anything else stdcall
  int32_t id = 0;
  int32_t argumentCount = -1;
  std::array<int32_t, 17> argumentTypes = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};  // 1 string, 2 real
  int32_t resultType = 2;
};

struct ExtensionConstantRecord {
  int32_t version = 700;
  std::string name;
  std::string value;
};

struct ExtensionFileRecord {
  int32_t version = 700;
  std::string fileName;
  int32_t kind = 4;  // 1 library, 2 code file, 3 no contents, 4 other file
  std::string initFunction;
  std::string finalFunction;
  std::optional<int32_t> functionCount;  // written instead of the number of functions when set
  std::vector<ExtensionFunctionRecord> functions;
  std::vector<ExtensionConstantRecord> constants;
  std::vector<uint8_t> contents;  // in the package's contents block unless the kind is 3
};

struct ExtensionPackageRecord {
  int32_t version = 700;
  std::string name;
  std::string folderName;
  std::optional<int32_t> fileCount;  // written instead of the number of files when set
  std::vector<ExtensionFileRecord> files;
  int32_t seed = 4471;  // of the contents block's scrambling
};

void WriteExtensionPackageRecord(CStream& stream, const ExtensionPackageRecord& record);
// The section body: the count, then every package.
void WriteExtensionPackages(CStream& stream, const std::vector<ExtensionPackageRecord>& packages);
// The project's "extensionPackages" list.
void ReadExtensionPackages(ObjectReader& project, std::vector<ExtensionPackageRecord>& packages);

}  // namespace gamepack
