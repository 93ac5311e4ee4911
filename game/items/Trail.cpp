// The fading ribbon trail: point upkeep, coarsening, mesh building and the final fade.
#include "game/items/Trail.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace {

constexpr std::size_t kInitialCapacity = 100;
constexpr std::size_t kCapacityStep = 50;

// Piecewise-linear along a list of values spread evenly over the age ratio 0..1.
template <class T, class LerpFn>
T Piecewise(const std::vector<T>& values, float a, LerpFn lerp) {
    // Needs at least two values, or size() - 2 wraps round. With three values, a = 0.75 gives r =
    // 1.5 and k = 1, halfway between the second and third. At a = 1, r = 2 and k is pulled back to
    // 1, which gives the last value.
    const float r = a * static_cast<float>(values.size() - 1);
    std::size_t k = static_cast<std::size_t>(std::floor(eng::Mathf::Max(r, 0.0f)));
    if (k > values.size() - 2) k = values.size() - 2;
    return lerp(values[k], values[k + 1], r - static_cast<float>(k));
}

}  // namespace

void Trail::Start() {
    points_.reserve(kInitialCapacity);
    eng::World& world = gameObject().world();
    eng::GameObject* ribbon = world.CreateObject("Trail");
    // Left without a parent at the origin because the mesh holds world positions; under the moving
    // object the whole ribbon would be dragged along.
    ribbon->transform().SetPositionAndRotation(eng::Vector3::zero(), eng::Quaternion::identity());
    mesh_ = std::make_shared<eng::Mesh>();
    mesh_->MarkDynamic();
    ribbon->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh_);
    renderer_ = ribbon->AddComponent<eng::MeshRenderer>();
    // FadeOut lowers the tint of this material, so it works on a copy and leaves the shared one as
    // it was.
    ownMaterial_ =
        material ? material->Clone() : std::make_shared<eng::Material>(eng::ShaderKind::Additive, "Trail");
    renderer_->SetSharedMaterial(ownMaterial_);
    const float alpha = ownMaterial_->GetColor("_TintColor").a;
    fadeRate_ = alpha > 0 ? 1 / alpha : 1;
    trailObject_ = ribbon;
}

void Trail::OnDestroy() {
    // The ribbon is not a child of this object, so it has to be destroyed separately.
    if (trailObject_) trailObject_->world().Destroy(trailObject_.Get());
}

void Trail::Update() {
    if (!trailObject_) return;
    const double now = eng::Time::time;
    if (!emit) emissionDone_ = true;
    // Latches: once emit has been seen false, setting it to true again has no effect.
    if (emissionDone_) emit = false;
    DropExpired(now);
    Coarsen();
    if (emit) AddOrUpdatePoints(now);
    if (points_.size() < 2) {
        renderer_->SetEnabled(false);
        // A stopped trail whose points have all aged away has nothing left to fade.
        if (!emit && points_.empty()) RemoveSelf();
        return;
    }
    renderer_->SetEnabled(true);
    if (emit)
        RebuildMesh(now);
    else
        FadeOut();
}

void Trail::DropExpired(double now) {
    std::size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].timeCreated > lifeTime)
        ++expired;
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
}

void Trail::Coarsen() {
    if (static_cast<int>(points_.size()) <= optimizeCount) return;
    // Removes no points, but makes new ones rarer, one notch a frame at most. With the defaults,
    // 31 points raise the limit to 31, maxAngle to 2.1 and maxVertexDistance to 1.05; nothing here
    // lowers them again.
    optimizeCount += 1;
    maxAngle += optimizeAngleInterval;
    maxVertexDistance += optimizeDistanceInterval;
}

void Trail::AddPoint(double now) {
    if (points_.size() == points_.capacity()) points_.reserve(points_.capacity() + kCapacityStep);
    points_.push_back(Point{now, transform().position(), transform().rotation()});
}

// The newest point rides along with the object and point(1) is the last one fixed in place, so an
// empty trail starts with two.
void Trail::AddOrUpdatePoints(double now) {
    if (points_.empty()) {
        AddPoint(now);
        AddPoint(now);
    } else if (points_.size() == 1) {
        AddPoint(now);
    }
    // AddPoint can move the storage and leave this reference dangling, so read it only before that
    // call.
    const Point& second = point(1);
    const float d2 = (second.position - transform().position()).sqrMagnitude();
    const bool farEnough = d2 > minVertexDistance * minVertexDistance;
    // With the defaults, a move of 0.5 with an angle of 3 adds a point, while the same angle after
    // a move of 0.05 only updates the newest one.
    if (farEnough && (d2 > maxVertexDistance * maxVertexDistance ||
                      eng::Quaternion::Angle(transform().rotation(), second.rotation) > maxAngle)) {
        AddPoint(now);
        return;
    }
    points_.back() = Point{now, transform().position(), transform().rotation()};
}

eng::Color Trail::ColorAt(float a) const {
    if (colors.empty()) return eng::Color::Lerp(eng::Color::white(), eng::Color::clear(), a);
    if (colors.size() == 1) return eng::Color::Lerp(colors[0], eng::Color::clear(), a);
    if (colors.size() == 2) return eng::Color::Lerp(colors[0], colors[1], a);
    return Piecewise(colors, a, [](const eng::Color& x, const eng::Color& y, float t) {
        return eng::Color::Lerp(x, y, t);
    });
}

float Trail::WidthAt(float a) const {
    if (widths.empty()) return 1;
    if (widths.size() == 1) return widths[0];
    if (widths.size() == 2) return eng::Mathf::Lerp(widths[0], widths[1], a);
    return Piecewise(widths, a, [](float x, float y, float t) { return eng::Mathf::Lerp(x, y, t); });
}

void Trail::RebuildMesh(double now) {
    const std::size_t n = points_.size();
    std::vector<eng::Vector3> vertices;
    std::vector<eng::Color32> vertexColors;
    std::vector<eng::Vector2> uv;
    std::vector<std::uint32_t> triangles;
    vertices.reserve(2 * n);
    vertexColors.reserve(2 * n);
    uv.reserve(2 * n);
    // Update calls this with two points or more; with none, n - 1 would wrap round.
    triangles.reserve(6 * (n - 1));
    const float newestAge = static_cast<float>(now - point(0).timeCreated);
    const float oldestAge = static_cast<float>(now - point(n - 1).timeCreated);
    const float span = oldestAge - newestAge;
    for (std::size_t j = 0; j < n; ++j) {
        const Point& p = point(j);
        const float age = static_cast<float>(now - p.timeCreated);
        const float ratio = lifeTime > 0 ? age / lifeTime : 1;
        const eng::Color colour = ColorAt(ratio);
        const float halfWidth = WidthAt(ratio) / 2;
        vertices.push_back(p.position + p.rotation * eng::Vector3(0, halfWidth, 0));
        vertices.push_back(p.position + p.rotation * eng::Vector3(0, -halfWidth, 0));
        vertexColors.emplace_back(colour);
        vertexColors.emplace_back(colour);
        // Runs from 0 at the newest point to 1 at the oldest. Two points made in the same frame
        // have no span, and both get 0.
        const float u = span > 0 ? (age - newestAge) / span : 0;
        uv.emplace_back(u, 0);
        uv.emplace_back(u, 1);
        if (j == 0) continue;
        // Point j owns vertices 2j and 2j + 1. For j = 1, a is 0 and the quad back to point 0 is
        // made of triangles 0 1 2 and 1 3 2.
        const auto a = static_cast<std::uint32_t>(2 * (j - 1));
        triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    mesh_->Clear();
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetColors(std::move(vertexColors));
    mesh_->SetUVs(std::move(uv));
    mesh_->SetTriangles(std::move(triangles));
    mesh_->RecalculateBounds();
}

void Trail::FadeOut() {
    eng::Color tint = ownMaterial_->GetColor("_TintColor");
    // A starting alpha of 1 runs out in lifeTime seconds and a lower one sooner: 0.5 gives a rate
    // of 2 and is gone in a quarter of that. The mesh is not rebuilt meanwhile, so the ribbon
    // keeps its last shape.
    const float fall = fadeRate_ * (1 / lifeTime) * eng::Time::deltaTime;
    if (tint.a - fall <= 0) {
        RemoveSelf();
        return;
    }
    tint.a -= fall;
    ownMaterial_->SetColor("_TintColor", tint);
}

void Trail::RemoveSelf() {
    eng::World& world = gameObject().world();
    if (trailObject_) world.Destroy(trailObject_.Get());
    world.Destroy(this);
}

}  // namespace game
