// Animation: a Component that plays AnimationClips by name on its object and the children the clips'
// paths name: Play, CrossFade, layers, wrap modes, mixing transforms and clip events. The
// AnimationSystem steps every player once a frame, before LateUpdate.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

class Animation : public Component {
  public:
    // Adds `clip` under `name` (the clip's own name when empty). A clip of the same name is replaced.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    void RemoveClip(std::string_view name);
    AnimationClip* GetClip(std::string_view name) const;
    AnimationState* GetState(std::string_view name) const;
    AnimationState* operator[](std::string_view name) const { return GetState(name); }
    int clipCount() const { return static_cast<int>(states_.size()); }

    // Plays at full weight and stops the other clips of its layer. A clip already playing continues
    // where it is; a stopped one starts from the beginning. False (and a log line) for an unknown name.
    bool Play(std::string_view name);
    bool Play();  // the default clip
    // Fades `name` in and the other clips of its layer out, linearly over fadeLength seconds; faded-out
    // clips stop. Calling it again each frame does not slow or restart the fade.
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    // Fades one clip towards `targetWeight` without touching the others.
    bool Blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;

    // The player's wrap mode for clips and states that leave it at Default.
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    // Plays the default clip before the first Update.
    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool play) { playAutomatically_ = play; }
    const std::shared_ptr<AnimationClip>& clip() const { return defaultClip_; }
    // Sets the default clip (added to the player if it is not there yet).
    void SetClip(std::shared_ptr<AnimationClip> clip);

    // One step: advances time and fades by deltaTime, applies the blended pose, then sends the clip
    // events that were passed. Called by the AnimationSystem; tests may call it directly.
    void Step(float deltaTime);

    void Awake() override;
    void Start() override;

  private:
    friend class AnimationState;

    struct Channel {
        Ref<GameObject> target;
        CurveProperty property;
        Vector3 restVector;
        Quaternion restRotation;
        // Per-step accumulators.
        float weightLeft = 1;
        float layerSum = 0;
        float accWeight = 0;
        Vector3 accVector;
        float accRotation[4] = {0, 0, 0, 0};
    };

    AnimationState* Find(std::string_view name) const;
    void StartState(AnimationState& state);
    void Bind(AnimationState& state);
    int ChannelFor(Transform& target, CurveProperty property);
    void AdvanceState(AnimationState& state, float deltaTime);
    void SamplePose();
    void Accumulate(Channel& channel, const ClipCurve& curve, float time, float weight);
    void WriteChannels();
    void SendEvents();

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Channel> channels_;
    std::shared_ptr<AnimationClip> defaultClip_;
    WrapMode wrapMode_ = WrapMode::Default;
    bool playAutomatically_ = true;
    bool commanded_ = false;
    bool bindingsDirty_ = true;
    bool hasUnresolved_ = false;
    unsigned steps_ = 0;

    // Reused each step so a steady animation does not allocate.
    std::vector<AnimationState*> order_;
    std::vector<DueEvent> dueScratch_;
    std::vector<std::string> dueMessages_;
    std::vector<std::string> warned_;
};

}  // namespace eng
