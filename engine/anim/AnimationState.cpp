// AnimationState: playback fields, mixing transforms and the clip-event pass walk.
#include "engine/anim/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

// More passes than this in one step means a clip of almost no length played very fast; the events
// of the passes beyond it are not worth sending.
constexpr double kMaxPassesPerStep = 1000;

}  // namespace

// Holds one clip's playback values for its Animation, which changes them directly, and works out
// which events a span of time passes. Time here is unwrapped: it runs on past the clip's length,
// and CollectEvents splits it into passes. Changes to the mixing transforms mark the owner's
// bindings dirty, and Drives then filters the curves when the owner binds them.
AnimationState::AnimationState(Animation& owner, std::string name, std::shared_ptr<AnimationClip> clip)
    : owner_(&owner), name_(std::move(name)), clip_(std::move(clip)) {}

float AnimationState::length() const {
    return clip_->length();
}

float AnimationState::normalizedTime() const {
    const float l = length();
    return l > 0.0f ? time_ / l : 0.0f;
}

void AnimationState::SetNormalizedTime(float t) {
    // A value of 2.5 on a clip of length 2 gives time 5, half way through the third pass of a
    // loop. Events jumped over are not sent, since the next step collects from the new time.
    time_ = t * length();
}

void AnimationState::SetLayer(int layer) {
    layer_ = layer;
}

WrapMode AnimationState::effectiveWrapMode() const {
    if (wrapMode_ != WrapMode::Default) return wrapMode_;
    if (clip_->wrapMode() != WrapMode::Default) return clip_->wrapMode();
    if (owner_->wrapMode() != WrapMode::Default) return owner_->wrapMode();
    return WrapMode::Once;
}

void AnimationState::AddMixingTransform(Transform& bone, bool recursive) {
    mixing_.push_back(Mix{Ref<GameObject>(&bone.gameObject()), recursive});
    owner_->bindingsDirty_ = true;
}

void AnimationState::RemoveMixingTransform(Transform& bone) {
    std::erase_if(mixing_, [&](const Mix& m) { return m.bone.Get() == &bone.gameObject(); });
    owner_->bindingsDirty_ = true;
}

// An empty list means no restriction. Destroyed bones are skipped but stay in the list, so a state
// whose bones are all gone drives nothing rather than everything.
bool AnimationState::Drives(const Transform& target) const {
    if (mixing_.empty()) return true;
    for (const Mix& m : mixing_) {
        GameObject* bone = m.bone.Get();
        if (!bone) continue;
        if (&bone->transform() == &target) return true;
        if (m.recursive && target.IsChildOf(bone->transform())) return true;
    }
    return false;
}

void AnimationState::Rewind() {
    time_ = 0;
    fireStartEvents_ = true;
}

void AnimationState::StopNow() {
    enabled_ = false;
    time_ = 0;
    weight_ = 0;
    fadeRate_ = 0;
    stopWhenFaded_ = false;
    fireStartEvents_ = false;
}

void AnimationState::FadeTo(float target, float rate, bool stopWhenFaded, unsigned step) {
    // A repeated request must not renew fadeStep_: AdvanceState skips the fade in the step it was
    // set, so a CrossFade called each frame would never progress.
    if (fadeTarget_ == target && fadeRate_ == rate && stopWhenFaded_ == stopWhenFaded) return;
    fadeTarget_ = target;
    fadeRate_ = rate;
    stopWhenFaded_ = stopWhenFaded;
    fadeStep_ = step;
}

// In the held start step from equals to and the span is empty, so only includeStart lets an event
// at time 0 through.
void AnimationState::CollectEvents(const AnimationClip& clip, WrapMode mode, double from, double to,
                                   bool includeStart, std::vector<DueEvent>& out) {
    const auto& events = clip.events();
    if (events.empty()) return;
    const bool forward = to >= from;
    const double lo = std::min(from, to), hi = std::max(from, to);
    // Half-open in the direction of travel, so back-to-back steps never send an event twice.
    auto due = [&](double u) {
        if (includeStart && u == from) return true;
        return forward ? (u > lo && u <= hi) : (u >= lo && u < hi);
    };
    const double length = clip.length();
    const bool repeats = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && length > 0;

    if (!repeats) {
        for (int i = 0; i < static_cast<int>(events.size()); ++i)
            if (due(events[i].time)) out.push_back(DueEvent{events[i].time, 0, i});
    } else {
        double firstPass = std::floor(lo / length);
        const double lastPass = std::floor(hi / length);
        firstPass = std::max(firstPass, lastPass - kMaxPassesPerStep);
        for (double p = firstPass; p <= lastPass; ++p) {
            const long long pass = static_cast<long long>(p);
            // Negative odd passes give a remainder of -1, so the test is against 0 and not 1.
            const bool backward = mode == WrapMode::PingPong && (pass % 2 != 0);
            for (int i = 0; i < static_cast<int>(events.size()); ++i) {
                const double e = events[i].time;
                if (mode == WrapMode::PingPong) {
                    // A turning point belongs to the pass that reaches it; the next pass starts there.
                    if (backward && e >= length) continue;
                    if (!backward && e <= 0.0 && pass != 0) continue;
                }
                // Puts the event on the unwrapped time line. With length 2 and an event at 0.5, a
                // loop meets it at 0.5, 2.5 and 4.5; ping-pong meets it at 0.5, 3.5 and 4.5.
                const double u = p * length + (backward ? length - e : e);
                if (due(u)) out.push_back(DueEvent{u, static_cast<int>(pass), i});
            }
        }
    }
    // In a loop, an event at the end of one pass and one at time 0 of the next fall on the same
    // moment; the pass number puts them in the order of travel.
    std::stable_sort(out.begin(), out.end(), [forward](const DueEvent& a, const DueEvent& b) {
        if (a.when != b.when) return forward ? a.when < b.when : a.when > b.when;
        return forward ? a.pass < b.pass : a.pass > b.pass;
    });
}

}  // namespace eng
