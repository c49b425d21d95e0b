#include "graphics/Graphics_Surface.h"

#include <algorithm>
#include <vector>

#include "base/Graphics_Bitmap32.h"
#include "base/Support_Color.h"
#include "base/Support_Reset.h"
#include "graphics/Graphics_D3D.h"
#include "graphics/Graphics_Texture.h"
#include "platform/PictureFile.h"
#include "platform/Platform.h"

namespace {

// What the back buffer was drawn with when a surface took its place, given back when the target is reset.
struct RBackBufferState {
  RViewport viewport;
  RMatrix view = kIdentityMatrix, projection = kIdentityMatrix;
};

struct RSurfaceTable {
  std::vector<RSurface> slots;
  int32_t target = -1;
  std::optional<RBackBufferState> saved;  // set while a surface is the target
  void Clear() {
    target = -1;
    saved.reset();
    for (const RSurface& surface : slots)
      if (surface.exists) FreeTexture(surface.texture);
    slots.clear();
  }
};

RSurfaceTable& Table() {
  static CRunnerState<RSurfaceTable> table;
  return *table;
}

RSurface* Slot(int32_t id) {
  std::vector<RSurface>& slots = Table().slots;
  if (id < 0 || static_cast<size_t>(id) >= slots.size() || !slots[id].exists) return nullptr;
  return &slots[id];
}

DeviceTexture* DeviceTextureOf(const RSurface& surface) {
  const RTexture* texture = TextureAt(surface.texture);
  return texture != nullptr ? texture->texture.get() : nullptr;
}

GraphicsDevice& Device() { return Platform().Device(); }

// The device frees surfaces with every reset (their textures would not survive one on every device) and
// the texture table empties itself when the device is made or released, so surfaces go with all three. A
// reset keeps the device's camera: the back buffer's own is given back, not the lost surface's.
const bool installed = [] {
  AddDeviceListener([](DeviceEvent event) {
    if (event == DeviceEvent::Reset) ResetSurfaceTarget();
    ClearSurfaces();
  });
  return true;
}();

// A rectangle clamped to a width x height image: x and y at least 0, the sides cut to fit; nothing when empty.
std::optional<RDeviceRect> ClampedRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t imageWidth,
                                       int32_t imageHeight) {
  const int64_t left = std::max(x, 0), top = std::max(y, 0);
  const int64_t w = std::min<int64_t>(width, imageWidth - left), h = std::min<int64_t>(height, imageHeight - top);
  if (w <= 0 || h <= 0) return std::nullopt;
  return RDeviceRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
                     static_cast<int32_t>(top + h)};
}

}  // namespace

int32_t CreateSurface(int32_t width, int32_t height) {
  const int32_t texture = CreateTexture(width, height, true);
  if (texture < 0) return -1;
  std::vector<RSurface>& slots = Table().slots;
  auto free = std::find_if(slots.begin(), slots.end(), [](const RSurface& s) { return !s.exists; });
  if (free == slots.end()) free = slots.emplace(slots.end());
  *free = RSurface{texture, width, height, true};
  return static_cast<int32_t>(free - slots.begin());
}

void FreeSurface(int32_t id) {
  RSurface* surface = Slot(id);
  if (surface == nullptr) return;
  if (Table().target == id) ResetSurfaceTarget();
  FreeTexture(surface->texture);
  *surface = RSurface{};
}

bool SurfaceExists(int32_t id) { return Slot(id) != nullptr; }
const RSurface* SurfaceAt(int32_t id) { return Slot(id); }
void ClearSurfaces() { Table().Clear(); }
int32_t SurfaceTarget() { return Table().target; }

bool SetSurfaceTarget(int32_t id) {
  RSurfaceTable& table = Table();
  const RSurface* surface = Slot(id);
  if (!DeviceExists() || surface == nullptr) return false;
  if (table.target == id) return true;
  DeviceTexture* texture = DeviceTextureOf(*surface);
  if (texture == nullptr) return false;
  GraphicsDevice& device = Device();
  // Switching between surfaces keeps the back buffer's state saved when it was first left.
  const RBackBufferState backBuffer = table.saved.value_or(RBackBufferState{
      device.GetViewport(), device.GetTransform(TransformState::View),
      device.GetTransform(TransformState::Projection)});
  if (!device.SetRenderTarget(texture)) return false;
  table.saved = backBuffer;
  table.target = id;
  SetViewport(0, 0, surface->width, surface->height);
  SetViewAndProjection(0, 0, surface->width, surface->height, 0);
  return true;
}

bool ResetSurfaceTarget() {
  RSurfaceTable& table = Table();
  if (!DeviceExists() || !table.saved) return false;
  GraphicsDevice& device = Device();
  if (!device.SetRenderTarget(nullptr)) return false;
  device.SetViewport(table.saved->viewport);
  device.SetTransform(TransformState::View, table.saved->view);
  device.SetTransform(TransformState::Projection, table.saved->projection);
  table.saved.reset();
  table.target = -1;
  return true;
}

std::optional<CBitmap32> ReadSurface(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
  const RSurface* surface = Slot(id);
  if (surface == nullptr) return std::nullopt;
  const std::optional<RDeviceRect> rect = ClampedRect(x, y, width, height, surface->width, surface->height);
  DeviceTexture* texture = DeviceTextureOf(*surface);
  if (!rect || texture == nullptr) return std::nullopt;
  std::vector<uint32_t> pixels(static_cast<size_t>(rect->Width()) * static_cast<size_t>(rect->Height()));
  if (!Device().ReadPixels(texture, *rect, pixels)) return std::nullopt;
  return CBitmap32(rect->Width(), rect->Height(), std::move(pixels));
}

int32_t SurfacePixel(int32_t id, int32_t x, int32_t y) {
  const std::optional<CBitmap32> pixel = ReadSurface(id, x, y, 1, 1);
  return pixel ? GameColor(pixel->Pixel(0, 0)) : 0;
}

bool SaveSurface(int32_t id, const std::string& path, int32_t x, int32_t y, int32_t width, int32_t height) {
  const std::optional<CBitmap32> image = ReadSurface(id, x, y, width, height);
  return image && WriteBitmapFile(path, *image);
}

bool CopySurfacePart(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t xs, int32_t ys, int32_t ws,
                     int32_t hs) {
  const RSurface* to = Slot(destination);
  const RSurface* from = Slot(source);
  if (to == nullptr || from == nullptr) return false;
  // In 64 bits: absurd positions and sizes from game code must not wrap while they are clipped.
  int64_t dx = x, dy = y, sx = xs, sy = ys, w = ws, h = hs;
  const auto clipStart = [](int64_t& start, int64_t& other, int64_t& size) {
    if (start >= 0) return;
    other -= start;
    size += start;
    start = 0;
  };
  clipStart(sx, dx, w);
  clipStart(sy, dy, h);
  w = std::min(w, from->width - sx);
  h = std::min(h, from->height - sy);
  clipStart(dx, sx, w);
  clipStart(dy, sy, h);
  w = std::min(w, to->width - dx);
  h = std::min(h, to->height - dy);
  DeviceTexture* fromTexture = DeviceTextureOf(*from);
  DeviceTexture* toTexture = DeviceTextureOf(*to);
  if (w <= 0 || h <= 0 || fromTexture == nullptr || toTexture == nullptr) return false;
  const RDeviceRect rect{static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(sx + w),
                         static_cast<int32_t>(sy + h)};
  return Device().CopyRects(fromTexture, rect, *toTexture, static_cast<int32_t>(dx), static_cast<int32_t>(dy));
}
