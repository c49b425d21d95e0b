/*
 * Writes a background record through SaveRecord and reads the project's background slots, where
 * each slot's size comes from its image and the three flags are read as given.
 */
#include "GamePack_Background.h"

#include "GamePack_Json.h"
#include "base/Support_Sync.h"

namespace gamepack {

void WriteBackgroundRecord(CStream& stream, const BackgroundRecord& record) { SaveRecord(stream, record); }

void ReadBackgrounds(ObjectReader& project, std::vector<Slot<BackgroundRecord>>& backgrounds) {
  project.ReadSlots("backgrounds", backgrounds, [](ObjectReader& r, BackgroundRecord& background) {
    // Without an image, width and height keep the record's defaults; with one, they always match
    // the loaded image.
    background.image = r.ReadImage("image");
    if (background.image) {
      background.width = background.image->Width();
      background.height = background.image->Height();
    }
    r.Read("transparent", background.transparent);
    r.Read("smooth", background.smooth);
    r.Read("preload", background.preload);
  });
}

}  // namespace gamepack
