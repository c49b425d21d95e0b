/*
 * Keeps every device texture in a numbered slot that holds its record, a priority and a preload
 * flag. CreateTexture takes the lowest free slot and asks the device for a texture of the size
 * CheckTextureRequirements allows. UploadTexture then fills it from the top-left corner, and
 * TextureFromImage and TextureFromAlphaMap chain the two, freeing the slot when the upload fails.
 * Lookups by id go through SlotAt, so an id that is out of range or freed reads as absent. Before
 * a texture is dropped, the device is made to let go of it, and a listener installed at start-up
 * empties the table on each device event other than Reset.
 */
#include "graphics/Graphics_Texture.h"

#include <algorithm>
#include <vector>

#include "base/Graphics_Bitmap32.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_D3DX8.h"
#include "platform/Platform.h"
#include "resources/Resource_Textures.h"
#include "base/Support_Reset.h"

namespace {

// A slot is in use while record.exists is true; freeing replaces the whole slot, so its priority
// and preload flag go with it.
struct RTextureSlot {
  RTexture record;
  int32_t priority = 0;
  bool preloaded = false;
};

// Device textures must not stay bound or be drawn into once freed: the device lets go of them first.
void ReleaseFromDevice(const DeviceTexture* texture) {
  if (texture == nullptr) return;
  GraphicsDevice& device = Platform().Device();
  if (device.GetTexture() == texture) device.SetTexture(nullptr);
  if (device.GetRenderTarget() == texture) device.SetRenderTarget(nullptr);
}

struct RTextureTable {
  std::vector<RTextureSlot> slots;
  void Clear() {
    for (RTextureSlot& slot : slots) ReleaseFromDevice(slot.record.texture.get());
    slots.clear();
  }
};

RTextureTable& Table() {
  static CRunnerState<RTextureTable> table;
  return *table;
}

RTextureSlot* SlotAt(int32_t id) {
  std::vector<RTextureSlot>& slots = Table().slots;
  // An id past the end or of a freed slot gives nullptr just like a negative one; with three
  // slots, id 3 gives nullptr.
  if (id < 0 || static_cast<size_t>(id) >= slots.size() || !slots[id].record.exists) return nullptr;
  return &slots[id];
}

// The lowest free slot, or a new one at the end.
int32_t FreeSlot() {
  std::vector<RTextureSlot>& slots = Table().slots;
  // Freed slots stay in the vector, so the ids of other textures keep their meaning; only Clear
  // shrinks it.
  const auto free = std::find_if(slots.begin(), slots.end(), [](const RTextureSlot& s) { return !s.record.exists; });
  if (free != slots.end()) return static_cast<int32_t>(free - slots.begin());
  slots.emplace_back();
  return static_cast<int32_t>(slots.size() - 1);
}

// The pixels with a copy of the last column and row where the texture has room for them, w' x h'.
std::vector<uint32_t> WithBorder(std::span<const uint32_t> pixels, int32_t width, int32_t height, int32_t copyWidth,
                                 int32_t copyHeight) {
  std::vector<uint32_t> buffer;
  buffer.reserve(static_cast<size_t>(copyWidth) * copyHeight);
  for (int32_t y = 0; y < copyHeight; ++y) {
    // Rows past the image repeat its last row; with width 3, height 2 and copy size 4 x 3, row 2
    // repeats row 1, and each row gains a copy of its last pixel, giving 12 pixels.
    const auto row = pixels.subspan(static_cast<size_t>(std::min(y, height - 1)) * width, width);
    buffer.insert(buffer.end(), row.begin(), row.end());
    if (copyWidth > width) buffer.push_back(row.back());
  }
  return buffer;
}

// The table as resources see it.
class CTableForResources final : public ResourceTextures {
 public:
  int32_t FromImage(const CBitmap32& image) override { return TextureFromImage(image); }
  int32_t FromAlphaMap(int32_t width, int32_t height, std::span<const uint8_t> alpha) override {
    return TextureFromAlphaMap(width, height, alpha);
  }
  void Preload(int32_t id) override { PreloadTexture(id); }
  void Free(int32_t id) override { FreeTexture(id); }
};

// Installed before main runs: resources reach the table from their first texture on, and the table empties
// itself whenever the device is made or released.
const bool installed = [] {
  static CTableForResources forResources;
  InstallResourceTextures(forResources);
  AddDeviceListener([](DeviceEvent event) {
    // A reset keeps the table; every other device event empties it.
    if (event != DeviceEvent::Reset) ClearTextureTable();
  });
  return true;
}();

}  // namespace

int32_t CreateTexture(int32_t width, int32_t height, bool renderTarget) {
  if (!DeviceExists()) return -1;
  GraphicsDevice& device = Platform().Device();
  const std::optional<RTextureSize> size = CheckTextureRequirements(width, height, device.Caps());
  // No size means the device cannot hold a texture of this size, and no slot is taken.
  if (!size) return -1;
  const TextureUsage usage = renderTarget ? TextureUsage::RenderTarget : TextureUsage::Plain;
  std::unique_ptr<DeviceTexture> texture = device.CreateTexture(static_cast<uint32_t>(size->width),
                                                                static_cast<uint32_t>(size->height),
                                                                TextureFormat::A8R8G8B8, usage);
  if (texture == nullptr) return -1;
  const int32_t id = FreeSlot();
  RTextureSlot& slot = Table().slots[id];
  // Clears the priority and preload flag a reused slot may still carry.
  slot = RTextureSlot{};
  // The record keeps both the size asked for and the size the device made; UploadTexture checks
  // against the latter.
  slot.record = RTexture{std::move(texture), width, height, size->width, size->height, true};
  return id;
}

bool UploadTexture(int32_t id, std::span<const uint32_t> pixels, int32_t width, int32_t height) {
  const RTextureSlot* slot = SlotAt(id);
  if (slot == nullptr || width < 1 || height < 1) return false;
  const RTexture& t = slot->record;
  // The image must fit the device texture and supply exactly width x height pixels.
  if (width > t.textureWidth || height > t.textureHeight ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return false;
  // The extra column and row are written only where the texture has room: a 64-wide image in a
  // 64-wide texture gets no extra column.
  const int32_t copyWidth = std::min(width + 1, t.textureWidth);
  const int32_t copyHeight = std::min(height + 1, t.textureHeight);
  const RDeviceRect rect{0, 0, copyWidth, copyHeight};
  // No room for a border, so the pixels go up unchanged without a copy.
  if (copyWidth == width && copyHeight == height) return t.texture->Update(rect, pixels);
  return t.texture->Update(rect, WithBorder(pixels, width, height, copyWidth, copyHeight));
}

int32_t TextureFromImage(const CBitmap32& image) {
  if (!image.Exists()) return -1;
  const int32_t id = CreateTexture(image.Width(), image.Height(), false);
  if (id < 0) return -1;
  if (!UploadTexture(id, image.Pixels(), image.Width(), image.Height())) {
    // Frees the slot so that a failed upload leaves no half-made texture in use.
    FreeTexture(id);
    return -1;
  }
  return id;
}

int32_t TextureFromAlphaMap(int32_t width, int32_t height, std::span<const uint8_t> alpha) {
  if (width < 1 || height < 1 || alpha.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return -1;
  std::vector<uint32_t> pixels(alpha.size());
  std::transform(alpha.begin(), alpha.end(), pixels.begin(),
                 [](uint8_t a) { return static_cast<uint32_t>(a) << 24 | 0xFFFFFF; });
  return TextureFromImage(CBitmap32(width, height, std::move(pixels)));
}

void FreeTexture(int32_t id) {
  RTextureSlot* slot = SlotAt(id);
  if (slot == nullptr) return;
  // Unbinding must come before the slot reset, which destroys the device texture.
  ReleaseFromDevice(slot->record.texture.get());
  *slot = RTextureSlot{};
}

bool TextureExists(int32_t id) { return SlotAt(id) != nullptr; }

const RTexture* TextureAt(int32_t id) {
  const RTextureSlot* slot = SlotAt(id);
  return slot != nullptr ? &slot->record : nullptr;
}

void BindTexture(int32_t id) {
  const RTextureSlot* slot = SlotAt(id);
  // An id that does not exist binds no texture rather than leaving the old one bound.
  Platform().Device().SetTexture(slot != nullptr ? slot->record.texture.get() : nullptr);
}

void ClearTextureTable() { Table().Clear(); }

void SetTexturePriority(int32_t id, int32_t priority) {
  if (RTextureSlot* slot = SlotAt(id)) slot->priority = priority;
}

int32_t TexturePriority(int32_t id) {
  const RTextureSlot* slot = SlotAt(id);
  return slot != nullptr ? slot->priority : 0;
}

void PreloadTexture(int32_t id) {
  if (RTextureSlot* slot = SlotAt(id)) slot->preloaded = true;
}

bool TexturePreloaded(int32_t id) {
  const RTextureSlot* slot = SlotAt(id);
  return slot != nullptr && slot->preloaded;
}
