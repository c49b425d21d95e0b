/*
 * Keeps the game's extension packages in one list shared by the runner and fills it from the
 * stream one package at a time, in stream order; a failed package leaves the list empty.
 */
#include "startup/Extension_Main.h"

#include "platform/Platform.h"
#include "resources/Resource_List.h"
#include "startup/Support_Reset.h"
#include "startup/Support_Stream.h"
#include "startup/Support_Sync.h"

std::vector<std::unique_ptr<CExtensionPackage>>& ExtensionPackages() {
  static CRunnerState<std::vector<std::unique_ptr<CExtensionPackage>>> packages;
  return *packages;
}

bool ReadExtensionPackages(CStream& stream) {
  auto& packages = ExtensionPackages();
  // Cleared before the count is checked, so every false return leaves an empty list.
  packages.clear();
  const int32_t count = stream.ReadInteger();
  // The count is checked against the bytes left, using the smallest possible package record,
  // before any package is made.
  if (!CountFits(stream, count, MinBytes<RExtensionPackageRecord>())) return false;
  for (int32_t i = 0; i < count; ++i) {
    auto package = std::make_unique<CExtensionPackage>();
    if (!package->Read(stream)) {
      packages.clear();
      Platform().Dialogs().ShowMessage("Error in loading extension packages.");
      return false;
    }
    packages.push_back(std::move(package));
  }
  return true;
}
