// Level pipeline: pictures in the layout TerrainFromTex reads them, plants as fractions of the
// terrain, and the tiling pass that makes the world tile repeat.
#include "content/tools/LevelBuilder.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "content/textures/GardenTextures.h"
#include "content/tools/TerrainFromTex.h"
#include "content/tools/TerrainTiler.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainDataFile.h"

#ifndef LUMIWING_CONTENT_DIR
// Turns a garden's recipe into editable source files and those into terrain data. Generate samples
// the recipe into pictures and a plant list, SaveSources and LoadSources move them to and from a
// folder, and Build runs them through TerrainFromTex and TerrainTiler on a temporary world object.
// The pictures use differing axis layouts, so the sampling in Generate must agree with how
// TerrainFromTex reads them. File helpers report failure by return value, with the reason in
// `error` when the caller passes one.
#define LUMIWING_CONTENT_DIR "content"
#endif

namespace content {
namespace {

namespace fs = std::filesystem;
using Picture = std::shared_ptr<eng::Texture2D>;

// Upper bound on plants read from a hand-edited list; reading stops there, and later entries are
// neither kept nor counted as dropped.
constexpr std::size_t kMaxPlants = 100000;

Picture NewPicture(int size, const std::string& name) {
    auto picture = std::make_shared<eng::Texture2D>(size, size, false);
    picture->name = name;
    picture->wrapMode = eng::TextureWrapMode::Repeat;
    return picture;
}

// World position of the cell a picture texel lands on, per the tools' layouts.
float CellWorld(float index, int gridSpan) {
    // Index 0 is the terrain's corner and index gridSpan the opposite edge, so with gridSpan equal
    // to the picture size the indices 0 to size - 1 stop one cell short of the far edge.
    return kTerrainCorner + index * kTerrainSize / static_cast<float>(gridSpan);
}

std::uint8_t Byte(float v) {
    // Adding 0.5 rounds to the nearest step instead of down: 0.5 becomes 128. The clamp comes
    // first because a value outside 0..1 would not fit a byte.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    // The bytes go to a neighbouring .tmp file that is then renamed over the target, so an
    // existing file is left alone while the new one is being written. The inner scope closes the
    // stream before the rename.
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A stream that failed to open also fails the write, so one test covers both cases.
        if (!out) {
            if (error) *error = "cannot write " + temp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        if (error) *error = "cannot replace " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const fs::path& path, std::uintmax_t limit,
                                                   std::string* error) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory. ec
    // is tested first because size means nothing after an error.
    if (ec || size > limit) {
        if (error) *error = ec ? "cannot read " + path.string() : path.string() + " is too big";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Reading fewer bytes than the size found above sets the fail state, so a file that shrank in
    // between is an error, not a partial result.
    if (!in) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    return bytes;
}

bool SavePicture(const Picture& picture, const fs::path& path, std::string* error) {
    const auto png = picture->EncodeToPNG();
    // An empty encoding counts as failure and returns before the file on disk is touched.
    if (png.empty()) {
        if (error) *error = "cannot encode " + path.string();
        return false;
    }
    return WriteBytes(path, png, error);
}

Picture LoadPicture(const fs::path& path, int size, std::string* error) {
    // 64u << 20 is 64 MiB, a limit on the encoded file, not on the decoded picture.
    const auto bytes = ReadBytes(path, 64u << 20, error);
    if (!bytes) return nullptr;
    // The 1 x 1 size is only a start for LoadImage; the real size is checked after decoding and
    // must match exactly, since nothing here rescales.
    Picture picture = NewPicture(1, path.filename().string());
    if (!picture->LoadImage(*bytes)) {
        if (error) *error = path.string() + " is not a readable picture";
        return nullptr;
    }
    if (picture->width() != size || picture->height() != size) {
        if (error)
            *error = path.string() + " is " + std::to_string(picture->width()) + "x" +
                     std::to_string(picture->height()) + ", the garden needs " + std::to_string(size) + "x" +
                     std::to_string(size);
        return nullptr;
    }
    return picture;
}

// The shortest text that reads back as the same float, so an unedited list rebuilds bit for bit.
std::string FloatText(float v) {
    char buffer[32];
    // to_chars writes no terminating zero, so the text ends at result.ptr. It also ignores the
    // locale, so the decimal sign stays a point as JSON requires.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// One plant per line, so a level designer can edit the list by hand and diffs stay readable.
std::string PlantsToJson(const std::vector<PlantSpot>& plants) {
    std::string out = "{\"plants\": [\n";
    for (std::size_t i = 0; i < plants.size(); ++i) {
        const PlantSpot& p = plants[i];
        out += "  {\"kind\": " + std::to_string(p.kind) + ", \"x\": " + FloatText(p.x) +
               ", \"z\": " + FloatText(p.z) + ", \"scale\": " + FloatText(p.scale) +
               ", \"turn\": " + FloatText(p.turn) + "}";
        // JSON allows no comma after the last element, so the final line gets only a newline.
        out += i + 1 < plants.size() ? ",\n" : "\n";
    }
    return out + "]}\n";
}

// Entries that are not whole plants of a known kind inside the terrain are dropped with a log line.
std::optional<std::vector<PlantSpot>> PlantsFromJson(const std::string& text, std::size_t kinds,
                                                     std::string* error) {
    // With exceptions turned off, broken text comes back as a discarded value, which the next test
    // turns into an error. A bad document fails the load, while a bad entry is merely skipped.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("plants") || !doc["plants"].is_array()) {
        if (error) *error = "plants.json is not a plant list";
        return std::nullopt;
    }
    std::vector<PlantSpot> plants;
    int dropped = 0;
    for (const auto& entry : doc["plants"]) {
        if (plants.size() >= kMaxPlants) break;
        // Types are checked before any get call, which would throw on a mismatch. kind must be
        // written as an integer: 2 passes, 2.0 does not.
        const bool whole = entry.is_object() && entry.contains("kind") && entry["kind"].is_number_integer() &&
                           entry.contains("x") && entry["x"].is_number() && entry.contains("z") &&
                           entry["z"].is_number() && entry.contains("scale") && entry["scale"].is_number() &&
                           entry.contains("turn") && entry["turn"].is_number();
        if (!whole) {
            ++dropped;
            continue;
        }
        PlantSpot p{entry["kind"].get<int>(), entry["x"].get<float>(), entry["z"].get<float>(),
                    entry["scale"].get<float>(), entry["turn"].get<float>()};
        const float half = kTerrainSize * 0.5f;
        // kind later becomes a prototype index, so it must be below `kinds`. x and z must lie
        // strictly inside half the terrain size, a point exactly on the border being dropped, and
        // !(scale > 0) rejects NaN as well as zero and negatives.
        if (p.kind < 0 || static_cast<std::size_t>(p.kind) >= kinds || !std::isfinite(p.x) ||
            !std::isfinite(p.z) || std::fabs(p.x) >= half || std::fabs(p.z) >= half || !(p.scale > 0) ||
            !std::isfinite(p.turn)) {
            ++dropped;
            continue;
        }
        plants.push_back(p);
    }
    if (dropped > 0)
        eng::Log::Warning("plants.json: " + std::to_string(dropped) + " entries dropped (not a valid plant)");
    return plants;
}

}  // namespace

fs::path LevelBuilder::LevelFolder(const fs::path& contentDir, Garden garden) {
    return contentDir / "levels" / std::string(GardenFolder(garden));
}

fs::path LevelBuilder::DefaultContentDir() {
    // The folder is fixed at compile time; without a definition from the build it is \"content\",
    // relative to the working directory.
    return fs::path(LUMIWING_CONTENT_DIR);
}

LevelSources LevelBuilder::Generate(Garden garden) {
    const LevelRecipe recipe(garden);
    LevelSources s;
    // Height picture: texel (x, y) becomes grid row x (z), column y (x).
    constexpr int kH = kHeightPictureSize;
    s.height = NewPicture(kH, "height.png");
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kH; ++x) {
            // The axes are swapped: the picture's y gives world x and its x gives world z. Texel
            // (3, 10) samples x at index 10 and z at index 3.
            const std::uint8_t v = Byte(
                recipe.Height(CellWorld(static_cast<float>(y), kH), CellWorld(static_cast<float>(x), kH)));
            s.height->pixels32()[static_cast<std::size_t>(y) * kH + x] = eng::Color32(v, v, v, 255);
        }
    // Weight picture: texel (x, y) becomes row w - y, column w - x.
    constexpr int kW = kSplatPictureSize;
    s.weights = NewPicture(kW, "weights.png");
    for (int y = 0; y < kW; ++y)
        for (int x = 0; x < kW; ++x) {
            // This picture is turned half round: texel 0 samples index kW, the far edge, and the
            // last texel samples index 1. The three ground weights go into red, green and blue.
            const eng::Vector3 w = recipe.GroundWeights(CellWorld(static_cast<float>(kW - x), kW),
                                                        CellWorld(static_cast<float>(kW - y), kW));
            s.weights->pixels32()[static_cast<std::size_t>(y) * kW + x] =
                eng::Color32(Byte(w.x), Byte(w.y), Byte(w.z), 255);
        }
    // Coverage pictures: texel (a, b) becomes row a (z), column b (x).
    constexpr int kG = kGrassPictureSize;
    for (int kind = 0; kind < kGrassKinds; ++kind) {
        Picture picture = NewPicture(kG, "grass" + std::to_string(kind) + ".png");
        for (int b = 0; b < kG; ++b)
            for (int a = 0; a < kG; ++a) {
                // Swapped like the height picture, with b giving x and a giving z. Coverage is
                // kept in alpha over plain white.
                const float c = recipe.Grass(kind, CellWorld(static_cast<float>(b), kG),
                                             CellWorld(static_cast<float>(a), kG));
                picture->pixels32()[static_cast<std::size_t>(b) * kG + a] =
                    eng::Color32(255, 255, 255, Byte(c));
            }
        // The position in s.grass is the grass kind; SaveSources and LoadSources number their
        // files by the same index.
        s.grass.push_back(std::move(picture));
    }
    s.plants = recipe.Plants();
    return s;
}

bool LevelBuilder::SaveSources(const LevelSources& s, const fs::path& folder, std::string* error) {
    std::error_code ec;
    // The result is not tested here: if the folder is missing, the first picture write fails and
    // reports it.
    fs::create_directories(folder, ec);
    if (!SavePicture(s.height, folder / "height.png", error) ||
        !SavePicture(s.weights, folder / "weights.png", error))
        return false;
    // Saving stops at the first failure, and files already written stay, so a failed save can
    // leave a mix of new and old sources.
    for (std::size_t k = 0; k < s.grass.size(); ++k)
        if (!SavePicture(s.grass[k], folder / ("grass" + std::to_string(k) + ".png"), error)) return false;
    const std::string json = PlantsToJson(s.plants);
    return WriteBytes(folder / "plants.json", std::vector<std::uint8_t>(json.begin(), json.end()), error);
}

std::optional<LevelSources> LevelBuilder::LoadSources(Garden garden, const fs::path& folder,
                                                      std::string* error) {
    LevelSources s;
    s.height = LoadPicture(folder / "height.png", kHeightPictureSize, error);
    if (!s.height) return std::nullopt;
    s.weights = LoadPicture(folder / "weights.png", kSplatPictureSize, error);
    if (!s.weights) return std::nullopt;
    for (int k = 0; k < kGrassKinds; ++k) {
        Picture picture =
            LoadPicture(folder / ("grass" + std::to_string(k) + ".png"), kGrassPictureSize, error);
        if (!picture) return std::nullopt;
        s.grass.push_back(std::move(picture));
    }
    const auto json = ReadBytes(folder / "plants.json", 16u << 20, error);
    if (!json) return std::nullopt;
    // The recipe is asked only for its number of plant kinds, the limit for each entry's kind. The
    // list itself comes from the file, capped at 16 MiB.
    auto plants = PlantsFromJson(std::string(json->begin(), json->end()),
                                 LevelRecipe(garden).PlantKinds().size(), error);
    if (!plants) return std::nullopt;
    s.plants = std::move(*plants);
    return s;
}

// The steps depend on each other: the ground is built first, plants are then set on its heights,
// and tiling runs over the result. The object is added to the shared world and removed before
// returning.
std::shared_ptr<eng::TerrainData> LevelBuilder::Build(Garden garden, const LevelSources& sources) {
    eng::World& world = eng::World::Get();
    eng::GameObject* object = world.CreateObject("Level builder terrain");
    auto* terrain = object->AddComponent<eng::Terrain>();
    terrain->SetTerrainData(std::make_shared<eng::TerrainData>());

    auto* fromTex = object->AddComponent<TerrainFromTex>();
    fromTex->pHeightMap = sources.height;
    fromTex->pSplatMap = sources.weights;
    fromTex->pSplatTextures = MakeGroundTextures(garden);
    fromTex->pUnit = kTerrainSize;
    fromTex->pHeight = kTerrainHeight;
    // Prototypes are added in PlantKinds order, the order that PlantSpot::kind indexes.
    for (const PlantKind& kind : LevelRecipe(garden).PlantKinds()) {
        // The template itself is looked up by path when the level loads; here only the path counts.
        fromTex->pTreeFabs.push_back(
            std::make_shared<eng::Prefab>(kind.prefab, [](eng::World&) { return nullptr; }));
    }
    fromTex->pDetailTextures = MakeGrassTextures(garden);
    fromTex->pDetailAlphas = sources.grass;
    // Set once all the inputs above are in place, just before the EditorUpdate call that uses
    // them.
    fromTex->BuildTerrain = true;
    fromTex->EditorUpdate();

    std::shared_ptr<eng::TerrainData> data = terrain->terrainData();
    std::vector<eng::TreeInstance> plants;
    for (const PlantSpot& spot : sources.plants) {
        eng::TreeInstance plant;
        // Plant positions are fractions of the terrain: the corner gives 0 and the opposite edge
        // 1. Height is divided by kTerrainHeight for the same reason, and is read from the data,
        // so the ground must already exist.
        const float u = (spot.x - kTerrainCorner) / kTerrainSize,
                    v = (spot.z - kTerrainCorner) / kTerrainSize;
        plant.position = eng::Vector3(u, data->GetInterpolatedHeight(u, v) / kTerrainHeight, v);
        plant.widthScale = plant.heightScale = spot.scale;
        plant.rotation = spot.turn;
        // Kinds are used as indices unchecked; LoadSources has already dropped those out of range.
        plant.prototypeIndex = spot.kind;
        plants.push_back(plant);
    }
    data->SetTreeInstances(std::move(plants));

    auto* tiler = object->AddComponent<TerrainTiler>();
    tiler->TileLand = true;
    // Runs after SetTreeInstances, so the data already holds both ground and plants when the tiler
    // is called.
    tiler->OnRedraw();
    // The local shared pointer keeps the terrain data alive after its object is destroyed.
    world.Destroy(object);
    return data;
}

std::vector<std::uint8_t> LevelBuilder::BuildFile(Garden garden, const LevelSources& sources) {
    return eng::TerrainDataFile::ToBinary(*Build(garden, sources));
}

std::shared_ptr<eng::TerrainData> LevelBuilder::LoadBuilt(const fs::path& file, std::string* error) {
    auto data = eng::TerrainDataFile::Load(file, error);
    // Built data may come back with prototypes that hold a path but no loaded object; these are
    // filled in before the caller gets it. A failed load returns null.
    if (data) AttachResources(*data);
    return data;
}

void LevelBuilder::AttachResources(eng::TerrainData& data) {
    // Each prototype list is copied, completed and set back, since changes to the copy alone would
    // not reach the data. Only empty pointers are filled, so objects already attached stay. The
    // lookups go by path, so the resources have to be registered beforehand.
    auto splats = data.splatPrototypes();
    for (auto& s : splats)
        if (!s.texture) s.texture = eng::Resources::Load<eng::Texture2D>(s.texturePath);
    data.SetSplatPrototypes(std::move(splats));
    auto details = data.detailPrototypes();
    for (auto& d : details) {
        if (!d.texture) d.texture = eng::Resources::Load<eng::Texture2D>(d.texturePath);
        // A mesh is looked up only for details that use one; the others keep a null mesh.
        if (d.usePrototypeMesh && !d.mesh) d.mesh = eng::Resources::Load<eng::Mesh>(d.meshPath);
    }
    data.SetDetailPrototypes(std::move(details));
    auto kinds = data.treePrototypes();
    for (auto& k : kinds)
        if (!k.prefab) k.prefab = eng::Resources::Load<eng::Prefab>(k.prefabPath);
    data.SetTreePrototypes(std::move(kinds));
}

}  // namespace content
