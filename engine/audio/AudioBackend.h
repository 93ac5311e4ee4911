// AudioBackend: what a sound device must do for the audio layer: voices that play a clip with a gain,
// a pitch and a position relative to the listener. The OpenAL and silent devices implement it.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector3.h"

namespace eng {

class AudioClip;

// What the mixer hands a voice each frame. Position is in the listener's own axes (x right, y up,
// z forward); the zero vector means "no direction" (a 2D sound, centred).
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    Vector3 position{0, 0, 0};
    bool loop = false;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string name() const = 0;

    // A handle >= 0, or -1 when the device has no voice left (the caller drops the sound).
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;

    // Starts `clip` from `offsetSeconds` with these parameters.
    virtual void Start(int voice, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds,
                       const VoiceParams& params) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    virtual void Set(int voice, const VoiceParams& params) = 0;

    // Playing and not paused. A voice that ran past the end of a non-looping clip is not playing.
    virtual bool IsPlaying(int voice) = 0;
    virtual bool IsPaused(int voice) = 0;
    virtual float Offset(int voice) = 0;  // seconds into the clip
    virtual void SetOffset(int voice, float seconds) = 0;

    // Once per frame at the start of the frame, with the game time now.
    virtual void Update(double gameTime) = 0;
};

}  // namespace eng
