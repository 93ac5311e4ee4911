// SilentBackend: a device that plays nothing but keeps time like a real one: a voice's offset runs
// at pitch × game time, so a clip ends after length / pitch seconds. Used headless and with no device.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class SilentBackend : public AudioBackend {
  public:
    std::string name() const override { return "silent"; }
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
    void Update(double gameTime) override;

  private:
    struct Voice {
        bool used = false;
        bool playing = false;
        bool paused = false;
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double offset = 0;  // seconds into the clip at `stamp`
        double stamp = 0;   // game time of the last offset update
    };
    Voice* Find(int voice);
    // Brings the offset up to the current game time at the voice's current pitch.
    void Advance(Voice& v);

    std::vector<Voice> voices_;
    double now_ = 0;  // game time of the last query
};

}  // namespace eng
