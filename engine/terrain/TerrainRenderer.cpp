// TerrainRenderer: keeps the drawn form of the terrain in step with its data (chunks by the heights'
// version, the ground material by the weights, plant kinds by the plant list's version), then hands
// each camera what it can see at the detail its distance calls for.
#include "engine/terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Texture2D.h"
#include "engine/render/ViewVolume.h"
#include "engine/terrain/BillboardBatch.h"
#include "engine/terrain/PlantKindDrawing.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainChunkMesh.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainGrass.h"

namespace eng {
namespace {

// Null when there is neither a texture nor a path; BuildGrassMaterials relies on that to fall back
// to the default picture.
std::shared_ptr<Texture2D> TextureOf(const std::shared_ptr<Texture2D>& texture, const std::string& path) {
    if (texture) return texture;
    return path.empty() ? nullptr : Resources::Load<Texture2D>(path);
}

// Distance from a point to the nearest point of a box.
float DistanceToBox(const Vector3& p, const Vector3& lo, const Vector3& hi) {
    // Clamps each axis into the box, so a point inside is its own nearest point and the distance
    // is 0. On an axis spanning 0 to 10, 12 is pulled back to 10.
    const Vector3 nearest = Vector3::Min(Vector3::Max(p, lo), hi);
    return (p - nearest).magnitude();
}

// Holds a pointer rather than a copy, so it is good only for the collection that filled it. The
// squared distance sorts the same as the real one and saves a root.
struct FarPlant {
    float distance2;
    const TreeInstance* tree;
};

// What one camera's collection works from: the eye, the terrain's corner and the view volume.
struct CameraView {
    // The combined matrix takes world points to clip space, so the planes are in world space, and
    // whatever is tested against them must have the terrain's corner added first.
    CameraView(const Camera& c, const Vector3& terrainCorner)
        : camera(c),
          eye(c.transform().position()),
          corner(terrainCorner),
          volume(c.projectionMatrix() * c.worldToCameraMatrix()) {}
    const Camera& camera;
    Vector3 eye;
    Vector3 corner;
    ViewVolume volume;
};

}  // namespace

struct TerrainRenderer::State {
    std::shared_ptr<TerrainData> data;
    // The versions the drawn form was last built from; Sync compares them with the data's and
    // rebuilds only what differs.
    unsigned heightsVersion = 0, flushVersion = 0, groundVersion = 0, treesVersion = 0;
    bool built = false;

    std::vector<TerrainChunkMesh> chunks;
    // Starts at a count no grid has, so the first BuildChunks always lays the chunks out.
    int chunkSteps = -1;  // grid cells a side the chunks were laid out for
    // Kept as members because the sink is handed spans that point at these matrices, which locals
    // would not outlive.
    Matrix4x4 cornerModel = Matrix4x4::identity();
    Matrix4x4 identity = Matrix4x4::identity();
    std::shared_ptr<Texture2D> control;
    std::shared_ptr<Material> ground;

    std::vector<std::shared_ptr<Prefab>> kindPrefabs;  // held, so a changed template is never mistaken
    // Separate from kindPrefabs because a null prefab there has two meanings: not looked up yet,
    // or looked up and not found.
    std::vector<bool> kindLoaded;
    std::vector<PlantKindDrawing> kinds;
    std::vector<std::vector<std::vector<Matrix4x4>>> partModels;  // [kind][part] this camera's plants
    std::vector<BillboardBatch> plantBillboards;                  // [kind]
    std::vector<FarPlant> farPlants;                              // this camera's, to be sorted

    TerrainGrass grass;
    std::vector<BillboardBatch> grassBatches;  // [grass kind]
    std::vector<std::shared_ptr<Material>> grassMaterials;
    std::vector<std::vector<Matrix4x4>> grassMeshModels;  // [grass kind] for kinds drawn as a mesh
    std::shared_ptr<Texture2D> defaultGrass;

    void Sync(const std::shared_ptr<TerrainData>& current, unsigned flush);
    void BuildChunks();
    void BuildGround();
    void BuildGrassMaterials();
    void SyncPlantKinds();

    // A camera's draws, in the order they are collected.
    void AddGround(const CameraView& view, RenderSink& sink, Stats& stats);
    void PlacePlants(const Terrain& terrain, const CameraView& view, Stats& stats);
    void FillFarPlantBillboards(const CameraView& view);
    void AddPlants(RenderSink& sink);
    void AddGrass(const Terrain& terrain, const CameraView& view, RenderSink& sink, Stats& stats);

    // The defaults put each last index below its first, so an unfilled range visits no patch.
    struct PatchRange {
        float patchX = 0, patchZ = 0;
        int firstX = 0, lastX = -1, firstZ = 0, lastZ = -1;
    };
    PatchRange GrassPatchesNear(const CameraView& view, float detail) const;
    void PlaceGrassPatch(int g, int px, int pz, const PatchRange& patches, const CameraView& view,
                         float detail, bool asMesh, Stats& stats);
};

// Must run before anything else in State reads `data`. Each stage records its version and then
// rebuilds, so a second camera with unchanged data costs only the comparisons.
void TerrainRenderer::State::Sync(const std::shared_ptr<TerrainData>& current, unsigned flush) {
    // Another data object can carry the same version numbers as the old one, so a change of object
    // or of the flush count rebuilds everything whatever the versions say.
    const bool fresh = !built || current != data || flush != flushVersion;
    data = current;
    flushVersion = flush;
    built = true;
    if (fresh || data->heightsVersion() != heightsVersion) {
        heightsVersion = data->heightsVersion();
        BuildChunks();
        grass.Invalidate();  // tufts stand on the ground
    }
    // Plant edits bump both the whole version and the plant one: what is left is everything else
    // (weights, grass, sizes), which the ground material and grass depend on.
    const unsigned groundNow = data->version() - data->treesVersion();
    // With versions 12 and 5 the difference is 7; a plant edit makes them 13 and 6, still 7, so
    // the weights are not rebuilt. Only inequality is tested, so unsigned wrap-around does no
    // harm.
    if (fresh || groundNow != groundVersion) {
        groundVersion = groundNow;
        BuildGround();
        BuildGrassMaterials();
        grass.Invalidate();
    }
    if (fresh || data->treesVersion() != treesVersion) {
        treesVersion = data->treesVersion();
        // Makes SyncPlantKinds load each kind again even when its template pointer is the same as
        // before.
        if (fresh) kindLoaded.clear();
        SyncPlantKinds();
    }
}

void TerrainRenderer::State::BuildChunks() {
    // Samples sit on the corners of the quads, so a resolution of 33 has 32 quads a side. The
    // count of chunks is rounded up to cover a remainder.
    const int steps = data->heightmapResolution() - 1;
    const int perSide = (steps + kChunkQuads - 1) / kChunkQuads;
    if (steps == chunkSteps) {
        // Same layout: rewrite the meshes in place, keeping their GPU buffers.
        for (TerrainChunkMesh& chunk : chunks)
            chunk.Build(*data);
        return;
    }
    chunkSteps = steps;
    chunks.clear();
    chunks.reserve(static_cast<std::size_t>(perSide * perSide));
    for (int row = 0; row < perSide; ++row)
        for (int column = 0; column < perSide; ++column) {
            // Chunks go in row by row, each told its first column and row in quads, not in chunks
            // or world units.
            chunks.emplace_back(column * kChunkQuads, row * kChunkQuads, kChunkQuads);
            chunks.back().Build(*data);
        }
}

// Makes a new material each time but keeps the weight texture while its resolution is unchanged.
// The material is set before the early return, so AddGround has one to draw with even when there
// are no ground textures.
void TerrainRenderer::State::BuildGround() {
    const auto& splats = data->splatPrototypes();
    ground = std::make_shared<Material>(ShaderKind::Terrain, "Terrain ground");
    if (splats.empty()) return;  // plain lit ground: vertex colour × _Color
    const int res = data->alphamapResolution();
    if (!control || control->width() != res) {
        control = std::make_shared<Texture2D>(res, res, false);
        control->name = "Terrain weights";
        control->wrapMode = TextureWrapMode::Clamp;
    }
    const int layers = data->alphamapLayers();
    const SplatGrid weights = data->GetAlphamaps(0, 0, res, res);
    auto& pixels = control->pixels32();
    for (int row = 0; row < res; ++row)
        for (int column = 0; column < res; ++column) {
            // Only four layers fit one pass; their weights are normalised among themselves.
            float w[4] = {0, 0, 0, 0}, sum = 0;
            // With fewer than four layers the rest stay 0. Negative weights count as 0, so they
            // cannot upset the sum: weights 2, 1, 1 and -3 sum to 4 and are stored as 0.5, 0.25,
            // 0.25 and 0.
            for (int l = 0; l < std::min(layers, 4); ++l) {
                w[l] = std::max(0.0f, weights.at(row, column, l));
                sum += w[l];
            }
            // A cell with no weight in the first four layers, such as one painted only with the
            // fifth, shows the first texture; this also avoids dividing by zero.
            if (sum <= 0) w[0] = sum = 1;
            pixels[static_cast<std::size_t>(row * res + column)] =
                Color32(Color(w[0] / sum, w[1] / sum, w[2] / sum, w[3] / sum));
        }
    control->Apply(false);
    ground->SetTexture("_Control", control);
    const Vector3 size = data->size();
    if (splats.size() > 4)
        Log::Warning("terrain: " + std::to_string(splats.size()) +
                     " ground textures, only the first four are drawn");
    for (std::size_t i = 0; i < std::min<std::size_t>(splats.size(), 4); ++i) {
        const SplatPrototype& splat = splats[i];
        const std::string index = std::to_string(i);
        ground->SetTexture("_Splat" + index, TextureOf(splat.texture, splat.texturePath));
        // A zero or negative tile size is taken as 1 so the divisions below hold. On ground 300
        // wide, a tile of 15 with an offset of 3 gives 20 repeats shifted by 0.2 of a tile. The
        // tile's y runs along the terrain's z.
        const float tx = splat.tileSize.x > 0 ? splat.tileSize.x : 1,
                    tz = splat.tileSize.y > 0 ? splat.tileSize.y : 1;
        ground->SetColor("_SplatST" + index,
                         Color(size.x / tx, size.z / tz, splat.tileOffset.x / tx, splat.tileOffset.y / tz));
    }
}

void TerrainRenderer::State::BuildGrassMaterials() {
    const auto& kinds = data->detailPrototypes();
    // Batches, mesh models and materials share the index of the grass kind, so all three must be
    // sized and filled from the same list; AddGrass indexes them without checking.
    grassBatches.resize(kinds.size());
    grassMeshModels.resize(kinds.size());
    grassMaterials.clear();
    for (const DetailPrototype& kind : kinds) {
        auto material = std::make_shared<Material>(ShaderKind::Lit, "Grass");
        // The same test as asMesh in AddGrass, and the two must agree. A kind marked for a mesh
        // but without one is drawn as a picture.
        if (!(kind.usePrototypeMesh && kind.mesh)) {
            auto picture = TextureOf(kind.texture, kind.texturePath);
            if (!picture) {
                if (!defaultGrass) defaultGrass = TerrainGrass::DefaultPicture();
                picture = defaultGrass;
            }
            material->SetMainTexture(std::move(picture));
            // Pixels with less than half alpha are cut away, not blended, so tufts need no sorting
            // from back to front. The default picture's alpha is either 0 or 255, well clear of
            // the limit.
            material->SetFloat("_Cutoff", 0.5f);
            material->SetRenderQueue(PlantKindDrawing::kCutoutQueue);
        }
        grassMaterials.push_back(std::move(material));
    }
}

void TerrainRenderer::State::SyncPlantKinds() {
    const auto& prototypes = data->treePrototypes();
    // The per-kind lists all take the prototypes' length. Entries that were there keep their state
    // and new ones start as not loaded, so adding a kind does not reload the others.
    kindPrefabs.resize(prototypes.size(), nullptr);
    kindLoaded.resize(prototypes.size(), false);
    kinds.resize(prototypes.size());
    partModels.resize(prototypes.size());
    plantBillboards.resize(prototypes.size());
    for (std::size_t i = 0; i < prototypes.size(); ++i) {
        std::shared_ptr<Prefab> prefab = prototypes[i].prefab;
        if (!prefab && !prototypes[i].prefabPath.empty())
            prefab = Resources::Load<Prefab>(prototypes[i].prefabPath);
        // Reloaded only when the template itself changed, so a missing one is reported once.
        if (kindLoaded[i] && prefab == kindPrefabs[i]) continue;
        // Set even when no template was found, which is what stops the warning from repeating at
        // each plant edit.
        kindLoaded[i] = true;
        kindPrefabs[i] = prefab;
        if (prefab) {
            kinds[i].Load(*prefab, World::Get());
        } else {
            Log::Warning("plant kind " + std::to_string(i) + " ('" + prototypes[i].prefabPath +
                         "'): no such template, its plants are not drawn");
            // Replaces whatever the kind drew before with an empty part list; PlacePlants skips
            // kinds without parts.
            kinds[i].Load(std::vector<PlantKindDrawing::Part>{});
        }
        // Gives the kind one model list per part, the shape that PlacePlants and AddPlants index
        // by [kind][part].
        partModels[i].assign(kinds[i].parts().size(), {});
    }
}

TerrainRenderer::TerrainRenderer() : state_(std::make_unique<State>()) {}
// Defined here, where State is complete, because unique_ptr cannot destroy an incomplete type.
TerrainRenderer::~TerrainRenderer() = default;

// Zero until the first CollectDraws with usable terrain data, since the chunks are built there and
// not in the constructor.
int TerrainRenderer::chunkCount() const {
    return static_cast<int>(state_->chunks.size());
}

// Throws std::out_of_range for a bad index, including a negative one, which turns into a huge
// unsigned value. The reference lasts until a change of height resolution lays the chunks out
// anew.
const TerrainChunkMesh& TerrainRenderer::chunk(int index) const {
    return state_->chunks.at(static_cast<std::size_t>(index));
}

// The steps build on each other: Sync brings the state up to date, PlacePlants sorts plants into
// near and far, FillFarPlantBillboards turns the far ones into quads, and AddPlants submits both.
// The lists are shared, so the next camera's call overwrites them. An early return leaves the
// statistics at zero.
void TerrainRenderer::CollectDraws(const Camera& camera, RenderSink& sink) {
    stats_ = {};
    const auto* terrain = gameObject().GetComponent<Terrain>();
    if (!terrain || !terrain->enabled() || !terrain->terrainData()) return;
    State& s = *state_;
    s.Sync(terrain->terrainData(), terrain->flushVersion());
    const CameraView view(camera, terrain->GetPosition());
    s.AddGround(view, sink, stats_);
    // Turns off grass as well as plants; the ground has been added by now.
    if (!terrain->drawTreesAndFoliage) return;
    s.PlacePlants(*terrain, view, stats_);
    s.FillFarPlantBillboards(view);
    s.AddPlants(sink);
    s.AddGrass(*terrain, view, sink, stats_);
}

void TerrainRenderer::State::AddGround(const CameraView& view, RenderSink& sink, Stats& stats) {
    cornerModel = Matrix4x4::Translate(view.corner);
    stats.chunks = static_cast<int>(chunks.size());
    // Each chunk takes the coarsest level whose height error, seen from the chunk's nearest point,
    // stays under a couple of pixels: the gardens' ground is wide gentle or flat land whose coarse
    // levels differ from the full grid by an 8-bit height step at most, and the ground is most of a
    // garden's triangles. The level-of-detail bias shrinks the allowance (a bias of 2 halves it). The older rule, by distance alone, takes
    // every second sample from kHalfDetailCells and every fourth from kQuarterDetailCells.
    const float bias = std::max(0.01f, QualitySettings::lodBias);
    const float halfHeight = std::max(1.0f, view.camera.pixelRect().height) * 0.5f;
    const float pixelsAtOne = halfHeight / std::tan(view.camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float maxPixels = TerrainRenderer::kMaxErrorPixels / bias;
    const float cell = std::max(data->heightmapScale().x, data->heightmapScale().z);
    const float halfFrom = TerrainRenderer::kHalfDetailCells * cell * bias,
                quarterFrom = TerrainRenderer::kQuarterDetailCells * cell * bias;
    for (TerrainChunkMesh& chunk : chunks) {
        if (chunk.mesh()->vertices().empty()) continue;
        const Bounds& b = chunk.bounds();
        if (!view.volume.Touches(b.center + view.corner, b.extents.magnitude())) continue;
        const float d = DistanceToBox(view.eye, b.min() + view.corner, b.max() + view.corner);
        const Mesh* drawn = chunk.mesh().get();
        int level = 0;
        if (RenderTuning::coarseFarGround && RenderTuning::groundLevelsByError) {
            level = chunk.LevelFor(d, pixelsAtOne, maxPixels);
            drawn = &chunk.MeshAt(level, *data);
        } else if (RenderTuning::coarseFarGround) {
            level = d >= quarterFrom ? 2 : d >= halfFrom ? 1 : 0;
            if (level > 0) drawn = &chunk.MeshAt(level, *data);
        }
        sink.Add(*drawn, 0, *ground, std::span(&cornerModel, 1));
        ++stats.chunksDrawn;
        if (level > 0) ++stats.coarseChunks;
    }
}

// Every plant in view and within the tree distance: near ones become model matrices of their kind's
// parts, farther ones wait in farPlants to become pictures.
void TerrainRenderer::State::PlacePlants(const Terrain& terrain, const CameraView& view, Stats& stats) {
    // Empties only the innermost lists, so the [kind][part] shape stays and their memory is reused
    // for each camera.
    for (auto& models : partModels)
        for (auto& list : models)
            list.clear();
    farPlants.clear();
    // The quality's level-of-detail bias stretches both distances: more plants stay meshes.
    const float bias = std::max(0.01f, QualitySettings::lodBias);
    // The bias is squared along with the distance: 500 with a bias of 2 gives 1,000,000, the
    // square of 1000.
    const float far2 = terrain.treeDistance * terrain.treeDistance * bias * bias;
    const float near2 = terrain.treeBillboardDistance * terrain.treeBillboardDistance * bias * bias;
    for (const TreeInstance& tree : data->treeInstances()) {
        // A negative index becomes a huge unsigned value, so the one comparison below rejects it
        // too.
        const auto k = static_cast<std::size_t>(tree.prototypeIndex);
        if (k >= kinds.size() || kinds[k].parts().empty()) continue;
        const PlantKindDrawing& kind = kinds[k];
        const Vector3 at = data->TreeWorldPosition(tree, view.corner);
        const float d2 = (at - view.eye).sqrMagnitude();
        if (d2 > far2) continue;
        const Bounds& b = kind.bounds();
        const float grow = std::max(tree.widthScale, tree.heightScale);
        // The sphere is centred on the plant's upright axis, while the bounds may sit to one side
        // and swing round with the rotation. Adding that sideways offset covers any angle: extents
        // of length 3, an offset of 0.4 and 0.3, and a scale of 2 give (3 + 0.5) * 2 = 7.
        const float radius = (b.extents.magnitude() + std::hypot(b.center.x, b.center.z)) * grow;
        if (!view.volume.Touches(at + Vector3(0, b.center.y * tree.heightScale, 0), radius)) continue;
        if (d2 <= near2) {
            const Matrix4x4 place =
                Matrix4x4::TRS(at, Quaternion::AngleAxis(tree.rotation * Mathf::Rad2Deg, Vector3::up()),
                               Vector3(tree.widthScale, tree.heightScale, tree.widthScale));
            // The part's own placement applies first and the plant's second, so the order of the
            // product matters.
            for (std::size_t p = 0; p < kind.parts().size(); ++p)
                partModels[k][p].push_back(place * kind.parts()[p].local);
            ++stats.meshPlants;
        } else {
            farPlants.push_back({d2, &tree});
            ++stats.billboardPlants;
        }
    }
}

void TerrainRenderer::State::FillFarPlantBillboards(const CameraView& view) {
    for (auto& batch : plantBillboards)
        batch.Begin(view.camera.transform().right());
    // Nearest first, so the depth test throws away what hides behind them before it is shaded: a field
    // of far plants overlaps many times over near the horizon.
    std::sort(farPlants.begin(), farPlants.end(),
              [](const FarPlant& a, const FarPlant& b) { return a.distance2 < b.distance2; });
    for (const FarPlant& far : farPlants) {
        const TreeInstance& tree = *far.tree;
        // Needs no range check, because PlacePlants lets only plants with a valid kind into
        // farPlants.
        const auto k = static_cast<std::size_t>(tree.prototypeIndex);
        const Bounds& b = kinds[k].bounds();
        // The quad takes the kind's bounds scaled by the plant: x from -2 to 2 at a width scale of
        // 1.5 spans -3 to 3. The plant's rotation plays no part, since the quad lies along the
        // camera's right.
        plantBillboards[k].Add(data->TreeWorldPosition(tree, view.corner), b.min().x * tree.widthScale,
                               b.max().x * tree.widthScale, b.min().y * tree.heightScale,
                               b.max().y * tree.heightScale, Color32(255, 255, 255, 255));
    }
    for (auto& batch : plantBillboards)
        batch.End();
}

// Plants of a kind share one submission per mesh part, with a matrix for each plant. The
// billboards were placed in world space already, so they go in with the identity matrix.
void TerrainRenderer::State::AddPlants(RenderSink& sink) {
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        for (std::size_t p = 0; p < kinds[k].parts().size(); ++p) {
            const auto& part = kinds[k].parts()[p];
            if (!partModels[k][p].empty())
                sink.Add(*part.mesh, part.submesh, *part.material, partModels[k][p]);
        }
        if (plantBillboards[k].count() > 0)
            sink.Add(*plantBillboards[k].mesh(), 0, *kinds[k].billboardMaterial(), std::span(&identity, 1));
    }
}

// The grass patches the detail distance can reach, as ranges of patch columns and rows.
TerrainRenderer::State::PatchRange TerrainRenderer::State::GrassPatchesNear(const CameraView& view,
                                                                            float detail) const {
    PatchRange r;
    const int side = TerrainGrass::PatchesPerSide(*data);
    const int per = std::max(1, data->detailResolutionPerPatch());
    const Vector3 size = data->size();
    // The patch's share of the terrain in world units: 200 wide with 100 cells and 16 cells per
    // patch gives 32. AddGrass has already ruled out a resolution of zero, which would divide by
    // zero here.
    r.patchX = size.x * static_cast<float>(per) / static_cast<float>(data->detailResolution());
    r.patchZ = size.z * static_cast<float>(per) / static_cast<float>(data->detailResolution());
    const Vector3 local = view.eye - view.corner;
    // With patches 32 wide, an eye at 100 and a reach of 80, this gives floor(20 / 32) = 0 to
    // floor(180 / 32) = 5. An eye too far outside leaves the last index below the first, so
    // nothing is visited; floor matters there, as a plain cast would round -0.5 up to patch 0.
    r.firstX = std::max(0, static_cast<int>(std::floor((local.x - detail) / r.patchX)));
    r.lastX = std::min(side - 1, static_cast<int>(std::floor((local.x + detail) / r.patchX)));
    r.firstZ = std::max(0, static_cast<int>(std::floor((local.z - detail) / r.patchZ)));
    r.lastZ = std::min(side - 1, static_cast<int>(std::floor((local.z + detail) / r.patchZ)));
    return r;
}

void TerrainRenderer::State::AddGrass(const Terrain& terrain, const CameraView& view, RenderSink& sink,
                                      Stats& stats) {
    const float detail = terrain.detailObjectDistance * std::max(0.01f, QualitySettings::lodBias);
    const auto& grassKinds = data->detailPrototypes();
    // Besides saving work, this protects the divisions by the resolution in GrassPatchesNear and
    // by the fade width in PlaceGrassPatch.
    if (detail <= 0 || grassKinds.empty() || data->detailResolution() <= 0) return;
    const PatchRange patches = GrassPatchesNear(view, detail);
    for (std::size_t g = 0; g < grassKinds.size(); ++g) {
        const bool asMesh = grassKinds[g].usePrototypeMesh && grassKinds[g].mesh;
        BillboardBatch& batch = grassBatches[g];
        // Begin and End run for mesh kinds too; their batch simply receives no tufts.
        batch.Begin(view.camera.transform().right());
        grassMeshModels[g].clear();
        for (int pz = patches.firstZ; pz <= patches.lastZ; ++pz)
            for (int px = patches.firstX; px <= patches.lastX; ++px)
                PlaceGrassPatch(static_cast<int>(g), px, pz, patches, view, detail, asMesh, stats);
        batch.End();
        if (asMesh) {
            if (!grassMeshModels[g].empty())
                sink.Add(*grassKinds[g].mesh, 0, *grassMaterials[g], grassMeshModels[g]);
        } else if (batch.count() > 0) {
            sink.Add(*batch.mesh(), 0, *grassMaterials[g], std::span(&identity, 1));
        }
    }
}

// The tufts of one patch of grass kind `g` within the detail distance, as pictures or mesh models.
void TerrainRenderer::State::PlaceGrassPatch(int g, int px, int pz, const PatchRange& patches,
                                             const CameraView& view, float detail, bool asMesh,
                                             Stats& stats) {
    // A world-space box round the whole patch; the extra 10 in height leaves room for grass
    // standing on high ground.
    const Vector3 lo = view.corner + Vector3(px * patches.patchX, 0, pz * patches.patchZ);
    const Vector3 hi = lo + Vector3(patches.patchX, data->size().y + 10, patches.patchZ);
    // Both box tests come before grass.Patch, so a patch's tufts are not worked out until it is
    // near and in view.
    if (DistanceToBox(view.eye, lo, hi) > detail) return;
    if (!view.volume.Touches((lo + hi) * 0.5f, (hi - lo).magnitude() * 0.5f)) return;
    const float detail2 = detail * detail;
    const float fadeFrom = detail * 0.8f;  // tufts shrink away over the last fifth instead of popping
    const auto kind = static_cast<std::size_t>(g);
    // Walks the cached list by reference, so nothing in this loop may call Invalidate.
    for (const GrassTuft& tuft : grass.Patch(*data, g, px, pz)) {
        const Vector3 at = tuft.position + view.corner;
        const float d2 = (at - view.eye).sqrMagnitude();
        if (d2 > detail2) continue;
        const float d = std::sqrt(d2);
        // Falls from 1 to 0 over the fade: with a detail distance of 80 it starts at 64, and a
        // tuft at 72 is drawn at half size.
        const float k = d > fadeFrom ? 1.0f - (d - fadeFrom) / (detail - fadeFrom) : 1.0f;
        // Both forms scale about the tuft's foot, so a fading tuft shrinks into the ground and
        // does not float.
        if (asMesh)
            grassMeshModels[kind].push_back(
                Matrix4x4::TRS(at, Quaternion::identity(), Vector3(tuft.width, tuft.height, tuft.width) * k));
        else
            grassBatches[kind].Add(at, -0.5f * tuft.width * k, 0.5f * tuft.width * k, 0, tuft.height * k,
                                   tuft.color);
        ++stats.grassTufts;
    }
}

}  // namespace eng
