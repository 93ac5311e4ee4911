// The orbit camera's way round the plants: line tests against drawn meshes and solid colliders.
#include "game/player/CameraOcclusion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registered.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/remote/BaddyScript.h"

namespace game {
namespace {

using eng::Vector3;

// The part t in [0, 1] of the segment o + t·d inside the box, if any: [enter, leave].
bool SegmentMeetsBox(const Vector3& o, const Vector3& d, const eng::Bounds& box, float limit) {
    float enter = 0, leave = limit;
    const Vector3 lo = box.min(), hi = box.max();
    for (int axis = 0; axis < 3; ++axis) {
        const float oa = o[axis], da = d[axis];
        if (std::abs(da) < 1e-12f) {
            if (oa < lo[axis] || oa > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - oa) / da, t1 = (hi[axis] - oa) / da;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// Nearest t in (0, limit) where o + t·d crosses the triangle, from either side; `limit` when none.
float SegmentTriangle(const Vector3& o, const Vector3& d, const Vector3& a, const Vector3& b,
                      const Vector3& c, float limit) {
    const Vector3 e1 = b - a, e2 = c - a;
    const Vector3 p = Vector3::Cross(d, e2);
    const float det = Vector3::Dot(e1, p);
    if (std::abs(det) < 1e-12f) return limit;
    const float inv = 1.0f / det;
    const Vector3 s = o - a;
    const float u = Vector3::Dot(s, p) * inv;
    if (u < 0 || u > 1) return limit;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(d, q) * inv;
    if (v < 0 || u + v > 1) return limit;
    const float t = Vector3::Dot(e2, q) * inv;
    return t > 0 && t < limit ? t : limit;
}

Vector3 AxisOf(int axis) {
    return axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward();
}

// Squared distance from `p` to the segment from `o` by t·d, t in [0, limit].
float DistanceToSegmentSqr(const Vector3& p, const Vector3& o, const Vector3& d, float limit) {
    const float dd = d.sqrMagnitude();
    const float t = dd > 0 ? eng::Mathf::Clamp(Vector3::Dot(p - o, d) / dd, 0.0f, limit) : 0.0f;
    return (o + d * t - p).sqrMagnitude();
}

bool PartOf(const eng::Transform& t, const eng::Transform* ignore) {
    return ignore && t.IsChildOf(*ignore);
}

// The other players' creatures never push the camera away: a friend beside the butterfly stays in
// view (with the name and its buttons) instead of ending up behind the camera.
bool OtherPlayer(const eng::Transform& t) {
    return t.gameObject().GetComponentInParent<BaddyScript>() != nullptr;
}

// Which drawn meshes are parts of another player's creature (OtherPlayer), by place in the list of
// renderers. Worked out again only when renderers or creatures came or went or the hierarchy
// changed: those parts move every frame, so their bounds would otherwise be worked out anew for each
// renderer in every step, only for the part to be left out in the end.
const std::vector<char>& OtherPlayersParts() {
    static std::vector<char> parts;
    static std::uint64_t renderers = 0, creatures = 0, hierarchy = 0;
    static std::vector<const eng::Transform*> holders;
    const auto& all = eng::Registered<eng::MeshRenderer>::All();
    if (renderers == eng::Registered<eng::MeshRenderer>::Version() &&
        creatures == eng::Registered<BaddyScript>::Version() &&
        hierarchy == eng::GameObject::hierarchyVersion() && parts.size() == all.size())
        return parts;
    renderers = eng::Registered<eng::MeshRenderer>::Version();
    creatures = eng::Registered<BaddyScript>::Version();
    hierarchy = eng::GameObject::hierarchyVersion();
    holders.clear();
    for (const BaddyScript* creature : eng::Registered<BaddyScript>::All())
        holders.push_back(&creature->transform());
    std::sort(holders.begin(), holders.end());
    parts.assign(all.size(), 0);
    if (holders.empty()) return parts;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (const eng::Transform* t = &all[i]->transform(); t && !parts[i]; t = t->parent())
            parts[i] = std::binary_search(holders.begin(), holders.end(), t);
    return parts;
}

using Lines = std::array<Vector3, CameraOcclusion::kLines>;
using Parts = std::array<float, CameraOcclusion::kLines>;

// The first drawn triangle on each segment from `from[i]` to `to`, as a part of the segment (1: none).
// One pass over the drawn meshes serves every line.
void FirstDrawn(const Vector3* from, int count, const Vector3& to, const eng::Transform* ignore,
                float* best) {
    const std::vector<char>& otherPlayers = OtherPlayersParts();
    const auto& renderers = eng::Registered<eng::MeshRenderer>::All();
    for (std::size_t r = 0; r < renderers.size(); ++r) {
        eng::MeshRenderer* renderer = renderers[r];
        if (otherPlayers[r] || !renderer->isActiveAndEnabled()) continue;
        const auto* filter = renderer->gameObject().GetComponent<eng::MeshFilter>();
        if (!filter || !filter->sharedMesh()) continue;
        const eng::Transform& t = renderer->transform();
        if (PartOf(t, ignore)) continue;
        const eng::Mesh& mesh = *filter->sharedMesh();
        // Meshes rewritten every frame are sparks, trails and text, never what stands in the way.
        if (mesh.isDynamic()) continue;
        // A cheap look at the mesh's bounding sphere first: most plants are nowhere near the lines.
        const eng::Matrix4x4& toWorld = t.localToWorldMatrix();
        const Vector3 centre = toWorld.MultiplyPoint3x4(mesh.bounds().center);
        float scale = 0;
        for (int axis = 0; axis < 3; ++axis)
            scale = std::max(scale, toWorld.MultiplyVector(AxisOf(axis)).magnitude());
        const float radius = mesh.bounds().extents.magnitude() * scale;
        bool near = false;
        for (int l = 0; l < count && !near; ++l)
            near = DistanceToSegmentSqr(centre, from[l], to - from[l], best[l]) <= radius * radius;
        if (!near) continue;
        // In the mesh's own space a segment keeps its parameter, scale and all.
        const eng::Matrix4x4 toLocal = toWorld.inverse();
        const Vector3 end = toLocal.MultiplyPoint3x4(to);
        const auto& v = mesh.vertices();
        for (int l = 0; l < count; ++l) {
            const Vector3 o = toLocal.MultiplyPoint3x4(from[l]);
            const Vector3 d = end - o;
            if (!SegmentMeetsBox(o, d, mesh.bounds(), best[l])) continue;
            for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
                const auto& tri = mesh.GetTriangles(sub);
                for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
                    if (tri[i] >= v.size() || tri[i + 1] >= v.size() || tri[i + 2] >= v.size()) continue;
                    best[l] = SegmentTriangle(o, d, v[tri[i]], v[tri[i + 1]], v[tri[i + 2]], best[l]);
                }
            }
        }
    }
}

// The first solid collider on the segment, as a part of it (1: none). Triggers never hide anything.
float FirstSolid(const Vector3& from, const Vector3& delta, const eng::Transform* ignore) {
    const float length = delta.magnitude();
    if (length <= 0) return 1;
    for (const eng::RaycastHit& hit : eng::Physics::RaycastAll(from, delta, length, eng::Physics::kAllLayers,
                                                               eng::QueryTriggerInteraction::Ignore)) {
        if (hit.collider &&
            (PartOf(hit.collider->transform(), ignore) || OtherPlayer(hit.collider->transform())))
            continue;
        return hit.distance / length;  // sorted by distance
    }
    return 1;
}

}  // namespace

float CameraOcclusion::ClearDistance(const Vector3& from, const Vector3& to, const eng::Transform* ignore) {
    float drawn = 1;
    FirstDrawn(&from, 1, to, ignore, &drawn);
    return std::min(drawn, FirstSolid(from, to - from, ignore)) * (to - from).magnitude();
}

Lines CameraOcclusion::Points(const Vector3& subject, const Vector3& eye) {
    const Vector3 view = subject - eye;
    Vector3 across = Vector3::Cross(Vector3::up(), view);
    if (across.sqrMagnitude() < 1e-8f) across = Vector3::right();
    across.Normalize();
    Vector3 up = Vector3::Cross(view, across);
    up.Normalize();
    Lines points;
    for (int i = 0; i < kAcross; ++i) {
        const float x = kSpan * (2.0f * static_cast<float>(i) / (kAcross - 1) - 1);
        for (int j = 0; j < kUp; ++j) {
            const float y = kRows[static_cast<std::size_t>(j)];
            points[static_cast<std::size_t>(i * kUp + j)] = subject + across * x + up * y;
        }
    }
    return points;
}

Parts CameraOcclusion::ClearParts(const Lines& points, const Vector3& eye, const eng::Transform* ignore) {
    // Fifteen ray casts in a row: take in moved transforms once, not before each of them.
    struct SyncOnce {
        bool was = eng::Physics::autoSyncTransforms;
        SyncOnce() {
            if (was) eng::Physics::SyncTransforms();
            eng::Physics::autoSyncTransforms = false;
        }
        ~SyncOnce() { eng::Physics::autoSyncTransforms = was; }
    } sync;
    Parts parts;
    parts.fill(1);
    FirstDrawn(points.data(), kLines, eye, ignore, parts.data());
    for (int i = 0; i < kLines; ++i)
        parts[static_cast<std::size_t>(i)] =
            std::min(parts[static_cast<std::size_t>(i)],
                     FirstSolid(points[static_cast<std::size_t>(i)],
                                eye - points[static_cast<std::size_t>(i)], ignore));
    return parts;
}

int CameraOcclusion::CoveredLines(const Vector3& eye, const Vector3& subject, const eng::Transform* ignore) {
    int covered = 0;
    for (float part : ClearParts(Points(subject, eye), eye, ignore))
        covered += part < 1 - 1e-4f;
    return covered;
}

Vector3 CameraOcclusion::Place(const Vector3& subject, const Vector3& wanted, const eng::Transform* ignore,
                               float dt) {
    const Vector3 way = wanted - subject;
    const float full = way.magnitude();
    if (full <= 1e-4f) return wanted;
    // How far out along each line the way is clear, as a part of that line; the camera may go out as
    // far as leaves no more than the allowed number of lines covered.
    Parts clear = ClearParts(Points(subject, wanted), wanted, ignore);
    wantedLines_ = 0;
    for (float part : clear)
        wantedLines_ += part < 1 - 1e-4f;
    std::sort(clear.begin(), clear.end());
    const float allowed = clear[kAllowedCovered];
    const bool covered = allowed < 1 - 1e-4f;
    const float nearest = std::min(kNearest, full);
    const float target = covered ? eng::Mathf::Clamp(allowed * full - kMargin, nearest, full) : full;
    if (distance_ < 0) distance_ = target;
    const float rate = target < distance_ ? kInRate : kOutRate;
    distance_ += (target - distance_) * std::min(1.0f, rate * dt);
    // The orbit's own distance changes too (it eases back to its length): never beyond it.
    distance_ = std::min(distance_, full);
    return subject + way * (distance_ / full);
}

}  // namespace game
