// AudioClip: a named block of PCM samples (mono or stereo) at a sample rate, shared by the sources
// that play it. Samples are kept as interleaved floats in -1..1; 16-bit input is converted on creation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioClip {
  public:
    static constexpr int kMaxFrequency = 192000;

    // Interleaved samples (frames × channels). Returns nullptr, with a log line, when channels is not
    // 1 or 2, the frequency is outside 1..kMaxFrequency or the sample count is not a whole number of
    // frames. Non-finite samples become 0 and values are clamped to -1..1.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                             int frequency);
    static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<std::int16_t>& samples,
                                             int channels, int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames per channel.
    int samples() const { return static_cast<int>(data_.size()) / channels_; }
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }

    const std::vector<float>& data() const { return data_; }
    std::vector<std::int16_t> To16Bit() const;

    // Overwrites interleaved samples starting at frame `offsetFrames`; false (nothing written) when the
    // block does not fit or is not whole frames. Playing sources pick the change up on their next Play.
    bool SetData(const std::vector<float>& samples, int offsetFrames);
    // Bumped by SetData; the device re-uploads a clip whose version changed.
    unsigned version() const { return version_; }

    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

  private:
    std::string name_;
    std::vector<float> data_;
    int channels_;
    int frequency_;
    unsigned version_ = 0;
};

}  // namespace eng
