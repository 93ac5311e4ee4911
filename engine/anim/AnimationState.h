// AnimationState: one clip's playback inside an Animation player: time, speed, weight, layer, wrap
// mode, whether it plays, an optional cross-fade in progress and the bones it is limited to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/WrapMode.h"
#include "engine/core/Object.h"

namespace eng {

class Animation;
class AnimationClip;
class GameObject;
class Transform;

// A clip event due in one step: its running time (for ordering) and its index in the clip.
struct DueEvent {
    double when = 0;
    int pass = 0;
    int index = 0;
};

class AnimationState {
  public:
    AnimationState(Animation& owner, std::string name, std::shared_ptr<AnimationClip> clip);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    float length() const;

    // Running time in seconds; it keeps counting past the end for looping modes.
    float time() const { return time_; }
    // Setting the time jumps: no events fire for the skipped span.
    void SetTime(float seconds) { time_ = seconds; }
    float normalizedTime() const;
    void SetNormalizedTime(float t);
    float speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    float weight() const { return weight_; }
    void SetWeight(float weight) { weight_ = weight; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Default means the clip's wrap mode (then the player's, then Once).
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    WrapMode effectiveWrapMode() const;
    // Enabled means playing. Enabling keeps the time; Animation::Play rewinds a stopped state.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // Limits this clip to `bone` (and, when recursive, everything under it). Several calls add up;
    // with none the clip drives every transform it has curves for.
    void AddMixingTransform(Transform& bone, bool recursive = true);
    void RemoveMixingTransform(Transform& bone);
    // Whether the mixing transforms let this clip drive `target`.
    bool Drives(const Transform& target) const;

    // Events of `clip` whose time the play head passes going from running time `from` to `to` under
    // `mode`, in the order they are reached: once per pass over their time, forward and back in
    // ping-pong (once at a turning point). `includeStart` also fires events exactly at `from`.
    static void CollectEvents(const AnimationClip& clip, WrapMode mode, double from, double to,
                              bool includeStart, std::vector<DueEvent>& out);

  private:
    friend class Animation;

    void Rewind();
    void StopNow();
    // Starts a linear fade; an identical fade in progress is left alone, so calling CrossFade every
    // frame lets it finish at the rate it began with.
    void FadeTo(float target, float rate, bool stopWhenFaded, unsigned step);

    Animation* owner_;
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    float time_ = 0;
    float speed_ = 1;
    float weight_ = 0;
    int layer_ = 0;
    WrapMode wrapMode_ = WrapMode::Default;
    bool enabled_ = false;

    // Cross-fade: the weight moves towards fadeTarget_ at fadeRate_ per second.
    float fadeTarget_ = 0;
    float fadeRate_ = 0;
    bool stopWhenFaded_ = false;

    // Step count of the player when this state was started or its fade began: the step that follows
    // holds it at its start (a clip started at time t shows its first frame at t).
    unsigned startStep_ = ~0u;
    unsigned fadeStep_ = ~0u;
    bool fireStartEvents_ = false;

    struct Mix {
        Ref<GameObject> bone;
        bool recursive;
    };
    std::vector<Mix> mixing_;

    // Bound curves: index into the clip's curves and into the player's channels.
    struct Binding {
        int curve;
        int channel;
    };
    std::vector<Binding> bindings_;
    unsigned boundVersion_ = ~0u;
    float sampleTime_ = 0;
};

}  // namespace eng
