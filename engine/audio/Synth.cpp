// Synth: oscillators, envelopes, noise, filters and loop crossfades for procedural sounds.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Builds sounds as plain float sample buffers. Tone, Glide, FM and the noise functions each return
// a new buffer; envelopes, filters and normalizing then rework it in place, and MixInto layers one
// buffer onto another. MakeSeamlessLoop shortens its buffer, so lengths taken before it no longer
// hold. No state is kept between calls, so the same arguments give the same samples. Buffers carry
// no sample rate: pass the same one to every step.
constexpr float kTwoPi = 6.28318530717958647692f;

// Rounds to the nearest sample: 0.01 s at 44100 is 441. A length or rate of zero or less gives 0,
// hence an empty buffer.
int SampleCount(float seconds, int rate) {
    if (seconds <= 0.0f || rate <= 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(seconds) * rate));
}

// Waveform of a phase in cycles (0..1).
float Oscillate(Waveform wave, float phase) {
    switch (wave) {
        case Waveform::Sine:
            return std::sin(kTwoPi * phase);
        case Waveform::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
        case Waveform::Saw:
            return 2.0f * phase - 1.0f;
        case Waveform::Triangle:
            // Rises from -1 at phase 0 to 1 at 0.5 and falls back to -1 at 1, crossing 0 at 0.25
            // and 0.75.
            return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    }
    return 0.0f;
}

// xorshift32: tiny, fast and repeatable; effects must not draw from the game's random stream.
struct NoiseSource {
    std::uint32_t state;
    // Xorshift can't leave state 0, so a zero seed is swapped for a fixed one.
    explicit NoiseSource(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1..1, with 2^31 landing on 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

}  // namespace

Synth::Buffer Synth::Tone(Waveform wave, float frequency, float seconds, int rate, float amplitude) {
    return Glide(wave, frequency, frequency, seconds, rate, amplitude);
}

Synth::Buffer Synth::Glide(Waveform wave, float from, float to, float seconds, int rate, float amplitude) {
    const int count = SampleCount(seconds, rate);
    Buffer out(static_cast<std::size_t>(count));
    double phase = 0.0;
    // The glide uses the ratio to / from, so both must be positive; otherwise the pitch stays at
    // `from`.
    const bool glides = from > 0.0f && to > 0.0f && from != to;
    for (int i = 0; i < count; ++i) {
        out[i] = amplitude * Oscillate(wave, static_cast<float>(phase));
        const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        // Equal times give equal pitch ratios: from 220 to 880 the midpoint is 440, not 550.
        const double f = glides ? from * std::pow(static_cast<double>(to) / from, t) : from;
        // Summing phase step by step keeps the wave continuous while the frequency changes; the
        // wrap keeps it in the range Oscillate expects.
        phase += f / rate;
        phase -= std::floor(phase);
    }
    return out;
}

Synth::Buffer Synth::FM(float carrier, float modulator, float index, float seconds, int rate,
                        float amplitude) {
    const int count = SampleCount(seconds, rate);
    Buffer out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // `index` is the peak phase swing in radians; 0 leaves a pure sine at the carrier.
        const double mod = index * std::sin(kTwoPi * modulator * t);
        out[i] = amplitude * static_cast<float>(std::sin(kTwoPi * carrier * t + mod));
    }
    return out;
}

Synth::Buffer Synth::WhiteNoise(float seconds, int rate, std::uint32_t seed, float amplitude) {
    Buffer out(static_cast<std::size_t>(SampleCount(seconds, rate)));
    NoiseSource noise(seed);
    for (float& s : out)
        s = amplitude * noise.Next();
    return out;
}

Synth::Buffer Synth::PinkNoise(float seconds, int rate, std::uint32_t seed, float amplitude) {
    Buffer out(static_cast<std::size_t>(SampleCount(seconds, rate)));
    NoiseSource noise(seed);
    // Paul Kellet's economy filter: three poles give a slope within 0.5 dB of -3 dB/octave.
    float b0 = 0, b1 = 0, b2 = 0;
    for (float& s : out) {
        const float white = noise.Next();
        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        s = b0 + b1 + b2 + white * 0.1848f;
    }
    // The filter's sum has no fixed peak, so it is scaled afterwards: here `amplitude` is the peak
    // reached, while in WhiteNoise it is only a bound.
    Normalize(out, amplitude);
    return out;
}

float Synth::EnvelopeAt(const Envelope& env, int index, int count, int rate) {
    if (count <= 0 || rate <= 0) return 0.0f;
    float a = std::max(env.attack, 0.0f) * rate;
    float d = std::max(env.decay, 0.0f) * rate;
    float r = std::max(env.release, 0.0f) * rate;
    const float total = static_cast<float>(count);
    // Stages longer than the sound shrink in proportion: 100, 100 and 200 samples in a 200-sample
    // buffer become 50, 50 and 100.
    if (a + d + r > total && a + d + r > 0.0f) {
        const float k = total / (a + d + r);
        a *= k;
        d *= k;
        r *= k;
    }
    const float sustain = std::clamp(env.sustain, 0.0f, 1.0f);
    const float i = static_cast<float>(index);
    const float releaseStart = total - r;
    float level;
    // A stage of zero length fails its comparison, so its division by zero is not reached.
    if (i < a)
        level = i / a;
    else if (i < a + d)
        level = 1.0f + (sustain - 1.0f) * (i - a) / d;
    else
        level = sustain;
    if (i >= releaseStart && r > 0.0f) {
        // Release from wherever the envelope was when it began, reaching 0 at the last sample.
        const float atRelease = releaseStart < a       ? releaseStart / a
                                : releaseStart < a + d ? 1.0f + (sustain - 1.0f) * (releaseStart - a) / d
                                                       : sustain;
        // One less than the release length, since the last index is count - 1: with r = 100 and
        // count = 200 the release runs from 100 to 199, 99 steps. The minimum of 1 avoids dividing
        // by zero.
        const float span = std::max(r - 1.0f, 1.0f);
        level = atRelease * std::max(0.0f, 1.0f - (i - releaseStart) / span);
    }
    return level;
}

void Synth::ApplyEnvelope(Buffer& samples, const Envelope& env, int rate) {
    const int count = static_cast<int>(samples.size());
    for (int i = 0; i < count; ++i)
        samples[i] *= EnvelopeAt(env, i, count, rate);
}

void Synth::LowPass(Buffer& samples, float cutoff, int rate) {
    if (samples.empty() || cutoff <= 0.0f || rate <= 0) return;
    // The share of the gap to the input closed per sample: a 1000 Hz cutoff at 44100 gives about
    // 0.13.
    const float alpha = 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
    // Starting at the first sample avoids a fade up from zero.
    float y = samples[0];
    for (float& s : samples) {
        y += alpha * (s - y);
        s = y;
    }
}

void Synth::HighPass(Buffer& samples, float cutoff, int rate) {
    if (samples.empty() || cutoff <= 0.0f || rate <= 0) return;
    // The RC form: passes changes, lets a steady level decay away.
    const float rc = 1.0f / (kTwoPi * cutoff);
    const float dt = 1.0f / static_cast<float>(rate);
    const float a = rc / (rc + dt);
    // Makes the first output 0, so a constant offset in the input causes no click at the start.
    float previousIn = samples[0];
    float out = 0.0f;
    for (float& s : samples) {
        out = a * (out + s - previousIn);
        // Save the input before the next line overwrites it; the next step needs the unfiltered
        // value.
        previousIn = s;
        s = out;
    }
}

// Adds without clipping and grows `into` as needed: 50 samples at offset 80 into a buffer of 100
// overlap 20 and extend it to 130. A negative offset counts as 0.
void Synth::MixInto(Buffer& into, const Buffer& source, float gain, int offset) {
    if (offset < 0) offset = 0;
    const std::size_t end = static_cast<std::size_t>(offset) + source.size();
    if (into.size() < end) into.resize(end, 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i)
        into[offset + i] += gain * source[i];
}

float Synth::Peak(const Buffer& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

void Synth::Normalize(Buffer& samples, float peak) {
    const float current = Peak(samples);
    // Silent or empty buffers are left alone, as there is no peak to divide by.
    if (current <= 0.0f) return;
    const float k = peak / current;
    for (float& s : samples)
        s *= k;
}

void Synth::MakeSeamlessLoop(Buffer& samples, float crossfadeSeconds, int rate) {
    const int n = static_cast<int>(samples.size());
    // At most half the buffer, so the head and tail being blended don't overlap.
    const int fade = std::min(SampleCount(crossfadeSeconds, rate), n / 2);
    if (fade < 1) return;
    // With 1000 samples and a fade of 100, 900 remain: after 899 the loop returns to sample 0,
    // which is now almost entirely old sample 900.
    const int keep = n - fade;
    // Sample keep + i of the tail is laid over sample i of the head, tail fading out as the head
    // fades in: the loop point then joins sample keep - 1 to sample keep, which were neighbours.
    for (int i = 0; i < fade; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(fade);
        // Sine and cosine gains have squares that sum to 1, which holds the loudness of noise-like
        // sounds steady through the fade.
        const float in = std::sin(t * kTwoPi * 0.25f);
        const float out = std::cos(t * kTwoPi * 0.25f);
        samples[i] = samples[i] * in + samples[keep + i] * out;
    }
    samples.resize(static_cast<std::size_t>(keep));
}

}  // namespace eng
