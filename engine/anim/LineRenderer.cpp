// LineRenderer: point editing and the camera-facing strip geometry.
#include "engine/anim/LineRenderer.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color32.h"
#include "engine/render/Material.h"

namespace eng {

// Turns a list of points into a ribbon facing the camera. Awake registers the line with the
// world's AnimationSystem, which calls UpdateDrawing with the camera position; that builds the
// strip, copies it into the effect mesh as triangles and uploads it. Point edits only change the
// stored list and show at the next rebuild.
void LineRenderer::Awake() {
    AnimationSystem::Install(gameObject().world()).Register(*this);
}

void LineRenderer::SetPositionCount(int count) {
    positions_.resize(static_cast<std::size_t>(count < 0 ? 0 : count), Vector3::zero());
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) positions_[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[index] : Vector3::zero();
}

void LineRenderer::BuildStrip(const Vector3& cameraPosition, std::vector<StripVertex>& out) const {
    out.clear();
    const int n = positionCount();
    if (n < 2) return;
    out.reserve(static_cast<std::size_t>(n) * 2);
    auto world = [&](int i) {
        return useWorldSpace_ ? positions_[i] : transform().TransformPoint(positions_[i]);
    };
    // Starting with previous equal to current makes the first tangent follow the first segment; at
    // the last point next equals current, so the final segment is used.
    Vector3 previous = world(0);
    Vector3 current = previous;
    Vector3 lastSide = Vector3::right();
    for (int i = 0; i < n; ++i) {
        const Vector3 next = i + 1 < n ? world(i + 1) : current;
        // The tangent averages both neighbouring segments so joints do not pinch.
        Vector3 tangent = (next - previous).normalized();
        // The line doubles back when next and previous coincide, so the incoming segment gives the
        // direction.
        if (tangent.sqrMagnitude() < 1e-12f) tangent = (current - previous).normalized();
        Vector3 side = Vector3::Cross(tangent, (cameraPosition - current).normalized()).normalized();
        if (side.sqrMagnitude() < 1e-12f) side = lastSide;  // looking straight along the line
        lastSide = side;
        // The early return guarantees n - 1 is at least 1. With 5 points, i = 1 gives t = 0.25;
        // widths 1 to 3 then give 1.5, so half is 0.75.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float half = 0.5f * (startWidth_ + (endWidth_ - startWidth_) * t);
        const Color color = Color::Lerp(startColor_, endColor_, t);
        out.push_back(StripVertex{current - side * half, color, t, 0.0f});
        out.push_back(StripVertex{current + side * half, color, t, 1.0f});
        previous = current;
        current = next;
    }
}

void LineRenderer::UpdateDrawing(const Vector3& cameraPosition) {
    if (!material_) material_ = std::make_shared<Material>(ShaderKind::Unlit, "Default-Line");
    BuildStrip(cameraPosition, strip_);
    drawing_.Clear();
    for (const StripVertex& v : strip_) {
        drawing_.positions.push_back(v.position);
        drawing_.colors.push_back(Color32(v.color));
        drawing_.uvs.emplace_back(v.u, v.v);
    }
    // Each point adds two vertices, so a step of 2 moves one segment on. Three points give 6
    // vertices, i = 0 and 2, and four triangles. Adding 3 to i, not subtracting from the size,
    // keeps an empty strip from wrapping around.
    for (std::uint32_t i = 0; i + 3 < strip_.size(); i += 2)
        for (std::uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u})
            drawing_.triangles.push_back(i + k);
    // Runs for an empty strip too, which clears what the previous frame drew.
    drawing_.Upload(*this, material_);
}

}  // namespace eng
