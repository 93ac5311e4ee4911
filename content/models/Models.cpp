// Model registration.
#include "content/models/Models.h"

#include <functional>
#include <string>

#include "content/models/ButterflyModel.h"
#include "content/models/CandleModel.h"
#include "content/models/CreatureModels.h"
#include "content/models/FrogModel.h"
#include "content/models/ItemModels.h"
#include "content/models/PlantModels.h"
#include "content/models/SpiderModel.h"
#include "content/models/WingShapes.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"

namespace content {
namespace {

using Build = std::function<eng::GameObject*(eng::World&)>;

// Registers builder callbacks under resource paths, so that registration itself builds no models
// or wing meshes. A model goes under "Models/" and, when a prefab name is given and that path is
// still free, under "Prefabs/" too. The free-path test runs once, during this call, so templates
// meant to win must be registered before RegisterModels. Plants and wing meshes bypass this helper
// and are registered under their own paths.
void Model(const std::string& name, const std::string& prefab, Build build) {
    eng::Resources::RegisterPrefab("Models/" + name, build);
    if (!prefab.empty() && !eng::Resources::Has("Prefabs/" + prefab))
        eng::Resources::RegisterPrefab("Prefabs/" + prefab, build);
}

}  // namespace

void RegisterModels() {
    Model("Butterfly", "ButterflyPrefab", [](eng::World& w) {
        return BuildButterfly(w, {1, true, nullptr});
    });
    Model("BaddyButterfly", "BaddyButterflyPrefab", [](eng::World& w) {
        return BuildButterfly(w, {1, false, nullptr});
    });
    Model("Caterpillar", "CaterpillarPrefab", [](eng::World& w) { return BuildCaterpillarHead(w, true); });
    Model("BaddyCaterpillar", "BaddyCaterpillarPrefab",
          [](eng::World& w) { return BuildCaterpillarHead(w, false); });
    Model("CaterpillarSegment", "CaterpillarSegmentPrefab", BuildCaterpillarSegment);
    Model("MunchHole", "MunchHolePrefab", BuildMunchHole);
    Model("Pupa", "PupaPrefab", [](eng::World& w) { return BuildPupa(w, true); });
    Model("BaddyPupa", "BaddyPupaPrefab", [](eng::World& w) { return BuildPupa(w, false); });
    Model("Leaf", "LeafPrefab", BuildLeaf);
    Model("PickUp", "PickUpPrefab", BuildPickup);
    Model("Fireworks", "FireworkPrefab", BuildFireworks);
    Model("CheckPoint", "CheckPointPrefab", BuildCheckpoint);
    // An empty prefab name leaves this model under its "Models/" path alone.
    Model("Frog", "", BuildFrog);
    Model("Spider", "SpiderPrefab", BuildSpider);
    Model("Candle", "", BuildCandle);
    // The callback copies the path, because the list it comes from is gone once the loop ends.
    for (const std::string& path : PlantPaths())
        eng::Resources::RegisterPrefab(path, [path](eng::World& w) { return BuildPlant(w, path); });
    // The order must match the order in which MakeWingMeshes returns its parts, as the index picks
    // both name and mesh.
    const char* parts[4] = {"leftwing", "leftwingrear", "rightwing", "rightwingrear"};
    // Shapes count from 1 and parts from 0: shape 2 with part 1 becomes
    // "Meshes/Wing2/leftwingrear". Both numbers are captured by value, since the callback outlives
    // the loop.
    for (int shape = 1; shape <= kWingShapes; ++shape)
        for (int part = 0; part < 4; ++part)
            eng::Resources::Register<eng::Mesh>(
                "Meshes/Wing" + std::to_string(shape) + "/" + parts[part],
                [shape, part] { return MakeWingMeshes(shape)[static_cast<std::size_t>(part)]; });
}

}  // namespace content
