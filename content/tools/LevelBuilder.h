// The level pipeline of one garden: its source pictures (height, ground weights, grass coverage) and
// plant list, made by the generator or edited by hand, built by TerrainFromTex and TerrainTiler into
// the terrain data the garden loads. Files of content/levels/<garden folder>/: height.png,
// weights.png, grass0.png, grass1.png, plants.json and the built terrain.lwt.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/gardens/GardenNames.h"
#include "content/tools/LevelRecipe.h"

namespace eng {
class TerrainData;
class Texture2D;
}  // namespace eng

namespace content {

struct LevelSources {
    std::shared_ptr<eng::Texture2D> height;
    std::shared_ptr<eng::Texture2D> weights;
    std::vector<std::shared_ptr<eng::Texture2D>> grass;  // one coverage picture per grass kind
    std::vector<PlantSpot> plants;
};

class LevelBuilder {
  public:
    static constexpr const char* kTerrainFile = "terrain.lwt";

    // The folder of a garden's level files under a content folder ("…/content").
    static std::filesystem::path LevelFolder(const std::filesystem::path& contentDir, Garden garden);
    // The content folder of this source tree (set at build time).
    static std::filesystem::path DefaultContentDir();

    // Draws the source pictures and plant list from the garden's recipe.
    static LevelSources Generate(Garden garden);
    static bool SaveSources(const LevelSources& sources, const std::filesystem::path& folder,
                            std::string* error);
    // nullopt (with the reason) when a picture is missing, unreadable, or of the wrong size.
    static std::optional<LevelSources> LoadSources(Garden garden, const std::filesystem::path& folder,
                                                   std::string* error);

    // Runs the tools: TerrainFromTex on the pictures, the plants placed on the ground, then
    // TerrainTiler's TileLand. Uses a scratch object of the current World, removed again.
    static std::shared_ptr<eng::TerrainData> Build(Garden garden, const LevelSources& sources);
    static std::vector<std::uint8_t> BuildFile(Garden garden, const LevelSources& sources);

    // Loads a built terrain file and reattaches its ground textures, grass pictures and plant
    // templates by resource path. nullptr (with the reason) when the file is missing or broken.
    static std::shared_ptr<eng::TerrainData> LoadBuilt(const std::filesystem::path& file, std::string* error);
    // Gives the prototypes of `data` the textures and templates registered under their paths.
    static void AttachResources(eng::TerrainData& data);
};

}  // namespace content
