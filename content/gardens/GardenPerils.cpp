// The candles' flames, the sea and the spider nests, given their game components once the garden is
// built.
#include "content/gardens/GardenPerils.h"

#include "content/gardens/GardenBuilder.h"
#include "content/models/SpiderModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/terrain/Terrain.h"
#include "game/hazards/CandleScript.h"
#include "game/hazards/SeaScript.h"
#include "game/hazards/SpiderMove.h"
#include "game/hazards/SpiderSpawnScript.h"
#include "game/hazards/TheBrain.h"

namespace content {
namespace {

constexpr const char* kSpiderPath = "Prefabs/SpiderPrefab";

std::optional<bool>& PerilsOverride() {
    static std::optional<bool> enabled;
    return enabled;
}

// Among the great tree's roots (it stands at (40, 60)), and in the night garden's far lawn away
// from the candle walks.
bool NestOf(Garden garden, eng::Vector3& at) {
    if (garden == Garden::OldSycamore)
        at = eng::Vector3(62, 0, 48);
    else if (garden == Garden::JardinDeNuit)
        at = eng::Vector3(-160, 0, 150);
    else
        return false;
    return true;
}

void AddSpiderNest(eng::World& world, const GardenSetup& setup) {
    eng::Vector3 at;
    if (!NestOf(setup.garden, at)) return;
    const auto* terrain = setup.terrain ? setup.terrain->GetComponent<eng::Terrain>() : nullptr;
    at.y = (terrain ? terrain->SampleHeight(at) : 0.0f) + 2;
    eng::GameObject* nest = world.CreateObject("SpiderSpawn");
    nest->transform().SetPosition(at);
    // The brain shares the keeper's choice of target with the room.
    nest->AddComponent<game::TheBrain>();
    nest->AddComponent<game::SpiderSpawnScript>();
}

}  // namespace

void RegisterPerilTemplates() {
    auto model = eng::Resources::Load<eng::Prefab>(kSpiderPath);
    if (model) eng::Resources::Forget(kSpiderPath);
    eng::Resources::RegisterPrefab(kSpiderPath, [model](eng::World& world) {
        eng::GameObject* root = model ? model->Build(world) : BuildSpider(world);
        // Registering again wraps the last registration: the spider still gets one crawler.
        if (root && !root->GetComponent<game::SpiderMove>()) root->AddComponent<game::SpiderMove>();
        return root;
    });
}

void AddGardenPerils(eng::World& world, const GardenSetup& setup) {
    if (PerilsOverride() && !*PerilsOverride()) return;
    if (eng::GameObject* candles = world.Find("Candles"))
        for (eng::Transform* candle : candles->transform().children())
            if (eng::Transform* flame = candle->Find("Flame"))
                flame->gameObject().AddComponent<game::CandleScript>();
    if (eng::GameObject* sea = world.Find("Sea")) sea->AddComponent<game::SeaScript>();
    AddSpiderNest(world, setup);
}

void SetPerilsOverride(std::optional<bool> enabled) {
    PerilsOverride() = enabled;
}

}  // namespace content
