// SegmentTrail: the caterpillar's body as a trail of points laid behind its head, one every `dist`
// units, newest first. Each body segment sits between two neighbouring points, as far along as the
// head has moved into its next step, and faces from the point behind it towards the one ahead.
// The local caterpillar and the remote one share it.
#pragma once

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace game {

class SegmentTrail {
  public:
    // How the segment model is turned in its own frame after facing along the trail.
    static constexpr float kModelTurnX = -90, kModelTurnY = -90, kModelTurnZ = 0;

    std::vector<eng::Vector3> points;  // newest first: segment count + 1 once laid
    float dist = 0.25f;

    struct Step {
        float into = 0;     // how far the head point is into the next step, 0 <= into < dist
        bool laid = false;  // a new point was laid this time
    };

    // The head point H against the newest point: a full step or more lays H as the newest point and
    // drops the oldest.
    Step Advance(const eng::Vector3& headPoint);

    // Segment k (0 at the head) at the fraction t of the head's next step.
    eng::Vector3 SegmentPosition(int k, float t) const;
    // The facing of segment k, or false when one of its two directions is zero (the caller keeps
    // the last facing then). `head` is the head's own position, ahead of point 0.
    bool SegmentFacing(int k, const eng::Vector3& head, float t, eng::Quaternion& facing) const;
    // The whole rotation a segment shows for a facing.
    static eng::Quaternion Shown(const eng::Quaternion& facing);

    // The up-and-down lift of the head point for a wave phase: at most dist / 2.
    static float WaveLift(float wavePos, float dist);

  private:
    struct Look {
        eng::Quaternion rotation;
        bool any = false;  // false for a zero direction
    };
    static Look LookAlong(const eng::Vector3& v);
    void RebuildLooks() const;
    // looks_[k] faces from point k + 1 to point k; kept as points are laid, so a frame turns only
    // the head's own direction into a rotation.
    mutable std::vector<Look> looks_;
};

}  // namespace game
