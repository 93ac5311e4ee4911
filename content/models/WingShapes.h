// The five wing shapes a butterfly can wear, as meshes for its four wing parts. Each wing lies flat
// in the body's x-z plane, hinged at its part's origin; its texture coordinates follow the wing
// picture's layout (WingLayout.h), the right wings mirroring the left ones.
#pragma once

#include <array>
#include <memory>

namespace eng {
class Mesh;
}

namespace content {

inline constexpr int kWingShapes = 5;

// Where the wing parts are hinged on the body, in the butterfly's own axes.
inline constexpr float kFrontHingeX = 0.18f, kFrontHingeZ = 0.35f;
inline constexpr float kRearHingeX = 0.16f, kRearHingeZ = -0.25f;

// Meshes of shape 1..5 in the order left front, left rear, right front, right rear. Shapes:
// 1 classic rounded, 2 swallowtail, 3 long narrow, 4 scalloped, 5 broad moth-like. Outside 1..5,
// shape 1. Fresh meshes each call, named "Wing<shape>/<part>".
std::array<std::shared_ptr<eng::Mesh>, 4> MakeWingMeshes(int shape);

}  // namespace content
