// The editor comes after the scene's own components, so it saves the terrain the garden loaded.
#include "content/gardens/TerrainEditing.h"

#include "content/gardens/GardenNames.h"
#include "content/textures/Brushes.h"
#include "content/tools/LevelBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/terrain/TerrainEditRuntime.h"

namespace content {
namespace {

// Waits for a scene to become active, then puts the runtime terrain editor on its terrain object.
// AttachTerrainEditorAfterSceneLoad creates the helper, marks it to survive the load and gives it
// the scene name, which Update later compares with the garden names to choose a save path.
class TerrainEditorAttacher : public eng::Component {
  public:
    std::string scene;

    void Update() override {
        eng::World& world = gameObject().world();
        if (world.activeSceneName().empty()) return;
        if (eng::GameObject* terrain = world.Find("Terrain")) {
            auto* editor = terrain->AddComponent<game::TerrainEditRuntime>();
            editor->pBrushes = MakeBrushes();
            // A scene that is not one of the gardens matches nothing here, so the editor gets no
            // save path from this loop.
            for (Garden garden : kGardens)
                if (GardenName(garden) == scene)
                    editor->pSavePath = LevelBuilder::LevelFolder(LevelBuilder::DefaultContentDir(), garden) /
                                        LevelBuilder::kTerrainFile;
            eng::Log::Info("terrain editor on '" + scene + "'" +
                           (editor->pSavePath.empty() ? "" : ", K saves " + editor->pSavePath.string()));
        } else {
            eng::Log::Warning("--edit: the scene '" + scene + "' has no object named Terrain");
        }
        // The helper goes whether or not a terrain was found, so the warning appears once and the
        // search is not repeated.
        world.Destroy(&gameObject());
    }
};

}  // namespace

void AttachTerrainEditorAfterSceneLoad(const std::string& scene) {
    eng::GameObject* helper = eng::World::Get().CreateObject("Terrain editor attacher");
    eng::World::Get().DontDestroyOnLoad(helper);
    helper->AddComponent<TerrainEditorAttacher>()->scene = scene;
}

}  // namespace content
