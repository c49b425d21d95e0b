#include "GamePack_Background.h"

#include "GamePack_Json.h"

namespace gamepack {

void WriteBackgroundRecord(CStream& stream, const BackgroundRecord& record) {
  stream.WriteInteger(record.version);
  stream.WriteInteger(record.width);
  stream.WriteInteger(record.height);
  stream.WriteBoolean(record.transparent);
  stream.WriteBoolean(record.smooth);
  stream.WriteBoolean(record.preload);
  stream.WriteBoolean(record.image.has_value());
  if (record.image) record.image->WriteTo(stream);
}

void ReadBackgrounds(ObjectReader& project, std::vector<Slot<BackgroundRecord>>& backgrounds) {
  project.ReadSlots("backgrounds", backgrounds, [](ObjectReader& r, BackgroundRecord& background) {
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
