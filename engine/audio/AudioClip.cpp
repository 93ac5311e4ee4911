// AudioClip: creation checks, sample sanitising and 16-bit conversion.
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Holds PCM samples as interleaved floats and keeps each one finite and within -1..1. The
// factories check the shape first and return null on a bad one; the constructor then cleans every
// sample, and later overwrites pass through the same cleaning. That range is what lets the 16-bit
// export scale without overflowing. Each successful overwrite raises a version number by which a
// stale copy can be recognised.
float Sanitise(float s) {
    if (!std::isfinite(s)) return 0.0f;
    return s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
}

bool CheckShape(const std::string& name, std::size_t count, int channels, int frequency) {
    std::ostringstream why;
    // Channels are tested first, so the remainder below never divides by zero. Five samples in 2
    // channels are refused; an empty block passes.
    if (channels != 1 && channels != 2)
        why << channels << " channels (1 or 2 are supported)";
    else if (frequency < 1 || frequency > AudioClip::kMaxFrequency)
        why << "frequency " << frequency;
    else if (count % static_cast<std::size_t>(channels) != 0)
        why << count << " samples is not a whole number of " << channels << "-channel frames";
    if (why.str().empty()) return true;
    Log::Warning("AudioClip \"" + name + "\" refused: " + why.str());
    return false;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(samples)), channels_(channels), frequency_(frequency) {
    for (float& s : data_)
        s = Sanitise(s);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency) {
    if (!CheckShape(name, samples.size(), channels, frequency)) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<std::int16_t>& samples,
                                             int channels, int frequency) {
    if (!CheckShape(name, samples.size(), channels, frequency)) return nullptr;
    std::vector<float> floats(samples.size());
    // 32768 so that -32768 maps to exactly -1; +32767 lands just below 1.
    for (std::size_t i = 0; i < samples.size(); ++i)
        floats[i] = static_cast<float>(samples[i]) / 32768.0f;
    return std::make_shared<AudioClip>(std::move(name), std::move(floats), channels, frequency);
}

std::vector<std::int16_t> AudioClip::To16Bit() const {
    std::vector<std::int16_t> out(data_.size());
    // Scaled by 32767 so that 1.0 still fits. The round trip is therefore not exact at the bottom:
    // -32768 comes in as -1 and goes out as -32767.
    for (std::size_t i = 0; i < data_.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(data_[i] * 32767.0f));
    return out;
}

bool AudioClip::SetData(const std::vector<float>& samples, int offsetFrames) {
    const auto offset = static_cast<std::size_t>(offsetFrames) * static_cast<std::size_t>(channels_);
    // The sign is tested first, so an offset wrapped by the cast above is not used. In a stereo
    // clip of 10 frames (20 values), offset 8 takes 4 samples (16 + 4 = 20) but refuses 6.
    if (offsetFrames < 0 || samples.size() % static_cast<std::size_t>(channels_) != 0 ||
        offset + samples.size() > data_.size()) {
        Log::Warning("AudioClip \"" + name_ + "\": SetData block does not fit; nothing written");
        return false;
    }
    for (std::size_t i = 0; i < samples.size(); ++i)
        data_[offset + i] = Sanitise(samples[i]);
    ++version_;
    return true;
}

}  // namespace eng
