#include "resources/Library_Init.h"

#include "resources/Resource_List.h"

std::vector<std::string>& LibraryInitCode() {
  static std::vector<std::string> texts;
  return texts;
}

bool ReadLibraryInitCode(CStream& stream) {
  std::vector<std::string>& texts = LibraryInitCode();
  texts.clear();
  const int32_t count = stream.ReadInteger();
  if (!CountFits(stream, count, 4)) return false;
  std::vector<std::string> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) read.push_back(stream.ReadString());
  texts = std::move(read);
  return true;
}
