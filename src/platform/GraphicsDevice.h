// The rendering device as the runtime sees it: scenes, presenting the back buffer, and the window caption.
// The null device draws nothing and keeps only the caption, so that everything the game can observe about
// drawing (the order of draw events, the sorted instance list, view_current) happens exactly as with real
// rendering.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  virtual void BeginScene() = 0;
  // Ends the scene and shows the back buffer.
  virtual void EndSceneAndPresent() = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  virtual const std::string& Caption() const = 0;
};

GraphicsDevice& CurrentDevice();
void SetDevice(std::unique_ptr<GraphicsDevice> device);
std::unique_ptr<GraphicsDevice> MakeNullDevice();
