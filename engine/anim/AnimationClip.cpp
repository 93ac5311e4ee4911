// AnimationClip: curve storage, events and the derived length.
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace eng {

// Stores curves and events in the form playback relies on: one curve per path and property, and
// events in time order. The curve setters go through CurveFor, whose version count tells players
// to bind again, while events are read afresh at each step and leave the version alone.
AnimationClip::AnimationClip(std::string name, float length) : name_(std::move(name)), length_(length) {}

float AnimationClip::length() const {
    if (length_ > 0.0f) return length_;
    float end = 0.0f;
    for (const ClipCurve& c : curves_)
        end = std::max(end,
                       c.property == CurveProperty::Rotation ? c.rotation.duration() : c.vector.duration());
    for (const ClipEvent& e : events_)
        end = std::max(end, e.time);
    return end;
}

ClipCurve& AnimationClip::CurveFor(const std::string& path, CurveProperty property) {
    ++version_;
    for (ClipCurve& c : curves_)
        if (c.path == path && c.property == property) return c;
    // The returned reference is valid only until the next curve is added, so the setters assign
    // through it at once.
    curves_.push_back(ClipCurve{path, property, {}, {}});
    return curves_.back();
}

void AnimationClip::SetPositionCurve(const std::string& path, VectorCurve curve) {
    CurveFor(path, CurveProperty::Position).vector = std::move(curve);
}

void AnimationClip::SetScaleCurve(const std::string& path, VectorCurve curve) {
    CurveFor(path, CurveProperty::Scale).vector = std::move(curve);
}

void AnimationClip::SetRotationCurve(const std::string& path, RotationCurve curve) {
    CurveFor(path, CurveProperty::Rotation).rotation = std::move(curve);
}

void AnimationClip::AddEvent(float time, std::string functionName) {
    ClipEvent event{std::max(0.0f, time), std::move(functionName)};
    // Finds the first later event: adding 1.0 to 0.5, 1.0, 2.0 inserts before 2.0, after the equal
    // one.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

}  // namespace eng
