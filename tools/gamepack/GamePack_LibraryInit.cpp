/*
 * Writes the library init texts as a list and reads them from the project's "libraryInitCode"
 * array of strings, appending to texts in order.
 */
#include "GamePack_LibraryInit.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

void WriteLibraryInitCode(CStream& stream, const std::vector<std::string>& texts) { SaveList(stream, texts); }

void ReadLibraryInitCode(ObjectReader& project, std::vector<std::string>& texts) {
  // Find marks the key as asked, so the project's Finish accepts it.
  const nlohmann::json* list = project.Find("libraryInitCode");
  if (!list) return;
  if (!list->is_array()) throw GamePackError(project.Where("libraryInitCode") + " must be a list");
  for (size_t i = 0; i < list->size(); ++i)
    texts.push_back(ObjectReader::Text((*list)[i], project.Where("libraryInitCode") + "[" + std::to_string(i) + "]"));
}

}  // namespace gamepack
