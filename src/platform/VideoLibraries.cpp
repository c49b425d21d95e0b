#include "platform/VideoLibraries.h"

#include <dlfcn.h>

#include <array>
#include <memory>
#include <string>

namespace {

// The libraries by the names of the versions the reader was built against. They stay loaded until the
// program ends: the decoders' own threads and tables must not be unloaded under them.
std::array<void*, 5> OpenLibraries() {
  const std::string names[] = {
      "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
      "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
      "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR),
      "libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR),
      "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
  };
  std::array<void*, 5> handles{};
  for (size_t i = 0; i < handles.size(); ++i) handles[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
  return handles;
}

// The function of that name in the first library that has it.
void* Find(const std::array<void*, 5>& handles, const char* name) {
  for (void* handle : handles)
    if (void* function = handle != nullptr ? dlsym(handle, name) : nullptr) return function;
  return nullptr;
}

std::unique_ptr<RVideoLibraries> Load() {
  const std::array<void*, 5> handles = OpenLibraries();
  auto libraries = std::make_unique<RVideoLibraries>();
  bool complete = true;
#define RUNNER_VIDEO_FIND(name)                                                         \
  libraries->name = reinterpret_cast<decltype(&::name)>(Find(handles, #name));          \
  complete = complete && libraries->name != nullptr;
  RUNNER_VIDEO_FUNCTIONS(RUNNER_VIDEO_FIND)
#undef RUNNER_VIDEO_FIND
  if (!complete) return nullptr;
  return libraries;
}

}  // namespace

const RVideoLibraries* VideoLibraries() {
  static const std::unique_ptr<RVideoLibraries> loaded = Load();
  return loaded.get();
}
