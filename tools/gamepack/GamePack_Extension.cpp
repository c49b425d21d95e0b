#include "GamePack_Extension.h"

#include "GamePack_Json.h"

#include <algorithm>
#include <climits>

namespace gamepack {

namespace {

void WriteFunction(CStream& stream, const ExtensionFunctionRecord& function) {
  stream.WriteInteger(function.version);
  stream.WriteString(function.name);
  stream.WriteString(function.externalName);
  stream.WriteInteger(function.callingConvention);
  stream.WriteInteger(function.id);
  stream.WriteInteger(function.argumentCount);
  for (int32_t type : function.argumentTypes) stream.WriteInteger(type);
  stream.WriteInteger(function.resultType);
}

void WriteFile(CStream& stream, const ExtensionFileRecord& file) {
  stream.WriteInteger(file.version);
  stream.WriteString(file.fileName);
  stream.WriteInteger(file.kind);
  stream.WriteString(file.initFunction);
  stream.WriteString(file.finalFunction);
  stream.WriteInteger(file.functionCount.value_or(static_cast<int32_t>(file.functions.size())));
  for (const ExtensionFunctionRecord& function : file.functions) WriteFunction(stream, function);
  stream.WriteInteger(static_cast<int32_t>(file.constants.size()));
  for (const ExtensionConstantRecord& constant : file.constants) {
    stream.WriteInteger(constant.version);
    stream.WriteString(constant.name);
    stream.WriteString(constant.value);
  }
}

// The seed, then a compressed block per file that has contents, scrambled from one byte after the seed.
std::vector<uint8_t> ContentsBlock(const ExtensionPackageRecord& package) {
  CStream block;
  block.WriteInteger(package.seed);
  for (const ExtensionFileRecord& file : package.files)
    if (file.kind != 3) block.WriteCompressedBlock(file.contents);
  block.Scramble(package.seed, 5, 0);
  return block.TakeBytes();
}

}  // namespace

void WriteExtensionPackageRecord(CStream& stream, const ExtensionPackageRecord& record) {
  stream.WriteInteger(record.version);
  stream.WriteString(record.name);
  stream.WriteString(record.folderName);
  stream.WriteInteger(record.fileCount.value_or(static_cast<int32_t>(record.files.size())));
  for (const ExtensionFileRecord& file : record.files) WriteFile(stream, file);
  stream.WriteBlock(ContentsBlock(record));
}

void WriteExtensionPackages(CStream& stream, const std::vector<ExtensionPackageRecord>& packages) {
  stream.WriteInteger(static_cast<int32_t>(packages.size()));
  for (const ExtensionPackageRecord& package : packages) WriteExtensionPackageRecord(stream, package);
}

void ReadExtensionPackages(ObjectReader& project, std::vector<ExtensionPackageRecord>& packages) {
  int32_t nextId = 0;  // functions without an id are numbered in project order
  project.ReadList("extensionPackages", packages, [&](ObjectReader& r, ExtensionPackageRecord& package) {
    r.Read("name", package.name);
    package.folderName = package.name;
    r.Read("folder", package.folderName);
    r.Read("seed", package.seed);
    r.ReadList("files", package.files, [&](ObjectReader& f, ExtensionFileRecord& file) {
      std::string source;
      f.Read("file", source);
      if (!source.empty()) {
        file.contents = ReadWholeFile(f.Folder() / source);
        file.fileName = std::filesystem::path(source).filename().string();
      }
      std::string text;
      f.Read("text", text);
      if (!text.empty()) file.contents.assign(text.begin(), text.end());
      f.Read("fileName", file.fileName);
      f.Read("kind", file.kind);
      f.Read("init", file.initFunction);
      f.Read("final", file.finalFunction);
      f.ReadList("functions", file.functions, [&](ObjectReader& g, ExtensionFunctionRecord& function) {
        function.id = nextId;
        g.Read("name", function.name);
        g.Read("externalName", function.externalName);
        g.Read("callingConvention", function.callingConvention);
        g.Read("id", function.id);
        g.Read("argumentCount", function.argumentCount);
        g.Read("resultType", function.resultType);
        if (const nlohmann::json* types = g.Find("argumentTypes")) {
          if (!types->is_array() || types->size() > function.argumentTypes.size())
            throw GamePackError(g.Where("argumentTypes") + " must be a list of at most 17 types");
          for (size_t i = 0; i < types->size(); ++i)
            function.argumentTypes[i] = ObjectReader::Integer((*types)[i], g.Where("argumentTypes"));
        }
        if (function.id < INT32_MAX) nextId = std::max(nextId, function.id + 1);
      });
      f.ReadList("constants", file.constants, [](ObjectReader& c, ExtensionConstantRecord& constant) {
        c.Read("name", constant.name);
        c.Read("value", constant.value);
      });
    });
  });
}

}  // namespace gamepack
