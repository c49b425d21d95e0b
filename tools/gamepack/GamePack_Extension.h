// Extension package records: the package with its files, their functions and constants, and the
// scrambled contents block that carries the files.
#pragma once

#include <vector>

#include "runtime/Extension_Class.h"
#include "base/Support_Stream.h"

namespace gamepack {

class ObjectReader;

using ExtensionFunctionRecord = RExtensionFunctionRecord;
using ExtensionConstantRecord = RExtensionConstantRecord;
using ExtensionFileRecord = RExtensionFileRecord;
using ExtensionPackageRecord = RExtensionPackageRecord;

// The section body: the count, then every package.
void WriteExtensionPackages(CStream& stream, const std::vector<ExtensionPackageRecord>& packages);
// The project's "extensionPackages" list.
void ReadExtensionPackages(ObjectReader& project, std::vector<ExtensionPackageRecord>& packages);

}  // namespace gamepack
