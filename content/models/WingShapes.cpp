// Wing outlines as a radius around the hinge for each direction, from the leading edge (-90
// degrees) through the tip (0) to the trailing edge (+90); the mesh is a fan from the hinge.
#include "content/models/WingShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/models/MeshBuilder.h"
#include "content/textures/WingLayout.h"
#include "engine/render/Mesh.h"

namespace content {
namespace {

using eng::Vector2;
using eng::Vector3;

constexpr float kDeg = 3.14159265f / 180.0f;

struct Outline {
    std::function<float(float degrees)> radius;  // 0..1 of the wing's reach
    float span;                                  // world units from hinge to the farthest point
    float chord;                                 // world units across, leading to trailing edge
    float sweep;                                 // degrees the whole wing turns backward
    float fan = 0.6f;                            // how much of a half-turn the outline spans
};

float Bump(float x, float centre, float width) {
    return std::exp(-((x - centre) / width) * ((x - centre) / width));
}

Outline FrontOutline(int shape) {
    switch (shape) {
        case 2:  // swallowtail: a long pointed forewing
            return {[](float a) { return 0.55f + 0.45f * Bump(a, -25, 38); }, 4.0f, 3.0f, -12};
        case 3:  // longwing: narrow and far-reaching
            return {[](float a) { return 0.35f + 0.65f * Bump(a, -8, 30); }, 4.6f, 2.0f, -4};
        case 4:  // comma: scalloped, with a hooked tip
            return {[](float a) {
                        return 0.68f + 0.22f * Bump(a, -30, 30) + 0.1f * std::fabs(std::sin(a * 6 * kDeg));
                    },
                    3.7f, 3.0f, -14};
        case 5:  // moth: broad and round
            return {[](float a) { return 0.82f + 0.18f * std::cos((a + 20) * kDeg); }, 3.4f, 3.6f, -10};
        default:  // classic: a rounded triangle
            return {[](float a) { return 0.62f + 0.38f * Bump(a, -30, 45); }, 3.8f, 3.2f, -14};
    }
}

Outline RearOutline(int shape) {
    switch (shape) {
        case 2:  // the tail streams back from the rear wing
            return {[](float a) { return 0.62f + 0.12f * Bump(a, 5, 30) + 0.5f * Bump(a, 62, 7); }, 3.2f,
                    3.2f, 50};
        case 3:
            return {[](float a) { return 0.55f + 0.45f * Bump(a, 20, 35); }, 2.6f, 2.0f, 45};
        case 4:
            return {[](float a) {
                        return 0.72f + 0.16f * Bump(a, 35, 30) + 0.12f * std::fabs(std::sin(a * 5 * kDeg));
                    },
                    2.8f, 2.8f, 45};
        case 5:
            return {[](float a) { return 0.88f + 0.12f * std::cos((a - 30) * kDeg); }, 3.0f, 3.4f, 45};
        default:
            return {[](float a) { return 0.7f + 0.3f * Bump(a, 30, 45); }, 2.9f, 2.8f, 45};
    }
}

// The wing in the part's own axes: x outward (mirrored by `side`), z forward, y up.
std::shared_ptr<eng::Mesh> WingMesh(const Outline& outline, const WingArea& area, float side,
                                    const std::string& name) {
    constexpr int kSteps = 36;
    MeshBuilder b;
    const Tint tint{eng::Color::white(), 0.0f, 1};
    const Vector3 up = Vector3::up();
    const std::uint32_t hinge = b.AddVertex(Vector3::zero(), up, area.UV(0.0f, 0.5f), tint.color);
    for (int i = 0; i <= kSteps; ++i) {
        const float angle = -90.0f + 180.0f * static_cast<float>(i) / kSteps;
        const float r = std::clamp(outline.radius(angle), 0.05f, 1.0f);
        const float spanFraction = r * std::cos(angle * kDeg);  // 0..1 along the span
        const float chordOffset = r * std::sin(angle * kDeg);   // -1 leading .. +1 trailing
        // Positions fan over part of a half-turn and sweep back; the picture keeps the open layout.
        const float swept = (angle * outline.fan + outline.sweep) * kDeg;
        const float x = side * outline.span * r * std::cos(swept);
        const float z = -outline.chord * 0.75f * r * std::sin(swept);
        const Vector2 uv =
            area.UV(std::clamp(spanFraction, 0.0f, 1.0f), std::clamp(0.5f + 0.5f * chordOffset, 0.0f, 1.0f));
        b.AddVertex(Vector3(x, 0, z), up, uv, tint.color);
    }
    for (std::uint32_t i = 1; i <= kSteps; ++i) {
        // Wound so the face seen from above is the one whose normal points up, on both sides.
        if (side < 0)
            b.AddTriangle(hinge, i + 1, i);
        else
            b.AddTriangle(hinge, i, i + 1);
    }
    return b.Build(name);
}

}  // namespace

std::array<std::shared_ptr<eng::Mesh>, 4> MakeWingMeshes(int shape) {
    if (shape < 1 || shape > kWingShapes) shape = 1;
    const std::string prefix = "Wing" + std::to_string(shape) + "/";
    const Outline front = FrontOutline(shape), rear = RearOutline(shape);
    return {WingMesh(front, kFrontWingArea, -1, prefix + "leftwing"),
            WingMesh(rear, kRearWingArea, -1, prefix + "leftwingrear"),
            WingMesh(front, kFrontWingArea, 1, prefix + "rightwing"),
            WingMesh(rear, kRearWingArea, 1, prefix + "rightwingrear")};
}

}  // namespace content
