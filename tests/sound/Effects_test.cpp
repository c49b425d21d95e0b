// The effect chain measured on what it renders: an echo's impulse response, the order of the chain, and the
// equaliser that is in the chain twice.
#include "sound/SoundFixture.h"

namespace {

TEST_F(SoundTest, EchoRepeatsAnImpulseAtItsDelaysWithItsFeedback) {
  const int sound = AddWave(Impulse(1.0));
  Start();
  Call("sound_effect_set", {N(sound), N(2)});  // se_echo
  Call("sound_effect_echo", {N(sound), N(50), N(50), N(100), N(150), N(0)});
  Call("sound_play", {N(sound)});
  const std::vector<float> out = Render(0.5);
  const std::vector<float> left = Channel(out, 0), right = Channel(out, 1);
  // Left repeats every 100 ms (4410 frames), right every 150 ms, each repeat half the one before.
  const struct {
    const std::vector<float>& channel;
    size_t frame;
    float level;
  } expected[] = {{left, 0, 0.5f},     {left, 4410, 0.5f},  {left, 8820, 0.25f}, {left, 13230, 0.125f},
                  {right, 0, 0.5f},    {right, 6615, 0.5f}, {right, 13230, 0.25f}};
  for (const auto& e : expected) EXPECT_NEAR(e.channel[e.frame], e.level, 1e-5) << e.frame;
  float elsewhere = 0;
  for (size_t i = 1; i < left.size(); ++i)
    if (i % 4410 != 0) elsewhere = std::max(elsewhere, std::fabs(left[i]));
  EXPECT_LT(elsewhere, 1e-6f);
}

TEST_F(SoundTest, PanDelayCrossesTheEchoesBetweenTheChannels) {
  const int sound = AddWave(Impulse(1.0));
  Start();
  Call("sound_effect_set", {N(sound), N(2)});
  Call("sound_effect_echo", {N(sound), N(100), N(100), N(100), N(150), N(1)});
  Call("sound_play", {N(sound)});
  const std::vector<float> out = Render(0.5);
  // The left echo feeds the right line: it comes back on the right 150 ms after the first left one.
  EXPECT_NEAR(Channel(out, 0)[4410], 1.0f, 1e-5);
  EXPECT_NEAR(Channel(out, 1)[4410 + 6615], 1.0f, 1e-5);
  EXPECT_NEAR(Channel(out, 0)[8820], 0.0f, 1e-5);
}

// Every effect in the chain, those that would hide the order made neutral: the echo comes before the gargle,
// so a square gargle of 1 Hz silences the echo that falls in its silent half, and the compressor comes after
// the reverb, so its make-up gain lifts the impulse as it is.
TEST_F(SoundTest, ChainRunsEveryEffectInItsOrder) {
  const int sound = AddWave(Impulse(1.0));
  Start();
  Call("sound_effect_set", {N(sound), N(127)});
  Call("sound_effect_chorus", {N(sound), N(0), N(10), N(0), N(1), N(1), N(16), N(3)});
  Call("sound_effect_flanger", {N(sound), N(0), N(10), N(0), N(1), N(1), N(2), N(3)});
  Call("sound_effect_echo", {N(sound), N(50), N(0), N(700), N(300), N(0)});
  Call("sound_effect_gargle", {N(sound), N(1), N(1)});
  Call("sound_effect_reverb", {N(sound), N(0), N(-96), N(1000), N(0.5)});
  Call("sound_effect_compressor", {N(sound), N(6), N(10), N(200), N(0), N(1), N(0)});
  Call("sound_play", {N(sound)});
  const std::vector<float> out = Render(1.0);
  const float makeUp = std::pow(10.0f, 6.0f / 20);
  EXPECT_NEAR(out[0], 0.5f * makeUp, 1e-3);                  // the impulse, through the whole chain
  EXPECT_NEAR(Channel(out, 1)[13230], 0.5f * makeUp, 1e-3);  // right echo at 300 ms: gargle open
  EXPECT_NEAR(Channel(out, 0)[30870], 0.0f, 1e-6);           // left echo at 700 ms: gargle closed
}

TEST_F(SoundTest, EqualizerParametersReachTheFirstOfItsTwoPlaces) {
  const int flat = AddWave(Tone(1000, 0.1, 1.0));
  const int cut = AddWave(Tone(1000, 0.1, 1.0));
  Start();
  Call("sound_effect_set", {N(flat), N(64)});
  Call("sound_effect_set", {N(cut), N(64)});
  Call("sound_effect_equalizer", {N(cut), N(1000), N(12), N(-15)});
  Call("sound_play", {N(flat)});
  const double flatDb = Db(Rms(Channel(Render(0.5), 0)));
  Call("sound_stop", {N(flat)});
  Call("sound_play", {N(cut)});
  Render(0.1);
  const double cutDb = Db(Rms(Channel(Render(0.4), 0)));
  // Both equalisers at their defaults leave the tone as it is; the first one at -15 dB takes it down by 15.
  EXPECT_NEAR(flatDb, Db(0.1 / std::sqrt(2.0)), 0.1);
  EXPECT_NEAR(cutDb - flatDb, -15, 0.2);
}

TEST_F(SoundTest, ParametersOfAnEffectNotInTheChainChangeNothing) {
  const int sound = AddWave(Impulse(1.0));
  Start();
  Call("sound_effect_echo", {N(sound), N(100), N(0), N(10), N(10), N(0)});  // before the echo is set
  Call("sound_effect_set", {N(sound), N(2)});
  Call("sound_play", {N(sound)});
  const std::vector<float> out = Render(0.6);
  EXPECT_NEAR(Channel(out, 0)[0], 0.5f, 1e-5);      // the default mix
  EXPECT_NEAR(Channel(out, 0)[22050], 0.5f, 1e-5);  // the default delay of 500 ms
}

}  // namespace
