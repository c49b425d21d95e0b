// The library initialization code: code texts run once when the game starts.
#pragma once

#include <string>
#include <vector>

#include "base/Support_Stream.h"

namespace gamepack {

class ObjectReader;

// The section body: the count, then every text.
void WriteLibraryInitCode(CStream& stream, const std::vector<std::string>& texts);
// The project's "libraryInitCode" list of code texts.
void ReadLibraryInitCode(ObjectReader& project, std::vector<std::string>& texts);

}  // namespace gamepack
