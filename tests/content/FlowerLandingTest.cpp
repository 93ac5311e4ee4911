// A player aiming at a flower head lands on it: butterflies let go above the heads of the gardens'
// flowers, at the centre and out towards the rim, sink onto them and end up standing on that flower,
// in the garden that builds flower objects and in the one that builds plain plant colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "content/Scenes.h"
#include "content/models/PlantModels.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "game/core/GameTile.h"
#include "game/net/MUSScript.h"
#include "game/player/ButterflyScript.h"
#include "game/player/GoodyScript.h"
#include "tests/game/GameFixture.h"

namespace content {
namespace {

using eng::Vector3;

struct Head {
    Vector3 plant;   // the plant's foot
    Vector3 centre;  // the middle of its head
    float radius;    // half the head's width
    float top;       // height of the head's top
    std::string kind;
};

class FlowerLandingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        ResetGameState();
        eng::Prefs::OpenInMemory();
    }
    void TearDown() override {
        game::GoodyScript::ResetStatics();
        game::ButterflyScript::ResetStatics();
        eng::Physics::Reset();
        ResetGameState();
        eng::Prefs::Close();
    }

    static eng::World& Load(const char* scene) {
        RegisterScenes();
        eng::Time::SetFixedFrameTime(0.02f);
        eng::World& world = eng::World::Get();
        eng::GameObject* core = world.CreateObject("Core");
        core->AddComponent<game::MUSScript>();
        world.DontDestroyOnLoad(core);
        game::MUSScript::pServer = "127.0.0.1:1";
        world.LoadScene(scene);
        for (int i = 0; i < 3; ++i)
            world.Frame();
        return world;
    }

    // Flower heads of the tile, open to the sky (nothing else above their centre), `count` of them
    // spread over the list.
    static std::vector<Head> OpenHeads(const eng::Terrain& terrain, std::size_t count) {
        const auto data = terrain.terrainData();
        const Vector3 origin = terrain.transform().position();
        std::vector<Head> all;
        for (const eng::TreeInstance& plant : data->treeInstances()) {
            const Vector3 at = data->TreeWorldPosition(plant, origin);
            if (!game::GameTile::IsSolidTree(at)) continue;
            const std::string& path =
                data->treePrototypes()[static_cast<std::size_t>(plant.prototypeIndex)].prefabPath;
            for (const PlantPart& part : PlantParts(path)) {
                if (part.colliderTag != "flower") continue;
                const eng::Bounds& b = part.mesh->bounds();
                const Vector3 scale(plant.widthScale, plant.heightScale, plant.widthScale);
                Head head{at, at + Vector3::Scale(b.center, scale),
                          std::max(b.extents.x, b.extents.z) * plant.widthScale,
                          at.y + (b.center.y + b.extents.y) * plant.heightScale, path};
                eng::RaycastHit hit;
                if (eng::Physics::Raycast(Vector3(head.centre.x, 1000, head.centre.z), Vector3::down(),
                                          hit) &&
                    OnPlant(hit, head.plant))
                    all.push_back(head);
            }
        }
        // Round the kinds, so each kind's head is tried.
        std::map<std::string, std::vector<Head>> byKind;
        for (const Head& head : all)
            byKind[head.kind].push_back(head);
        std::vector<Head> picked;
        for (std::size_t round = 0; picked.size() < count && round < all.size(); ++round)
            for (auto& [kind, heads] : byKind)
                if (round < heads.size() && picked.size() < count)
                    picked.push_back(heads[round * 7 % heads.size()]);
        return picked;
    }

    // The hit is on the plant standing at `foot` (its object, or a part of it).
    static bool OnPlant(const eng::RaycastHit& hit, const Vector3& foot) {
        for (const eng::Transform* t = &hit.collider->transform(); t; t = t->parent()) {
            const Vector3 p = t->position();
            if (std::abs(p.x - foot.x) < 0.01f && std::abs(p.z - foot.z) < 0.01f) return true;
        }
        return false;
    }

    // Lets a butterfly go `above` the head's top at `offset` from its centre, moving at `velocity`
    // (and facing that way), and reports whether it comes to stand on that flower.
    static bool Descend(eng::World& world, const Head& head, const Vector3& offset, float above,
                        const Vector3& velocity = Vector3::zero()) {
        eng::GameObject* fly =
            world.Instantiate(*eng::Resources::Load<eng::Prefab>("Prefabs/ButterflyPrefab"));
        auto* script = fly->GetComponent<game::ButterflyScript>();
        const Vector3 start(head.centre.x + offset.x, head.top + above, head.centre.z + offset.z);
        fly->transform().SetPosition(start);
        const Vector3 across(velocity.x, 0, velocity.z);
        if (across.sqrMagnitude() > 0)
            fly->transform().SetRotation(eng::Quaternion::LookRotation(across, Vector3::up()));
        world.Frame();
        script->pRB->SetVelocity(velocity);
        bool stood = false;
        int walking = 0;
        for (int step = 0; step < 600 && walking < 25; ++step) {
            world.Frame();
            walking = script->pFlying ? 0 : walking + 1;
        }
        if (walking >= 25) {
            eng::RaycastHit hit;
            const eng::Transform& me = fly->transform();
            stood =
                eng::Physics::Raycast(me.position(), -me.up(), hit, game::ButterflyScript::kProbeLength) &&
                OnPlant(hit, head.plant);
        }
        world.Destroy(fly);
        world.Frame();
        return stood;
    }
};

// Two ways down, 24 of each per garden (eight heads, each at its centre and 0.4 and 0.7 of its radius
// out): let go 8 units above the head, and gliding in at 60 units a second from 25 units away, 5
// above the head's top, keys released.
TEST_F(FlowerLandingTest, ButterfliesComingDownOnFlowerHeadsLandOnThem) {
    struct Way {
        const char* name;
        float back, above, speed;
    };
    for (const char* scene : {"Old Sycamore", "Golden Pond"}) {
        SCOPED_TRACE(scene);
        eng::World& world = Load(scene);
        const auto* terrain = world.Find("Terrain")->GetComponent<eng::Terrain>();
        const std::vector<Head> heads = OpenHeads(*terrain, 8);
        ASSERT_EQ(heads.size(), 8u);
        for (const Way& way : {Way{"dropping", 0, 8, 0}, Way{"gliding in", 25, 5, 60}}) {
            int landed = 0, tries = 0;
            for (std::size_t i = 0; i < heads.size(); ++i) {
                for (float out : {0.0f, 0.4f, 0.7f}) {
                    const float a = 2.4f * static_cast<float>(tries++);
                    const Vector3 from(std::cos(a), 0, std::sin(a));
                    const bool on = Descend(world, heads[i], from * (out * heads[i].radius + way.back),
                                            way.above, -from * way.speed);
                    landed += on;
                    if (!on)
                        std::printf("%s, %s: missed %s at %.1f of its head's radius\n", scene, way.name,
                                    heads[i].kind.c_str(), out);
                }
            }
            std::printf("%s, %s: %d of %d descents landed on the flower\n", scene, way.name, landed, tries);
            EXPECT_GE(landed, 21) << way.name;
        }
        ResetGameState();
        eng::Prefs::OpenInMemory();
    }
}

}  // namespace
}  // namespace content
