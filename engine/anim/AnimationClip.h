// AnimationClip: named, timed curves on child paths of an animated object ("body/leftwing"; "" is
// the object itself) for local position, rotation and scale, plus events that call a named message
// on the object's components when playback passes their time.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/RotationCurve.h"
#include "engine/anim/VectorCurve.h"
#include "engine/anim/WrapMode.h"

namespace eng {

enum class CurveProperty { Position, Rotation, Scale };

struct ClipEvent {
    float time = 0;
    std::string functionName;  // sent with GameObject::SendMessage
};

// One animated property of one transform: the path, what it drives, and the curve.
struct ClipCurve {
    std::string path;
    CurveProperty property = CurveProperty::Position;
    VectorCurve vector;      // Position and Scale
    RotationCurve rotation;  // Rotation
};

class AnimationClip {
  public:
    explicit AnimationClip(std::string name, float length = 0.0f);

    const std::string& name() const { return name_; }
    // The length given, or, when none was (0), the time of the last key or event.
    float length() const;
    void SetLength(float length) { length_ = length; }
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

    // A second curve for the same path and property replaces the first.
    void SetPositionCurve(const std::string& path, VectorCurve curve);
    void SetScaleCurve(const std::string& path, VectorCurve curve);
    void SetRotationCurve(const std::string& path, RotationCurve curve);
    void AddEvent(float time, std::string functionName);

    const std::vector<ClipCurve>& curves() const { return curves_; }
    // Sorted by time (events at the same time keep the order they were added in).
    const std::vector<ClipEvent>& events() const { return events_; }
    // Changes whenever curves are added or replaced; players re-bind when it moves.
    unsigned version() const { return version_; }

  private:
    ClipCurve& CurveFor(const std::string& path, CurveProperty property);

    std::string name_;
    float length_;
    WrapMode wrapMode_ = WrapMode::Default;
    std::vector<ClipCurve> curves_;
    std::vector<ClipEvent> events_;
    unsigned version_ = 0;
};

}  // namespace eng
