// The segment trail: laying points, and each segment's place and facing between two of them.
#include "game/player/SegmentTrail.h"

#include <algorithm>
#include <cmath>

namespace game {

SegmentTrail::Step SegmentTrail::Advance(const eng::Vector3& headPoint) {
    Step step;
    if (points.empty()) {
        points.push_back(headPoint);
        return step;
    }
    const float d = eng::Vector3::Distance(headPoint, points.front());
    step.into = d;
    if (d < dist || dist <= 0) return step;
    // A head that got several steps ahead at once (a late update, a long frame) lays the steps it
    // skipped along the way, so the body does not stretch out over the gap.
    const int skipped = static_cast<int>(d / dist) - 1;
    const eng::Vector3 from = points.front();
    const eng::Vector3 along = (headPoint - from) / d;
    if (skipped >= static_cast<int>(points.size()) - 1) {
        // Past the whole body: it is laid out straight behind the head.
        for (std::size_t i = 0; i < points.size(); ++i)
            points[i] = headPoint - along * (dist * static_cast<float>(i));
        looks_.clear();
        step.into = std::fmod(d, dist);
        step.laid = true;
        return step;
    }
    for (int k = 1; k <= skipped; ++k) {
        points.pop_back();
        points.insert(points.begin(), from + along * (dist * static_cast<float>(k)));
    }
    points.pop_back();
    points.insert(points.begin(), headPoint);
    if (skipped == 0 && looks_.size() + 1 == points.size() && !looks_.empty()) {
        looks_.pop_back();
        looks_.insert(looks_.begin(), LookAlong(points[0] - points[1]));
    } else {
        looks_.clear();
    }
    step.into = std::fmod(d, dist);
    step.laid = true;
    return step;
}

eng::Vector3 SegmentTrail::SegmentPosition(int k, float t) const {
    const auto i = static_cast<std::size_t>(k);
    if (i + 1 >= points.size()) return points.empty() ? eng::Vector3::zero() : points.back();
    return eng::Vector3::Lerp(points[i + 1], points[i], t);
}

SegmentTrail::Look SegmentTrail::LookAlong(const eng::Vector3& v) {
    if (v == eng::Vector3::zero()) return {};
    return {eng::Quaternion::LookRotation(v), true};
}

void SegmentTrail::RebuildLooks() const {
    looks_.clear();
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        looks_.push_back(LookAlong(points[i] - points[i + 1]));
}

bool SegmentTrail::SegmentFacing(int k, const eng::Vector3& head, float t, eng::Quaternion& facing) const {
    const auto i = static_cast<std::size_t>(k);
    if (i + 1 >= points.size()) return false;
    if (looks_.size() + 1 != points.size()) RebuildLooks();
    const Look& behind = looks_[i];
    const Look ahead = i == 0 ? LookAlong(head - points[0]) : looks_[i - 1];
    if (!behind.any || !ahead.any) return false;
    // Neighbouring looks differ by a few degrees: the normalised blend is as good as a slerp there.
    facing = eng::Quaternion::Lerp(behind.rotation, ahead.rotation, t);
    return true;
}

eng::Quaternion SegmentTrail::Shown(const eng::Quaternion& facing) {
    static const eng::Quaternion turn = eng::Quaternion::Euler(kModelTurnX, kModelTurnY, kModelTurnZ);
    return facing * turn;
}

float SegmentTrail::WaveLift(float wavePos, float dist) {
    return std::abs(std::sin(wavePos * 0.8f) * dist * 0.5f);
}

}  // namespace game
