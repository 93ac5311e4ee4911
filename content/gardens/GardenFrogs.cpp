// Building the graph and the frogs of a garden.
#include "content/gardens/GardenFrogs.h"

#include <map>
#include <string>
#include <vector>

#include "content/gardens/GardenBuilder.h"
#include "content/tools/LevelBuilder.h"
#include "content/tools/WaypointFile.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "game/hazards/FrogScript.h"
#include "game/hazards/TheBrain.h"
#include "game/hazards/WayPoint.h"

namespace content {
namespace {

// The override has three states: empty, true and false. It lives in a function-local static
// returned by reference, so SetFrogsOverride assigns through the same object that AddFrogs reads.
std::optional<bool>& FrogsOverride() {
    static std::optional<bool> enabled;
    return enabled;
}

// Works in two passes, because a node may link to one that comes later in the file: first every
// WayPoint is made and entered by id, then the links are turned into pointers.
void AddNodes(eng::World& world, const WaypointLevel& level) {
    eng::GameObject* parent = world.CreateObject("Waypoints");
    std::map<int, game::WayPoint*> byID;
    std::vector<game::WayPoint*> made;
    for (const WaypointNode& node : level.nodes) {
        eng::GameObject* object = world.CreateObject("Waypoint " + std::to_string(node.id));
        object->transform().SetParent(&parent->transform(), false);
        object->transform().SetPosition(node.position);
        // made keeps file order, so made[i] belongs to level.nodes[i] in the second pass; byID
        // serves only to look up link targets.
        made.push_back(byID[node.id] = object->AddComponent<game::WayPoint>());
    }
    // at() throws for an id that no node has, so every link must name a node of the same file.
    for (std::size_t i = 0; i < level.nodes.size(); ++i)
        for (int link : level.nodes[i].links)
            made[i]->pAllowed.push_back(byID.at(link));
}

// Without the frog model the spot is skipped silently, and the nodes stay without that frog.
void AddFrog(eng::World& world, const eng::Vector3& at) {
    const auto model = eng::Resources::Load<eng::Prefab>("Models/Frog");
    if (!model) return;
    eng::GameObject* frog = world.Instantiate(*model, at, eng::Quaternion::identity());
    frog->AddComponent<game::TheBrain>();
    auto* script = frog->AddComponent<game::FrogScript>();
    script->pAudioChat = eng::Resources::Load<eng::AudioClip>("Sounds/FrogCroak");
    script->pAudioEat = eng::Resources::Load<eng::AudioClip>("Sounds/FrogTongue");
}

}  // namespace

void AddFrogs(eng::World& world, const GardenSetup& setup) {
    // Only an explicit false stops here; an empty override and true both go on to load the level.
    if (FrogsOverride() && !*FrogsOverride()) return;
    std::string error;
    const auto level =
        WaypointFile::Load(LevelBuilder::LevelFolder(LevelBuilder::DefaultContentDir(), setup.garden), &error);
    if (!level) {
        eng::Log::Warning(error + "; the garden has no frogs");
        return;
    }
    // Stops before the "Waypoints" parent is made, so frogs listed in a file without nodes are not
    // created either.
    if (level->nodes.empty()) return;
    // Nodes before frogs: every client numbers them in this order, and a frog measures the graph
    // when it starts.
    AddNodes(world, *level);
    for (const eng::Vector3& at : level->frogs)
        AddFrog(world, at);
}

void SetFrogsOverride(std::optional<bool> enabled) {
    FrogsOverride() = enabled;
}

}  // namespace content
