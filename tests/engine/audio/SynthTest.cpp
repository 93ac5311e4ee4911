// Tests of the sound synthesis helpers: pitch, envelope shape, filters and click-free loops, plus two
// example clips built the way the game's content builds them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace eng {
namespace {

constexpr int kRate = 22050;

int RisingZeroCrossings(const Synth::Buffer& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++n;
    return n;
}

float Rms(const Synth::Buffer& s, std::size_t from = 0) {
    double sum = 0;
    for (std::size_t i = from; i < s.size(); ++i)
        sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / double(s.size() - from)));
}

TEST(SynthTest, ToneFrequencyMatchesZeroCrossings) {
    struct Case {
        Waveform wave;
        float hz;
    };
    for (Case c : {Case{Waveform::Sine, 440}, Case{Waveform::Sine, 1234.5f}, Case{Waveform::Square, 300},
                   Case{Waveform::Triangle, 220}, Case{Waveform::Saw, 100}}) {
        const auto s = Synth::Tone(c.wave, c.hz, 1.0f, kRate);
        ASSERT_EQ(s.size(), std::size_t(kRate));
        EXPECT_NEAR(RisingZeroCrossings(s), c.hz, 1.5) << int(c.wave) << " at " << c.hz;
        EXPECT_LE(Synth::Peak(s), 1.0f + 1e-5f);
    }
}

TEST(SynthTest, GlideEndsAtItsTargetPitch) {
    // Crossings over the last tenth of a second tell the pitch reached there.
    const auto s = Synth::Glide(Waveform::Sine, 200, 800, 1.0f, kRate);
    const Synth::Buffer tail(s.end() - kRate / 10, s.end());
    const Synth::Buffer head(s.begin(), s.begin() + kRate / 10);
    EXPECT_NEAR(RisingZeroCrossings(tail) * 10, 760, 60);
    EXPECT_NEAR(RisingZeroCrossings(head) * 10, 210, 30);
}

TEST(SynthTest, EnvelopePeaksAtEndOfAttackThenSustainsAndEndsSilent) {
    Synth::Buffer s(kRate, 1.0f);  // 1 s of full-scale DC shows the envelope itself
    const Envelope env{0.1f, 0.2f, 0.5f, 0.3f};
    Synth::ApplyEnvelope(s, env, kRate);
    const auto peakAt = std::max_element(s.begin(), s.end()) - s.begin();
    EXPECT_NEAR(double(peakAt) / kRate, 0.1, 0.002);
    EXPECT_NEAR(s[peakAt], 1.0f, 1e-3f);
    EXPECT_NEAR(s[kRate / 2], 0.5f, 1e-3f);  // sustaining between decay and release
    EXPECT_NEAR(s.back(), 0.0f, 1e-6f);
    EXPECT_NEAR(s.front(), 0.0f, 1e-6f);  // soft attack: no click at the start
}

TEST(SynthTest, EnvelopeLongerThanTheBufferShrinksButStillEndsAtZero) {
    Synth::Buffer s(1000, 1.0f);
    Synth::ApplyEnvelope(s, Envelope{1.0f, 1.0f, 0.5f, 1.0f}, kRate);
    EXPECT_NEAR(s.back(), 0.0f, 1e-6f);
    EXPECT_GT(Synth::Peak(s), 0.9f);
}

TEST(SynthTest, FiltersPassTheirBandAndDampTheOther) {
    // One pole is 6 dB per octave: test tones sit well over three octaves from each cutoff.
    constexpr int rate = 44100;
    const auto low = Synth::Tone(Waveform::Sine, 100, 0.5f, rate);
    const auto high = Synth::Tone(Waveform::Sine, 8000, 0.5f, rate);
    auto lowThroughLp = low, highThroughLp = high, lowThroughHp = low, highThroughHp = high;
    Synth::LowPass(lowThroughLp, 600, rate);
    Synth::LowPass(highThroughLp, 600, rate);
    Synth::HighPass(lowThroughHp, 1000, rate);
    Synth::HighPass(highThroughHp, 1000, rate);
    const std::size_t settle = rate / 20;
    EXPECT_GT(Rms(lowThroughLp, settle) / Rms(low, settle), 0.9f);
    EXPECT_LT(Rms(highThroughLp, settle) / Rms(high, settle), 0.12f);
    EXPECT_LT(Rms(lowThroughHp, settle) / Rms(low, settle), 0.15f);
    EXPECT_GT(Rms(highThroughHp, settle) / Rms(high, settle), 0.85f);
}

TEST(SynthTest, NoiseIsRepeatableBySeedAndPinkNoiseIsDarker) {
    EXPECT_EQ(Synth::WhiteNoise(0.1f, kRate, 7), Synth::WhiteNoise(0.1f, kRate, 7));
    EXPECT_NE(Synth::WhiteNoise(0.1f, kRate, 7), Synth::WhiteNoise(0.1f, kRate, 8));
    // Sample-to-sample differences measure high-frequency content.
    auto roughness = [](const Synth::Buffer& s) {
        double d = 0;
        for (std::size_t i = 1; i < s.size(); ++i)
            d += std::fabs(s[i] - s[i - 1]);
        return d / Synth::Peak(s);
    };
    EXPECT_LT(roughness(Synth::PinkNoise(1, kRate, 3)), 0.5 * roughness(Synth::WhiteNoise(1, kRate, 3)));
}

TEST(SynthTest, SeamlessLoopJoinsEndToStartLikeNeighbouringSamples) {
    // A 0.5 s 441 Hz sine does not end on a whole cycle; looping it raw clicks.
    auto raw = Synth::Tone(Waveform::Sine, 441.3f, 0.5f, kRate);
    auto loop = raw;
    Synth::MakeSeamlessLoop(loop, 0.05f, kRate);
    ASSERT_EQ(loop.size(), raw.size() - std::size_t(0.05f * kRate + 0.5f));
    float largestStep = 0;
    for (std::size_t i = 1; i < loop.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(loop[i] - loop[i - 1]));
    const float rawJump = std::fabs(raw.front() - raw.back());
    const float loopJump = std::fabs(loop.front() - loop.back());
    EXPECT_GT(rawJump, 2 * largestStep);       // the fault being fixed is real
    EXPECT_LE(loopJump, largestStep * 1.05f);  // the join is no bigger than any step inside

    // Noise (the ambience case) has no cycle at all.
    auto noise = Synth::PinkNoise(1.0f, kRate, 11);
    Synth::LowPass(noise, 2000, kRate);
    float noiseStep = 0;
    for (std::size_t i = 1; i < noise.size(); ++i)
        noiseStep = std::max(noiseStep, std::fabs(noise[i] - noise[i - 1]));
    Synth::MakeSeamlessLoop(noise, 0.1f, kRate);
    EXPECT_LE(std::fabs(noise.front() - noise.back()), noiseStep);
}

TEST(SynthTest, MixAndNormalize) {
    Synth::Buffer a{0.5f, 0.5f};
    Synth::MixInto(a, Synth::Buffer{1.0f, 1.0f}, 0.5f, 1);
    EXPECT_EQ(a, (Synth::Buffer{0.5f, 1.0f, 0.5f}));
    Synth::Normalize(a, 0.8f);
    EXPECT_FLOAT_EQ(Synth::Peak(a), 0.8f);
    Synth::Buffer silent(10, 0.0f);
    Synth::Normalize(silent);
    EXPECT_EQ(Synth::Peak(silent), 0.0f);
}

// Two clips as the content builds them: a soft pitched blip and a breeze loop.
TEST(SynthTest, ExampleClipsAreSoftClippingFreeAndSized) {
    auto blip = Synth::Glide(Waveform::Triangle, 660, 990, 0.18f, kRate, 0.6f);
    Synth::MixInto(blip, Synth::FM(1320, 660, 0.8f, 0.18f, kRate, 0.2f));
    Synth::ApplyEnvelope(blip, Envelope{0.015f, 0.05f, 0.4f, 0.08f}, kRate);
    Synth::Normalize(blip, 0.7f);
    auto upvote = AudioClip::Create("Upvote", blip, 1, kRate);
    ASSERT_TRUE(upvote);
    EXPECT_NEAR(upvote->length(), 0.18f, 1e-3f);
    EXPECT_LT(std::fabs(blip.front()), 0.01f);

    auto breeze = Synth::PinkNoise(4.0f, kRate, 42, 1.0f);
    Synth::LowPass(breeze, 900, kRate);
    Synth::HighPass(breeze, 80, kRate);
    Synth::Normalize(breeze, 0.5f);
    Synth::MakeSeamlessLoop(breeze, 0.5f, kRate);
    auto ambience = AudioClip::Create("Breeze", breeze, 1, kRate);
    ASSERT_TRUE(ambience);
    EXPECT_NEAR(ambience->length(), 3.5f, 1e-3f);
    EXPECT_LE(Synth::Peak(ambience->data()), 0.55f);
}

}  // namespace
}  // namespace eng
