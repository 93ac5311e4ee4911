// The frog test scene: the garden as players meet it, then one frog held at the moment its tongue
// reaches furthest (its own shot code draws the tongue).
#include "content/testscenes/FrogTestScene.h"

#include "content/gardens/Gardens.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/hazards/FrogScript.h"

namespace content {
namespace {

constexpr eng::Vector3 kPond{-20, 55, 10};

// Waits for the frogs to start, then holds the one out on the pond mid-shot at a butterfly.
class TonguePicture : public eng::Component {
  public:
    void LateUpdate() override {
        game::FrogScript* frog = OnTheWater();
        if (!frog || !frog->pHead) return;  // not started yet
        if (!butterfly_) Pose(*frog);
        // A sixth of a second left is where the shot reaches furthest; before the catch begins.
        frog->pEatTarget = &butterfly_->transform();
        frog->pEatTimer = 1.0f / 6;
        frog->Eat();
    }

  private:
    // The frog nearest the middle of the pond, where no reeds stand in the view.
    static game::FrogScript* OnTheWater() {
        game::FrogScript* best = nullptr;
        for (game::FrogScript* frog : game::FrogScript::All())
            if (!best || (frog->transform().position() - kPond).sqrMagnitude() <
                             (best->transform().position() - kPond).sqrMagnitude())
                best = frog;
        return best;
    }

    void Pose(game::FrogScript& frog) {
        frog.SetEnabled(false);
        eng::Transform& body = frog.transform();
        body.LookAt(eng::Vector3(kPond.x, body.position().y, kPond.z));
        const auto model = eng::Resources::Load<eng::Prefab>("Models/BaddyButterfly");
        const eng::Vector3 at = body.position() + body.forward() * 40 + eng::Vector3(0, 9, 0);
        butterfly_ = model ? gameObject().world().Instantiate(*model, at, eng::Quaternion::Euler(0, 200, 0))
                           : gameObject().world().CreateObject("Butterfly");
        if (eng::GameObject* camera = gameObject().world().Find("Main Camera")) {
            const eng::Vector3 middle = body.position() + body.forward() * 20 + eng::Vector3(0, 6, 0);
            camera->transform().SetPosition(middle + body.right() * 42 + eng::Vector3(0, 14, -8));
            camera->transform().LookAt(middle);
        }
    }

    eng::GameObject* butterfly_ = nullptr;
};

}  // namespace

void RegisterFrogTestScene() {
    eng::World::RegisterScene(kFrogTestScene, [](eng::World& world) {
        BuildGoldenPond(world);
        world.CreateObject("Tongue picture")->AddComponent<TonguePicture>();
    });
}

}  // namespace content
