// OpenALBackend: voices as OpenAL sources on the default output device, or on a loopback device that
// renders and discards (a machine without a sound card). The AL headers stay in the .cpp.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {

class OpenALBackend : public AudioBackend {
  public:
    enum class Kind { Device, Loopback };

    // nullptr (with a log line) when the device cannot be opened.
    static std::unique_ptr<OpenALBackend> Open(Kind kind);
    ~OpenALBackend() override;

    Kind kind() const;
    std::string name() const override;
    int CreateVoice() override;
    void DestroyVoice(int voice) override;
    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds,
               const VoiceParams& params) override;
    void Stop(int voice) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void Set(int voice, const VoiceParams& params) override;
    bool IsPlaying(int voice) override;
    bool IsPaused(int voice) override;
    float Offset(int voice) override;
    void SetOffset(int voice, float seconds) override;
    // Loopback: renders the samples of the game time since the last call, so voices advance with the
    // game as they would on a real device.
    void Update(double gameTime) override;

    struct Impl;

  private:
    explicit OpenALBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
