// The perils' views: a garden, and once its plants are objects, the camera (and a posed spider).
#include "content/testscenes/PerilViews.h"

#include <functional>
#include <limits>

#include "content/gardens/Gardens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/hazards/SpiderMove.h"
#include "game/items/FlowerScript.h"

namespace content {
namespace {

using eng::Quaternion;
using eng::Vector3;

// Runs `place` each frame until it has found what it places by (the garden's builders make the
// flowers a frame or two after the scene starts).
class PlaceOnce : public eng::Component {
  public:
    explicit PlaceOnce(std::function<bool(eng::World&)> place) : place_(std::move(place)) {}
    void Update() override {
        if (place_ && place_(gameObject().world())) place_ = nullptr;
    }

  private:
    std::function<bool(eng::World&)> place_;
};

void Look(const Vector3& from, const Vector3& at) {
    eng::Camera* camera = eng::Camera::main();
    if (!camera) return;
    camera->transform().SetPosition(from);
    camera->transform().LookAt(at);
}

void Later(eng::World& world, std::function<bool(eng::World&)> place) {
    world.CreateObject("Peril view")->AddComponent<PlaceOnce>(std::move(place));
}

void CandleView(eng::World& world) {
    BuildJardinDeNuit(world);
    Later(world, [](eng::World& w) {
        eng::GameObject* candle = w.Find("Candle0");
        if (!candle) return false;
        const Vector3 flame = candle->transform().Find("Flame")->position();
        Look(flame + Vector3(26, 2, -30), flame + Vector3(0, -8, 0));
        return true;
    });
}

// The flower nearest to `near` with its stem capsule.
game::FlowerScript* FlowerNear(eng::World& world, const Vector3& near) {
    game::FlowerScript* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (game::FlowerScript* flower : world.FindObjectsOfType<game::FlowerScript>()) {
        if (!flower->gameObject().GetComponent<eng::CapsuleCollider>()) continue;
        const float d = Vector3::Distance(flower->transform().position(), near);
        if (d < bestDistance) {
            bestDistance = d;
            best = flower;
        }
    }
    return best;
}

void SpiderView(eng::World& world) {
    BuildOldSycamore(world);
    Later(world, [](eng::World& w) {
        game::FlowerScript* flower = FlowerNear(w, Vector3(-60, 0, -80));
        auto spiderTemplate = eng::Resources::Load<eng::Prefab>("Prefabs/SpiderPrefab");
        if (!flower || !spiderTemplate) return false;
        const eng::Transform& stem = flower->transform();
        const auto* capsule = flower->gameObject().GetComponent<eng::CapsuleCollider>();
        const float scale = stem.lossyScale().y;
        const float radius = capsule->radius() * stem.lossyScale().x;
        const Vector3 base = stem.position();
        const Vector3 side(-0.6f, 0, -0.8f);  // the stem's side that faces the camera
        // Head up the stem, belly on it, halfway up.
        const Vector3 at = base + Vector3(0, capsule->height() * scale * 0.45f, 0) + side * (radius + 1.5f);
        eng::GameObject* spider =
            w.Instantiate(*spiderTemplate, at, Quaternion::LookRotation(Vector3::up(), side));
        // Posed for the picture: it holds still on the stem.
        if (auto* move = spider->GetComponent<game::SpiderMove>()) move->SetEnabled(false);
        if (auto* body = spider->GetComponent<eng::Rigidbody>()) body->SetIsKinematic(true);
        spider->transform().SetLocalScale(Vector3(16, 16, 16));
        Look(at + side * 34 + Vector3(8, 4, 0), at + Vector3(0, 2, 0));
        return true;
    });
}

void UnderwaterView(eng::World& world) {
    BuildGoldenPond(world);
    Later(world, [](eng::World& w) {
        eng::GameObject* sea = w.Find("Sea");
        if (!sea) return false;
        const float level = sea->transform().position().y;
        // A little under the middle of the pond, looking up toward the shore and the lily pads.
        Look(Vector3(-40, level - 2.5f, -10), Vector3(40, level + 6, 60));
        return true;
    });
}

}  // namespace

void RegisterPerilViews() {
    eng::World::RegisterScene("candle view", CandleView);
    eng::World::RegisterScene("spider view", SpiderView);
    eng::World::RegisterScene("underwater view", UnderwaterView);
}

}  // namespace content
