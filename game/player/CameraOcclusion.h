// CameraOcclusion: keeps the butterfly in the orbit camera's view among the plants. Each step it
// follows fifteen lines from the butterfly's body (a grid over it, five across its wings and three
// from just below it to above) towards the place the orbit wants the camera, finds the first thing on each
// that would hide the butterfly (any drawn mesh, or a solid collider such as the ground), and brings the
// camera in front of it so that no more than four lines (under a third) stay covered: quickly when
// something comes between, slowly back out when the way clears, so stems flicking past do not make the
// view jump.
#pragma once

#include <array>

#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace game {

class CameraOcclusion {
  public:
    static constexpr int kAcross = 5;
    static constexpr int kUp = 3;
    static constexpr int kLines = kAcross * kUp;
    // Lines that may stay covered where the camera goes (under a third: a stem across a wing tip
    // leaves the butterfly in view and the camera still); more than this is "covered".
    static constexpr int kAllowedCovered = 4;
    // How far from the body the lines start: across (out to the wing tips), and the heights of the
    // three rows (just below the body, which stands about a unit above what it walks on, so the
    // ground under a resting butterfly does not count, up to where raised wings reach).
    static constexpr float kSpan = 3.5f;
    static constexpr std::array<float, kUp> kRows = {-0.3f, 0.6f, 1.5f};
    // The camera stops this far in front of what covers the butterfly.
    static constexpr float kMargin = 1.0f;
    // And never comes closer to the butterfly than this (its wings span about 8).
    static constexpr float kNearest = 6.0f;
    // Share of the remaining way covered per second coming in and going back out.
    static constexpr float kInRate = 12.0f;
    static constexpr float kOutRate = 1.5f;

    // Distance from `from` towards `to` to the first drawn mesh or solid collider that is not part of
    // `ignore` (the butterfly itself) nor of another player's creature, or the whole distance when
    // the line is clear.
    static float ClearDistance(const eng::Vector3& from, const eng::Vector3& to,
                               const eng::Transform* ignore);
    // The points the lines start from, round `subject` as seen from `eye` (level: across is
    // horizontal).
    static std::array<eng::Vector3, kLines> Points(const eng::Vector3& subject, const eng::Vector3& eye);
    // How far along each line from its point to `eye` the way is clear, as a part of the line
    // (1: clear all the way).
    static std::array<float, kLines> ClearParts(const std::array<eng::Vector3, kLines>& points,
                                                const eng::Vector3& eye, const eng::Transform* ignore);
    // How many of the lines between the camera at `eye` and the butterfly at `subject` are covered.
    static int CoveredLines(const eng::Vector3& eye, const eng::Vector3& subject,
                            const eng::Transform* ignore);
    static bool Covered(const eng::Vector3& eye, const eng::Vector3& subject, const eng::Transform* ignore) {
        return CoveredLines(eye, subject, ignore) > kAllowedCovered;
    }

    // Where the camera goes this step: on the line from `subject` to `wanted`, in front of what
    // would cover the butterfly from `wanted`.
    eng::Vector3 Place(const eng::Vector3& subject, const eng::Vector3& wanted, const eng::Transform* ignore,
                       float dt);
    // How many of the lines were covered from the orbit's own place at the last step.
    int wantedCoveredLines() const { return wantedLines_; }
    // The camera's distance from the butterfly now (negative before the first step).
    float distance() const { return distance_; }
    // Starts over at the orbit's own distance (after the painting view, a respawn).
    void Reset() { distance_ = -1; }

  private:
    float distance_ = -1;
    int wantedLines_ = 0;
};

}  // namespace game
