// Playable gardens: the game's tile and terrain builders on the art team's gardens.
#include "content/gardens/PlayableGardens.h"

#include <map>
#include <string>

#include "content/challenges/ChallengeContent.h"
#include "content/gardens/GardenFrogs.h"
#include "content/gardens/GardenItems.h"
#include "content/gardens/GardenPerils.h"
#include "content/gardens/Gardens.h"
#include "content/gardens/PondNectarFlowers.h"
#include "content/gardens/ShadowTestScene.h"
#include "content/models/PlantModels.h"
#include "content/plain/PlainPrefabs.h"
#include "content/players/PlayerContent.h"
#include "content/testscenes/FrogTestScene.h"
#include "content/testscenes/SnakeToy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/render/Mesh.h"
#include "engine/terrain/Terrain.h"
#include "game/core/GameTile.h"
#include "game/terrain/MagicTerrain.h"
#include "game/terrain/MagicTerrainCells.h"
#include "game/terrain/TerrainAddColliders.h"
#include "game/terrain/TerrainAddGOS.h"

namespace content {
namespace {

// One template per plant kind: flowers wear the game's flower parts, other plants are themselves.
std::shared_ptr<eng::Prefab> PlayTemplate(const std::string& kind, const PlantShape& shape) {
    static std::map<std::string, std::shared_ptr<eng::Prefab>> made;
    if (auto it = made.find(kind); it != made.end()) return it->second;
    auto look = eng::Resources::Load<eng::Prefab>(kind);
    if (!shape.flower || !look) return made[kind] = look;
    FlowerShape flower;
    flower.stemHeight = shape.stemHeight;
    flower.stemRadius = shape.stemRadius;
    flower.headRadius = shape.headRadius;
    return made[kind] = MakeFlowerTemplate(kind + " (flower)", look, flower);
}

// All parts of a plant kind in one collision mesh, texture coordinates kept: a part's own collision
// shape where it has one (a flower head's includes its landing dish), else its drawn triangles.
std::shared_ptr<eng::CollisionMesh> CollisionMeshOf(const std::string& kind) {
    static std::map<std::string, std::shared_ptr<eng::CollisionMesh>> made;
    if (auto it = made.find(kind); it != made.end()) return it->second;
    std::vector<eng::Vector3> positions;
    std::vector<eng::Vector2> uvs;
    std::vector<std::uint32_t> indices;
    for (const PlantPart& part : PlantParts(kind)) {
        const auto first = static_cast<std::uint32_t>(positions.size());
        if (part.collision) {
            const eng::CollisionMesh& shape = *part.collision;
            positions.insert(positions.end(), shape.positions().begin(), shape.positions().end());
            if (shape.uvs().empty())
                uvs.resize(positions.size());
            else
                uvs.insert(uvs.end(), shape.uvs().begin(), shape.uvs().end());
            for (std::uint32_t i : shape.indices())
                indices.push_back(first + i);
            continue;
        }
        positions.insert(positions.end(), part.mesh->vertices().begin(), part.mesh->vertices().end());
        uvs.insert(uvs.end(), part.mesh->uv().begin(), part.mesh->uv().end());
        for (std::uint32_t i : part.mesh->triangles())
            indices.push_back(first + i);
    }
    return made[kind] = eng::CollisionMesh::Create(std::move(positions), std::move(indices), std::move(uvs));
}

// Half hidden in the grass south-east of the great tree, facing the way most players come from.
void AddSnakeToy(eng::World& world, const GardenSetup& setup) {
    const eng::Vector3 at(150.0f, 0.0f, -190.0f);
    const auto* terrain = setup.terrain ? setup.terrain->GetComponent<eng::Terrain>() : nullptr;
    const float ground = terrain ? terrain->SampleHeight(at) : 0.0f;
    BuildSnakeToy(world, eng::Vector3(at.x, ground + 1.6f, at.z), eng::Quaternion::Euler(0, 200, 0));
}

std::optional<PlantSwap>& PlantSwapOverride() {
    static std::optional<PlantSwap> swap;
    return swap;
}

}  // namespace

void FinishGardenForPlay(eng::World& world, const GardenSetup& setup) {
    // The tile is read when GameTile wakes: configure it before it does.
    eng::GameObject* tile = world.CreateObject("GameTile");
    tile->SetActive(false);
    tile->AddComponent<game::GameTile>()->pTileRect = setup.tile;
    tile->SetActive(true);
    // The night garden's small decorations, and the display (which also draws the players' names
    // with their shadow, so the gardens carry no second set of name labels).
    AddGardenEffects(world, GardenName(setup.garden));
    AddHeadsUpDisplay(world, setup);
    AddPickUps(world, setup);
    AddFrogs(world, setup);
    AddGardenPerils(world, setup);
    if (setup.garden == Garden::OldSycamore) AddSnakeToy(world, setup);
    // The challenge starts where the first spawn point is, so a designer's recording run begins in it.
    if (eng::GameObject* spawns = world.Find("Spawns"); spawns && !spawns->transform().children().empty())
        AddChallenge(world, spawns->transform().children().front()->position(),
                     StoredChallengeRoute(setup.garden));

    if (setup.garden == Garden::GoldenPond) {
        AddPondNectarFlowers(world, setup);
        auto* builder = setup.terrain->AddComponent<game::TerrainAddColliders>();
        for (const std::string& kind : setup.plantKinds)
            builder->pMeshes.push_back(CollisionMeshOf(kind));
        return;
    }
    std::vector<std::shared_ptr<eng::Prefab>> templates;
    for (std::size_t k = 0; k < setup.plantKinds.size(); ++k)
        templates.push_back(PlayTemplate(setup.plantKinds[k], setup.plantShapes[k]));
    auto* builder = setup.terrain->AddComponent<game::TerrainAddGOS>();
    switch (PlantSwapOf(setup.garden)) {
        case PlantSwap::AllAtStart:
            builder->pGOS = std::move(templates);
            break;
        case PlantSwap::ByDistance:
            builder->pBuildPlants = false;  // it only goes online; the swap makes the flowers
            setup.terrain->AddComponent<game::MagicTerrain>()->pReplacements = std::move(templates);
            break;
        case PlantSwap::ByCell:
            builder->pBuildPlants = false;
            setup.terrain->AddComponent<game::MagicTerrainCells>()->pReplacements = std::move(templates);
            break;
    }
}

PlantSwap PlantSwapOf(Garden garden) {
    if (PlantSwapOverride()) return *PlantSwapOverride();
    return garden == Garden::JardinDeNuit ? PlantSwap::ByCell : PlantSwap::AllAtStart;
}

void SetPlantSwapOverride(std::optional<PlantSwap> swap) {
    PlantSwapOverride() = swap;
}

void RegisterPlayableGardens() {
    RegisterGardens();
    RegisterItemTemplates();
    RegisterPerilTemplates();
    RegisterChallengeTemplates();
    SetGardenFinisher(FinishGardenForPlay);
    RegisterFrogTestScene();
    RegisterShadowTestScene();
}

}  // namespace content
