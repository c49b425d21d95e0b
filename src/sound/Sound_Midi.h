// MIDI sounds, played by a software synthesizer with the General MIDI sound font that comes with the system.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CMidiSynth {
 public:
  // nullptr when there is no sound font or the synthesizer cannot be made.
  static std::unique_ptr<CMidiSynth> Make(std::vector<uint8_t> midiFile);
  ~CMidiSynth();
  CMidiSynth(const CMidiSynth&) = delete;
  CMidiSynth& operator=(const CMidiSynth&) = delete;

  // Starts the file from its beginning, once or repeating; false when the file cannot be read.
  bool Play(bool loop);
  // Stops the file and silences every note at once.
  void Stop();
  // Until the end of the file; the notes still sounding then die away after it.
  bool IsPlaying() const;
  // While the synthesizer has anything to render.
  bool IsSounding() const;
  // A factor on the file's own tempo (2 plays twice as fast).
  void SetTempo(double factor);
  // Writes the next frames of the synthesizer's output (interleaved stereo at the output's rate).
  void Render(std::span<float> stereo);

 private:
  struct Fluid;
  explicit CMidiSynth(std::unique_ptr<Fluid> fluid, std::vector<uint8_t> midiFile);
  std::unique_ptr<Fluid> fluid_;
  std::vector<uint8_t> file_;
  double tempo_ = 1.0;
  bool loop_ = false;
};
