/*
 * Writes extension packages as a list through SaveList and reads them from the project. Each
 * package holds files, and each file holds functions and constants, all read as nested lists.
 * Function ids missing from the project are taken from a counter shared across all packages and
 * files.
 */
#include "GamePack_Extension.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

#include <algorithm>
#include <climits>

namespace gamepack {

void WriteExtensionPackages(CStream& stream, const std::vector<ExtensionPackageRecord>& packages) {
  SaveList(stream, packages);
}

void ReadExtensionPackages(ObjectReader& project, std::vector<ExtensionPackageRecord>& packages) {
  // Shared by every package and file, so numbering continues across them; e.g. functions with no
  // id, then id 10, then no id get 0, 10 and 11.
  int32_t nextId = 0;  // functions without an id are numbered in project order
  project.ReadList("extensionPackages", packages, [&](ObjectReader& r, ExtensionPackageRecord& package) {
    r.Read("name", package.name);
    package.folderName = package.name;
    r.Read("folder", package.folderName);
    r.Read("seed", package.seed);
    r.ReadList("files", package.files, [&](ObjectReader& f, ExtensionFileRecord& file) {
      std::string source;
      f.Read("file", source);
      // Contents come from "file" first; a non-empty "text" then replaces them, and an explicit
      // "fileName" overrides the name taken from the path's last component.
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
          // The list may be shorter than the record's argumentTypes capacity; the remaining
          // entries keep their defaults.
          if (!types->is_array() || types->size() > function.argumentTypes.size())
            throw GamePackError(g.Where("argumentTypes") + " must be a list of at most 17 types");
          for (size_t i = 0; i < types->size(); ++i)
            function.argumentTypes[i] = ObjectReader::Integer((*types)[i], g.Where("argumentTypes"));
        }
        // Skipped at INT32_MAX so the increment cannot overflow.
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
