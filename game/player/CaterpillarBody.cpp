// CaterpillarBody: making and taking away a caterpillar's segment objects.
#include "game/player/CaterpillarBody.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameScript.h"

namespace game {

// Builds, poses and removes the row of segments behind a caterpillar's head, holding no state of
// its own: the caller owns the trail, the segment references and the facings. Make fills all
// three, Place then poses the segments from them as the head moves, and Destroy ends the row.
// Segment k, facing k and trail point k + 1 belong together, point 0 being the head's.
eng::MeshRenderer* CaterpillarBody::HeadRenderer(eng::GameObject& head) {
    if (auto* renderer = head.GetComponent<eng::MeshRenderer>()) return renderer;
    const auto all = head.GetComponentsInChildren<eng::MeshRenderer>();
    return all.empty() ? nullptr : all.front();
}

void CaterpillarBody::Make(eng::GameObject& head, int count, float dist, SegmentTrail& trail,
                           std::vector<eng::Ref<eng::GameObject>>& segments,
                           std::vector<eng::Quaternion>& facings, const eng::Prefab* from, bool wearHead) {
    const eng::Transform& at0 = head.transform();
    const eng::Vector3 up = at0.up();
    // Behind the head along the surface: its backward direction with any tilt out of the surface
    // taken away (a head looking straight up or down lays its body along its own down instead).
    eng::Vector3 back = -(at0.forward() - up * eng::Vector3::Dot(at0.forward(), up));
    back = back.sqrMagnitude() > 1e-6f ? back.normalized() : -at0.forward();
    const eng::Quaternion facing = eng::Quaternion::LookRotation(-back, up);
    trail.dist = dist;
    // The trail is restarted here, while segments and facings are only appended to, so both lists
    // must come in empty for the indices to match.
    trail.points = {at0.position()};
    if (!from) from = GameScript::gCaterpillarSegment.get();
    auto* headRenderer = wearHead ? HeadRenderer(head) : nullptr;
    eng::World& world = head.world();
    for (int j = 0; j < count; ++j) {
        // With dist 0.25 and count 10 the segments lie 0.25, 0.5 and so on up to 2.5 behind the
        // head, and the trail ends up with 11 points.
        const eng::Vector3 at = at0.position() + back * (dist * static_cast<float>(j + 1));
        eng::GameObject* segment =
            from ? world.Instantiate(*from, at, eng::Quaternion::identity()) : world.CreateObject("CaterpillarSegment");
        // Sets the pose for both ways of creation, since CreateObject is given none. Shown is
        // applied only on writing to the transform; facings keeps the unconverted rotation.
        segment->transform().SetPositionAndRotation(at, SegmentTrail::Shown(facing));
        if (headRenderer)
            for (auto* renderer : segment->GetComponentsInChildren<eng::MeshRenderer>())
                renderer->SetSharedMaterial(headRenderer->material());
        segments.emplace_back(segment);
        trail.points.push_back(at);
        facings.push_back(facing);
    }
}

void CaterpillarBody::Place(const std::vector<eng::Ref<eng::GameObject>>& segments, const SegmentTrail& trail,
                            const eng::Vector3& head, float t, std::vector<eng::Quaternion>& facings) {
    for (std::size_t k = 0; k < segments.size() && k < facings.size(); ++k) {
        eng::GameObject* segment = segments[k].Get();
        // A segment that is already gone is skipped without shifting the others, which keep their
        // own trail index.
        if (!segment) continue;
        const int index = static_cast<int>(k);
        // facings[k] is both the fallback and the result, so it carries over from call to call.
        trail.SegmentFacing(index, head, t, facings[k]);
        segment->transform().SetPositionAndRotation(trail.SegmentPosition(index, t),
                                                    SegmentTrail::Shown(facings[k]));
    }
}

void CaterpillarBody::Destroy(std::vector<eng::Ref<eng::GameObject>>& segments) {
    for (auto& segment : segments)
        if (eng::GameObject* s = segment.Get()) s->world().Destroy(s);
    segments.clear();
}

}  // namespace game
