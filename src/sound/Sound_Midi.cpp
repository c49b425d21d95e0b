/*
 * Plays an in-memory MIDI file through FluidSynth with one fixed General MIDI sound font. Make
 * builds the settings and the synthesizer and loads the font; each Play then builds a fresh player
 * from the stored file bytes. Render pulls frames from the synthesizer, and because timing is
 * sample-based, rendering is also what moves the player forward. Stop drops the player and resets
 * the synthesizer, and the tempo factor is kept so that every new player starts with it.
 */
#include "sound/Sound_Midi.h"

#include <fluidsynth.h>

#include "platform/AudioOutput.h"

namespace {

// Make returns nullptr when this file cannot be loaded.
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The synthesizer's messages would reach standard error, which belongs to the game's own messages.
void SilenceSynthLog() {
  // The static initializer runs once per process, so later calls cost nothing.
  static const bool silenced = [] {
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, nullptr, nullptr);
    return true;
  }();
  (void)silenced;
}

}  // namespace

struct CMidiSynth::Fluid {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;

  // Teardown runs in reverse order of creation: the player before the synthesizer it drives, and
  // the synthesizer before its settings.
  ~Fluid() {
    DropPlayer();
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }

  // Can be called any number of times; after the first call the null player makes it return at
  // once.
  void DropPlayer() {
    if (player == nullptr) return;
    fluid_player_stop(player);
    delete_fluid_player(player);
    player = nullptr;
  }
};

CMidiSynth::CMidiSynth(std::unique_ptr<Fluid> fluid, std::vector<uint8_t> midiFile)
    : fluid_(std::move(fluid)), file_(std::move(midiFile)) {}

CMidiSynth::~CMidiSynth() = default;

// Each early return drops the half-built Fluid, whose destructor frees whatever was already
// created.
std::unique_ptr<CMidiSynth> CMidiSynth::Make(std::vector<uint8_t> midiFile) {
  SilenceSynthLog();
  auto fluid = std::make_unique<Fluid>();
  fluid->settings = new_fluid_settings();
  if (fluid->settings == nullptr) return nullptr;
  fluid_settings_setnum(fluid->settings, "synth.sample-rate", AudioOutput::kSampleRate);
  // The file is timed by the frames rendered, not by the system clock, so that it follows the output.
  fluid_settings_setstr(fluid->settings, "player.timing-source", "sample");
  fluid_settings_setint(fluid->settings, "synth.reverb.active", 0);
  fluid_settings_setint(fluid->settings, "synth.chorus.active", 0);
  fluid_settings_setint(fluid->settings, "synth.cpu-cores", 1);
  fluid->synth = new_fluid_synth(fluid->settings);
  if (fluid->synth == nullptr || fluid_synth_sfload(fluid->synth, kSoundFont, 1) == FLUID_FAILED) return nullptr;
  return std::unique_ptr<CMidiSynth>(new CMidiSynth(std::move(fluid), std::move(midiFile)));
}

// Stop comes first so that an earlier player is deleted and its held notes are cut before the file
// restarts.
bool CMidiSynth::Play(bool loop) {
  Stop();
  fluid_->player = new_fluid_player(fluid_->synth);
  if (fluid_->player == nullptr) return false;
  if (fluid_player_add_mem(fluid_->player, file_.data(), file_.size()) != FLUID_OK) {
    fluid_->DropPlayer();
    return false;
  }
  loop_ = loop;
  // A loop count of -1 repeats forever; 1 plays once.
  fluid_player_set_loop(fluid_->player, loop ? -1 : 1);
  // A new player starts at the file's own tempo, so the stored factor is applied again here.
  fluid_player_set_tempo(fluid_->player, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
  return fluid_player_play(fluid_->player) == FLUID_OK;
}

void CMidiSynth::Stop() {
  fluid_->DropPlayer();
  fluid_synth_system_reset(fluid_->synth);
}

bool CMidiSynth::IsSounding() const {
  return fluid_->player != nullptr && fluid_player_get_status(fluid_->player) == FLUID_PLAYER_PLAYING;
}

bool CMidiSynth::IsPlaying() const {
  // Nothing sounding, or a looping file, which has no end, gives the plain IsSounding answer.
  if (!IsSounding() || loop_) return IsSounding();
  // The player reads the file when it first renders; until then it has no length.
  const int total = fluid_player_get_total_ticks(fluid_->player);
  return total == 0 || fluid_player_get_current_tick(fluid_->player) < total;
}

void CMidiSynth::SetTempo(double factor) {
  tempo_ = factor;
  if (fluid_->player != nullptr) fluid_player_set_tempo(fluid_->player, FLUID_PLAYER_TEMPO_INTERNAL, factor);
}

// Frames are pairs of floats, so 512 floats give 256 frames. Left samples go to offset 0 and right
// samples to offset 1, both with stride 2 in the same buffer, which interleaves them.
void CMidiSynth::Render(std::span<float> stereo) {
  const int frames = static_cast<int>(stereo.size() / 2);
  fluid_synth_write_float(fluid_->synth, frames, stereo.data(), 0, 2, stereo.data(), 1, 2);
}
