// Synth: building blocks for the game's procedural sounds: oscillators, ADSR envelopes, noise,
// one-pole filters, FM, mixing and seamless loops. All work on mono float buffers at a given rate.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

enum class Waveform { Sine, Square, Saw, Triangle };

// Attack, decay and release in seconds; sustain is a level in 0..1. The release ends with the buffer.
struct Envelope {
    float attack = 0.01f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.1f;
};

class Synth {
  public:
    using Buffer = std::vector<float>;

    // A constant tone. Phase is accumulated, so the waveform has no seams.
    static Buffer Tone(Waveform wave, float frequency, float seconds, int rate, float amplitude = 1.0f);
    // A tone whose frequency glides exponentially from `from` to `to` (chirps, falling blips).
    static Buffer Glide(Waveform wave, float from, float to, float seconds, int rate, float amplitude = 1.0f);
    // Frequency modulation: carrier phase offset by index · sin(modulator). Bells, croaks, buzzes.
    static Buffer FM(float carrier, float modulator, float index, float seconds, int rate,
                     float amplitude = 1.0f);
    // Uniform white noise in -amplitude..amplitude, repeatable by seed.
    static Buffer WhiteNoise(float seconds, int rate, std::uint32_t seed, float amplitude = 1.0f);
    // Pink (1/f) noise, white noise through a set of leaky integrators, scaled to about the same peak.
    static Buffer PinkNoise(float seconds, int rate, std::uint32_t seed, float amplitude = 1.0f);

    // Multiplies in place by an ADSR envelope spanning the whole buffer. When attack + decay + release
    // exceed the buffer, the segments shrink in proportion so the shape still ends at 0.
    static void ApplyEnvelope(Buffer& samples, const Envelope& env, int rate);
    // Gain of the envelope at sample `index` of a buffer of `count` samples.
    static float EnvelopeAt(const Envelope& env, int index, int count, int rate);

    // One-pole filters (6 dB per octave) with the cutoff in Hz.
    static void LowPass(Buffer& samples, float cutoff, int rate);
    static void HighPass(Buffer& samples, float cutoff, int rate);

    // Adds `source` × gain into `into` starting at sample `offset`, growing `into` when needed.
    static void MixInto(Buffer& into, const Buffer& source, float gain = 1.0f, int offset = 0);
    // Scales so the largest magnitude is `peak`; a silent buffer stays silent.
    static void Normalize(Buffer& samples, float peak = 1.0f);
    static float Peak(const Buffer& samples);

    // Makes the buffer loop without a click: the last `crossfadeSeconds` are faded (equal power) into
    // the start and then cut, so the new last sample leads straight into the first.
    static void MakeSeamlessLoop(Buffer& samples, float crossfadeSeconds, int rate);
};

}  // namespace eng
