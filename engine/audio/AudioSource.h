// AudioSource: a Component that plays clips at its object's position: one main clip (Play, Stop,
// Pause) and any number of overlapping one-shots. The AudioSystem moves its voices every frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace eng {

class AudioClip;
class AudioSystem;
class GameObject;
struct ListenerPose;

class AudioSource : public Component {
  public:
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float pitch() const { return pitch_; }
    void SetPitch(float pitch) { pitch_ = pitch; }
    float volume() const { return volume_; }
    void SetVolume(float volume) { volume_ = volume; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float dopplerLevel() const { return dopplerLevel_; }
    void SetDopplerLevel(float level) { dopplerLevel_ = level; }
    // 0 plays as 2D (no attenuation, centred), 1 fully 3D.
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend) { spatialBlend_ = blend; }
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d) { minDistance_ = d; }
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d) { maxDistance_ = d; }
    // Plays the clip before the source's first Update unless Play or Stop was called first (objects
    // are configured after AddComponent, so Awake would be too early to see the clip).
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Plays the clip from the start (a playing clip restarts). Logs and does nothing without a clip.
    void Play();
    void Stop();  // the main clip and every one-shot
    void Pause();
    void UnPause();
    // The main clip or any one-shot is audible (not paused, not finished).
    bool isPlaying() const;
    // Seconds into the main clip; 0 when it is not playing.
    float time() const;
    void SetTime(float seconds);

    // Plays `clip` once over whatever else plays, with this source's settings and volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Voices that are playing now (main clip and one-shots).
    int playingVoiceCount() const;

    // A fully 3D sound at a point: a temporary object "One shot audio" that removes itself after the
    // clip's length. Returns that object (nullptr without a clip).
    static GameObject* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position,
                                       float volume = 1.0f);

    void Start() override;
    void OnDestroy() override;

    // Called by the AudioSystem once a frame: follows the object and lets finished voices go.
    void UpdateVoices(const ListenerPose& listener, float deltaTime);

  private:
    struct Voice {
        int id = -1;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
    };
    AudioSystem* System() const;
    AudioSystem* SystemOrInstall();
    void StartVoice(Voice& voice, bool loop);
    void ReleaseAll();

    std::shared_ptr<AudioClip> clip_;
    float pitch_ = 1;
    float volume_ = 1;
    bool loop_ = false;
    float dopplerLevel_ = 1;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    bool playOnAwake_ = true;
    bool commanded_ = false;  // Play or Stop was called, so playOnAwake no longer applies

    std::weak_ptr<AudioSystem> system_;
    bool bound_ = false;  // system_ was set once (it may have expired since)
    Voice main_;
    std::vector<Voice> oneShots_;
    Vector3 lastPosition_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    bool hasLastPosition_ = false;
};

}  // namespace eng
