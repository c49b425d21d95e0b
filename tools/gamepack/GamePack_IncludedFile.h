// Included-file records: a file the game carries and how it is exported and removed.
#pragma once

#include <vector>

#include "startup/DataNew_Class.h"
#include "base/Support_Stream.h"

namespace gamepack {

class ObjectReader;

using IncludedFileRecord = RIncludedFileRecord;

// The section body: the count, then every record.
void WriteIncludedFiles(CStream& stream, const std::vector<IncludedFileRecord>& files);
// The project's "includedFiles" list.
void ReadIncludedFiles(ObjectReader& project, std::vector<IncludedFileRecord>& files);

}  // namespace gamepack
