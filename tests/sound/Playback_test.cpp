// Playback measured on the rendered samples: levels, pitch, the decibel rules of volume, pan, global volume
// and fades, background music, overlapping plays, 3D placement and MIDI.
#include "sound/SoundFixture.h"

namespace {

// An amplitude of 0.5 gives an RMS of 0.5/√2 ≈ 0.354, about −9.03 dB, on each channel. After
// rendering its full second the tone has ended, so sound_isplaying reads 0.
TEST_F(SoundTest, ToneOfHalfAmplitudeIsHeardOnBothChannelsAtItsPitch) {
  const int tone = AddWave(Tone(440, 0.5, 1.0));
  Start();
  Call("sound_play", {N(tone)});
  const std::vector<float> out = Render(1.0);
  for (int c = 0; c < 2; ++c) {
    const std::vector<float> channel = Channel(out, c);
    EXPECT_NEAR(Db(Rms(channel)), Db(0.5 / std::sqrt(2.0)), 0.1) << "channel " << c;
    EXPECT_EQ(PeakFrequency(channel, 400, 480), 440) << "channel " << c;
  }
  EXPECT_EQ(Call("sound_isplaying", {N(tone)}).real, 0.0);
}

TEST_F(SoundTest, VolumePanAndGlobalVolumeFollowTheirDecibelRules) {
  // The expected levels follow from volume v as 96·(v−1) dB, pan p as 100·|p| dB off the opposite
  // channel, and global volume g as 110·g−100 dB, and these add: volume 0.5 with pan −1 gives −48
  // on the left and −48−100 = −148 on the right.
  const RLevelCase cases[] = {
      {"as recorded, global volume at its start", [](int) {}, 0, 0},
      {"volume 0.5: -48 dB", [](int s) { Call("sound_volume", {N(s), N(0.5)}); }, -48, -48},
      {"volume 0", [](int s) { Call("sound_volume", {N(s), N(0)}); }, -96, -96},
      {"pan 0.5: left -50 dB", [](int s) { Call("sound_pan", {N(s), N(0.5)}); }, -50, 0},
      {"pan -0.25: right -25 dB", [](int s) { Call("sound_pan", {N(s), N(-0.25)}); }, 0, -25},
      {"global volume 0.5: -45 dB", [](int) { Call("sound_global_volume", {N(0.5)}); }, -45, -45},
      {"global volume 10/11: 0 dB", [](int) { Call("sound_global_volume", {N(10.0 / 11)}); }, 0, 0},
      {"global volume 1: +10 dB", [](int) { Call("sound_global_volume", {N(1)}); }, 10, 10},
      {"volume 0.5 and pan -1", [](int s) { Call("sound_volume", {N(s), N(0.5)}); Call("sound_pan", {N(s), N(-1)}); },
       -48, -148},
  };
  // CheckLevels reads frame 1000 of each case (out[2000] left, out[2001] right) against the
  // recorded 0.01.
  CheckLevels(cases);
}

// The fade is linear in decibels, not in amplitude. Halfway it is −24 dB, where a gain going
// linearly from 1 to about 0.004 would be near 0.5, about −6 dB.
TEST_F(SoundTest, FadeIsHalfWayInDecibelsAtItsMiddleAndEndsAtItsTarget) {
  const int sound = AddWave(Constant(0.5, 3.0));
  Start();
  Call("sound_play", {N(sound)});
  Call("sound_fade", {N(sound), N(0.5), N(1000)});  // 0 dB to -48 dB over a second
  const std::vector<float> out = Render(1.5);
  // Index 2·n is the left sample of frame n. Frame 22050 is 0.5 s into the fade, frame 44101 is
  // just past its end, and frame 60000 shows the target held.
  EXPECT_NEAR(Db(out[2 * 22050] / 0.5), -24, 0.1);
  EXPECT_NEAR(Db(out[2 * 44100 + 2] / 0.5), -48, 0.1);
  EXPECT_NEAR(Db(out[2 * 60000] / 0.5), -48, 0.1);
}

// Starting the second background music stops the looped first, so the left sample of frame 50 goes
// from 0.25 to 0.5 instead of summing to 0.75.
TEST_F(SoundTest, SecondBackgroundMusicReplacesTheFirst) {
  const int first = AddWave(Constant(0.25, 1.0), CSound::kBackgroundMusic);
  const int second = AddWave(Constant(0.5, 1.0), CSound::kBackgroundMusic);
  Start();
  Call("sound_loop", {N(first)});
  EXPECT_FLOAT_EQ(Render(0.1)[100], 0.25f);
  Call("sound_play", {N(second)});
  EXPECT_FLOAT_EQ(Render(0.1)[100], 0.5f);
  EXPECT_EQ(Call("sound_isplaying", {N(first)}).real, 0.0);
  EXPECT_EQ(Call("sound_isplaying", {N(second)}).real, 1.0);
}

// Playing again adds a second voice. Frame 50 of the next render sums both to 0.5, and frame 30000
// (about 1.18 s after the first play) holds only the second; by the render's end the second has
// played its full second too.
TEST_F(SoundTest, NormalSoundOverlapsItself) {
  const int sound = AddWave(Constant(0.25, 1.0));
  Start();
  Call("sound_play", {N(sound)});
  EXPECT_FLOAT_EQ(Render(0.5)[100], 0.25f);
  Call("sound_play", {N(sound)});
  const std::vector<float> out = Render(1.0);
  EXPECT_FLOAT_EQ(out[100], 0.5f);                    // both
  EXPECT_FLOAT_EQ(out[2 * 30000], 0.25f);             // the first has ended
  EXPECT_EQ(Call("sound_isplaying", {N(sound)}).real, 0.0);
}

// once lasts 0.5 s, so it still plays after 0.49 s and has ended after 0.51 s, while looped runs
// past 1.51 s. Once stopped, even the first sample of the next render is silent.
TEST_F(SoundTest, SoundStopsAfterItsLengthUnlessLooped) {
  const int once = AddWave(Constant(0.1, 0.5));
  const int looped = AddWave(Constant(0.1, 0.5));
  Start();
  Call("sound_play", {N(once)});
  Call("sound_loop", {N(looped)});
  Render(0.49);
  EXPECT_EQ(Call("sound_isplaying", {N(once)}).real, 1.0);
  Render(0.02);
  EXPECT_EQ(Call("sound_isplaying", {N(once)}).real, 0.0);
  Render(1.0);
  EXPECT_EQ(Call("sound_isplaying", {N(looped)}).real, 1.0);
  Call("sound_stop", {N(looped)});
  EXPECT_EQ(Call("sound_isplaying", {N(looped)}).real, 0.0);
  EXPECT_FLOAT_EQ(Render(0.01)[0], 0.0f);
}

// With a minimum distance of 1, doubling from 5 to 10 gives 20·log10(0.5) ≈ −6.02 dB on both
// channels. At 0.5, inside the minimum, the level is the recorded 0.5. Each placement renders 10
// ms and reads frame 50.
TEST_F(SoundTest, ThreeDSoundAtTwiceTheDistanceIsSixDecibelsLowerAndLouderOnItsSide) {
  const int sound = AddWave(Constant(0.5, 2.0), CSound::k3D);
  Start();
  Call("sound_3d_set_sound_distance", {N(sound), N(1), N(1000)});
  Call("sound_loop", {N(sound)});
  auto levelAt = [&](double x, double z) {
    Call("sound_3d_set_sound_position", {N(sound), N(x), N(0), N(z)});
    const std::vector<float> out = Render(0.01);
    return std::pair<double, double>(Db(out[100]), Db(out[101]));
  };
  const auto near = levelAt(0, 5), far = levelAt(0, 10);
  EXPECT_NEAR(far.first - near.first, -6.02, 0.1);
  EXPECT_NEAR(far.second - near.second, -6.02, 0.1);
  const auto right = levelAt(5, 0), left = levelAt(-5, 0);
  EXPECT_GT(right.second, right.first + 6);
  EXPECT_GT(left.first, left.second + 6);
  // Within the minimum distance the level is full.
  EXPECT_NEAR(levelAt(0, 0.5).first, Db(0.5), 0.1);
  // Positions do nothing to a sound that is not 3D.
  const int flat = AddWave(Constant(0.5, 1.0));
  // The 3D loop is stopped so only the flat sound reaches the output.
  Call("sound_stop", {N(sound)});
  Call("sound_3d_set_sound_position", {N(flat), N(0), N(0), N(100)});
  Call("sound_play", {N(flat)});
  EXPECT_FLOAT_EQ(Render(0.01)[100], 0.5f);
}

// A MIDI file of one track: a note of `key` held for a quarter note at 120 beats a minute (half a second).
std::vector<uint8_t> MidiNote(int key) {
  // The header gives one track at 480 ticks a quarter note (0x01E0). The note off's delay 0x83
  // 0x60 is the variable-length 480, one quarter note, which lasts 0.5 s at MIDI's default 120
  // beats a minute. Key 69 is 440 Hz.
  const uint8_t k = static_cast<uint8_t>(key);
  const std::vector<uint8_t> track = {0x00, 0xC0, 0x00,           // piano
                                      0x00, 0x90, k,    0x64,     // note on
                                      0x83, 0x60, 0x80, k, 0x40,  // 480 ticks later, note off
                                      0x00, 0xFF, 0x2F, 0x00};    // end of track
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                               'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(track.size())};
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// How long the sound plays, rendered in steps of 10 ms.
double PlayingSeconds(SoundTest& test, int sound, const std::function<std::vector<float>(double)>& render) {
  (void)test;
  double t = 0;
  // Polling every 10 ms, capped at 5 s so a sound that never ends cannot hang the test, gives the
  // end time rounded up to a 10 ms step.
  while (CallBuiltin("sound_isplaying", {RValue(static_cast<double>(sound))}).real == 1.0 && t < 5) {
    render(0.01);
    t += 0.01;
  }
  return t;
}

TEST_F(SoundTest, MidiNoteSoundsAtItsPitchAndTempoTwoHalvesItsLength) {
  const int note = Add(MidiNote(69), CSound::kBackgroundMusic, ".mid");
  Start();
  Call("sound_play", {N(note)});
  const std::vector<float> out = Render(0.4);
  const std::vector<float> left = Channel(out, 0);
  EXPECT_GT(Rms(left), 0.001);
  // The first 4410 frames (100 ms) of the note are skipped before its pitch is measured.
  EXPECT_NEAR(PeakFrequency(std::vector<float>(left.begin() + 4410, left.end()), 420, 460), 440, 2);

  auto render = [this](double s) { return Render(s); };
  Call("sound_play", {N(note)});
  const double normal = PlayingSeconds(*this, note, render);
  // Tempo 2 plays the same 480 ticks in half the time, 0.25 s. Both lengths allow 30 ms, three
  // polling steps.
  Call("sound_background_tempo", {N(2)});
  Call("sound_play", {N(note)});
  const double fast = PlayingSeconds(*this, note, render);
  EXPECT_NEAR(normal, 0.5, 0.03);
  EXPECT_NEAR(fast, 0.25, 0.03);
}

}  // namespace

namespace {

// A video's sound plays after what was queued before, mixed with the sounds, at the global volume; stopping drops
// what has not been played, and nothing is queued while the engine is not running.
TEST_F(SoundTest, VideoSoundPlaysInTheOrderQueuedUntilStopped) {
  // Queued before Start, this buffer is not kept, so the first render is silent.
  QueueVideoSound(std::vector<float>(200, 0.5f));
  Start();
  EXPECT_EQ(Render(0.01)[0], 0.0f);
  // kRate / 10 · 2 floats is 0.1 s of interleaved stereo, 4410 frames. first alternates 0.25 left
  // and −0.25 right, and second is 0.125 on both.
  std::vector<float> first(kRate / 10 * 2), second(kRate / 10 * 2);
  for (size_t i = 0; i < first.size(); i += 2) first[i] = 0.25f, first[i + 1] = -0.25f;
  std::fill(second.begin(), second.end(), 0.125f);
  QueueVideoSound(first);
  QueueVideoSound(second);
  // 0.25 s covers both buffers back to back and then silence, so the sample right after second is
  // 0.
  const std::vector<float> out = Render(0.25);
  EXPECT_EQ(out[0], 0.25f);
  EXPECT_EQ(out[1], -0.25f);
  EXPECT_EQ(out[first.size()], 0.125f);
  EXPECT_EQ(out[first.size() + second.size() - 1], 0.125f);
  EXPECT_EQ(out[first.size() + second.size()], 0.0f);
  Call("sound_global_volume", {N(0.5)});  // -45 dB
  QueueVideoSound(second);
  // The video buffer is scaled by the global volume like the sounds.
  EXPECT_NEAR(Db(Render(0.01)[0] / 0.125), -45, 0.1);
  QueueVideoSound(second);
  // Stopping drops the buffer queued just before it, so the next render is silent.
  StopVideoSound();
  EXPECT_EQ(Render(0.01)[0], 0.0f);
}

}  // namespace
