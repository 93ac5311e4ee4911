// Leaf and pickup templates, the pickups' layout per garden, and the display object.
#include "content/gardens/GardenItems.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/gardens/GardenBuilder.h"
#include "content/models/ItemModels.h"
#include "content/textures/TileNoise.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Texture2D.h"
#include "game/core/GameScript.h"
#include "game/hud/GUIScript.h"
#include "game/items/LeafScript.h"
#include "game/items/PickUpScript.h"

namespace content {
namespace {

using eng::Vector3;

constexpr const char* kLeafPath = "Prefabs/LeafPrefab";
constexpr const char* kPickUpPath = "Prefabs/PickUpPrefab";
// Pickups on the ground are made this high and fall onto whatever lies below when they start.
constexpr float kDropFrom = 600;
constexpr float kOverWater = 6;
constexpr float kTwoPi = 6.2831853f;

// The model registered under `path` (or built by `fallback`), with the component `AddParts` adds.
template <class AddParts>
void WrapTemplate(const char* path, eng::GameObject* (*fallback)(eng::World&), AddParts addParts) {
    auto model = eng::Resources::Load<eng::Prefab>(path);
    if (model) eng::Resources::Forget(path);
    eng::Resources::RegisterPrefab(path, [model, fallback, addParts](eng::World& world) {
        eng::GameObject* root = model ? model->Build(world) : fallback(world);
        if (root) addParts(*root);
        return root;
    });
}

// A path is a closed or open polyline on the ground; pickups are strung along it evenly.
struct Path {
    std::vector<eng::Vector2> points;
    int pickups;
};

std::vector<eng::Vector2> Loop(float cx, float cz, float radius, int corners, std::uint32_t seed) {
    std::vector<eng::Vector2> out;
    for (int i = 0; i <= corners; ++i) {
        const int k = i % corners;
        const float t = kTwoPi * static_cast<float>(k) / static_cast<float>(corners);
        const float r = radius * (0.85f + 0.3f * Hash01(static_cast<std::uint32_t>(k), seed));
        out.push_back(eng::Vector2(cx + std::cos(t) * r, cz + std::sin(t) * r));
    }
    return out;
}

std::vector<Path> PathsOf(Garden garden) {
    switch (garden) {
        case Garden::OldSycamore:
            // Round the great tree, and the lawn's long walk from corner to corner.
            return {{Loop(40, 60, 120, 10, 71), 14},
                    {{{-250, -230}, {-120, -60}, {60, -60}, {240, -250}}, 12}};
        case Garden::GoldenPond:
            // The shore path round the pond and the meadow track to it.
            return {{Loop(-20, 10, 175, 12, 72), 16}, {{{240, -240}, {150, -150}, {110, -40}}, 8}};
        case Garden::JardinDeNuit:
            // Down the middle of the two candle-lit walks that cross at (10, 10), and round the crossing.
            return {
                {{{10, -250}, {10, 250}}, 12}, {{{-250, 10}, {250, 10}}, 12}, {Loop(10, 10, 50, 6, 73), 6}};
    }
    return {};
}

float Length(const std::vector<eng::Vector2>& line) {
    float total = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        total += (line[i] - line[i - 1]).magnitude();
    return total;
}

eng::Vector2 PointAt(const std::vector<eng::Vector2>& line, float distance) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        const float step = (line[i] - line[i - 1]).magnitude();
        if (distance <= step && step > 0) return line[i - 1] + (line[i] - line[i - 1]) * (distance / step);
        distance -= step;
    }
    return line.back();
}

void MakePickUp(eng::World& world, const Vector3& position, bool overWater) {
    auto prefab = eng::Resources::Load<eng::Prefab>(kPickUpPath);
    if (!prefab) return;
    eng::GameObject* pickup = world.Instantiate(*prefab, position, eng::Quaternion::identity());
    if (!pickup) return;
    if (auto* script = pickup->GetComponent<game::PickUpScript>()) script->pAirDropped = overWater;
}

}  // namespace

void RegisterItemTemplates() {
    WrapTemplate(kLeafPath, BuildLeaf, [](eng::GameObject& leaf) { leaf.AddComponent<game::LeafScript>(); });
    WrapTemplate(kPickUpPath, BuildPickup, [](eng::GameObject& pickup) {
        auto* script = pickup.AddComponent<game::PickUpScript>();
        script->pAudioPickup = eng::Resources::Load<eng::AudioClip>("Sounds/PickupPop");
    });
}

void AddPickUps(eng::World& world, const GardenSetup& setup) {
    for (const Path& path : PathsOf(setup.garden)) {
        const float length = Length(path.points);
        for (int i = 0; i < path.pickups; ++i) {
            const float along = length * (static_cast<float>(i) + 0.5f) / static_cast<float>(path.pickups);
            const eng::Vector2 p = PointAt(path.points, along);
            MakePickUp(world, Vector3(p.x, kDropFrom, p.y), false);
        }
    }
    if (setup.waterLevel <= 0) return;
    // A ring over the pond: hovering at one height above the water, never dropped into it.
    for (int i = 0; i < 8; ++i) {
        const float t = kTwoPi * static_cast<float>(i) / 8.0f;
        MakePickUp(world,
                   Vector3(-20 + std::cos(t) * 60, setup.waterLevel + kOverWater, 10 + std::sin(t) * 60),
                   true);
    }
}

void AddHeadsUpDisplay(eng::World& world, const GardenSetup& setup) {
    eng::GameObject* hud = world.CreateObject("HUD");
    auto* source = hud->AddComponent<eng::AudioSource>();
    source->SetVolume(0.5f);
    source->SetSpatialBlend(0);
    auto* display = hud->AddComponent<game::GUIScript>();
    auto icon = [](const char* name) {
        return eng::Resources::Load<eng::Texture2D>(std::string("Textures/Icons/") + name);
    };
    display->pTexBar = eng::Resources::Load<eng::Texture2D>("Textures/Bar");
    display->pTexBarBk = eng::Resources::Load<eng::Texture2D>("Textures/BarBackground");
    display->pRainBowTex = eng::Resources::Load<eng::Texture2D>("Textures/DeathOverlay");
    display->pTexNectar = icon("nectar");
    display->pTexLeaf = icon("leaf");
    display->pTickTex = icon("tick");
    display->pCrossTex = icon("cross");
    display->pTexUpvote = icon("upvote");
    display->pLoveTex = icon("heart");
    display->pJoyTex = icon("touchpad");
    display->pCompassTex = icon("compass");
    display->pCompassArrowTex = icon("arrow");
    display->pChatTex = icon("chat");
    const char* ambience = setup.garden == Garden::OldSycamore  ? "Sounds/AmbienceDay"
                           : setup.garden == Garden::GoldenPond ? "Sounds/AmbienceEvening"
                                                                : "Sounds/AmbienceNight";
    if (auto clip = eng::Resources::Load<eng::AudioClip>(ambience)) display->pOmbionce.push_back(clip);
}

}  // namespace content
