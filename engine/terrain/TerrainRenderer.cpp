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
#include "engine/render/Texture2D.h"
#include "engine/terrain/BillboardBatch.h"
#include "engine/terrain/PlantKindDrawing.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainChunkMesh.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainGrass.h"

namespace eng {
namespace {

// The six planes of a camera's view volume, taken from its clip matrix; inside is positive.
class ViewVolume {
  public:
    explicit ViewVolume(const Matrix4x4& clip) {
        for (int i = 0; i < 3; ++i) {
            planes_[2 * i] = Row(clip, 3) + Row(clip, i);
            planes_[2 * i + 1] = Row(clip, 3) - Row(clip, i);
        }
        for (auto& p : planes_) {
            const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (length > 0)
                for (float& v : p.v)
                    v /= length;
        }
    }
    bool Touches(const Vector3& centre, float radius) const {
        for (const auto& p : planes_)
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
        return true;
    }

  private:
    struct Plane {
        float v[4];
        float operator[](int i) const { return v[i]; }
        float& operator[](int i) { return v[i]; }
        Plane operator+(const Plane& o) const {
            return {{v[0] + o.v[0], v[1] + o.v[1], v[2] + o.v[2], v[3] + o.v[3]}};
        }
        Plane operator-(const Plane& o) const {
            return {{v[0] - o.v[0], v[1] - o.v[1], v[2] - o.v[2], v[3] - o.v[3]}};
        }
    };
    static Plane Row(const Matrix4x4& m, int r) { return {{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}}; }
    Plane planes_[6];
};

std::shared_ptr<Texture2D> TextureOf(const std::shared_ptr<Texture2D>& texture, const std::string& path) {
    if (texture) return texture;
    return path.empty() ? nullptr : Resources::Load<Texture2D>(path);
}

// Distance from a point to the nearest point of a box.
float DistanceToBox(const Vector3& p, const Vector3& lo, const Vector3& hi) {
    const Vector3 nearest = Vector3::Min(Vector3::Max(p, lo), hi);
    return (p - nearest).magnitude();
}

struct FarPlant {
    float distance2;
    const TreeInstance* tree;
};

}  // namespace

struct TerrainRenderer::State {
    std::shared_ptr<TerrainData> data;
    unsigned heightsVersion = 0, flushVersion = 0, groundVersion = 0, treesVersion = 0;
    bool built = false;

    std::vector<TerrainChunkMesh> chunks;
    int chunkSteps = -1;  // grid cells a side the chunks were laid out for
    Matrix4x4 cornerModel = Matrix4x4::identity();
    Matrix4x4 identity = Matrix4x4::identity();
    std::shared_ptr<Texture2D> control;
    std::shared_ptr<Material> ground;

    std::vector<std::shared_ptr<Prefab>> kindPrefabs;  // held, so a changed template is never mistaken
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
};

void TerrainRenderer::State::Sync(const std::shared_ptr<TerrainData>& current, unsigned flush) {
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
    if (fresh || groundNow != groundVersion) {
        groundVersion = groundNow;
        BuildGround();
        BuildGrassMaterials();
        grass.Invalidate();
    }
    if (fresh || data->treesVersion() != treesVersion) {
        treesVersion = data->treesVersion();
        if (fresh) kindLoaded.clear();
        SyncPlantKinds();
    }
}

void TerrainRenderer::State::BuildChunks() {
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
            chunks.emplace_back(column * kChunkQuads, row * kChunkQuads, kChunkQuads);
            chunks.back().Build(*data);
        }
}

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
            for (int l = 0; l < std::min(layers, 4); ++l) {
                w[l] = std::max(0.0f, weights.at(row, column, l));
                sum += w[l];
            }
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
        const float tx = splat.tileSize.x > 0 ? splat.tileSize.x : 1,
                    tz = splat.tileSize.y > 0 ? splat.tileSize.y : 1;
        ground->SetColor("_SplatST" + index,
                         Color(size.x / tx, size.z / tz, splat.tileOffset.x / tx, splat.tileOffset.y / tz));
    }
}

void TerrainRenderer::State::BuildGrassMaterials() {
    const auto& kinds = data->detailPrototypes();
    grassBatches.resize(kinds.size());
    grassMeshModels.resize(kinds.size());
    grassMaterials.clear();
    for (const DetailPrototype& kind : kinds) {
        auto material = std::make_shared<Material>(ShaderKind::Lit, "Grass");
        if (!(kind.usePrototypeMesh && kind.mesh)) {
            auto picture = TextureOf(kind.texture, kind.texturePath);
            if (!picture) {
                if (!defaultGrass) defaultGrass = TerrainGrass::DefaultPicture();
                picture = defaultGrass;
            }
            material->SetMainTexture(std::move(picture));
            material->SetFloat("_Cutoff", 0.5f);
            material->SetRenderQueue(PlantKindDrawing::kCutoutQueue);
        }
        grassMaterials.push_back(std::move(material));
    }
}

void TerrainRenderer::State::SyncPlantKinds() {
    const auto& prototypes = data->treePrototypes();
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
        kindLoaded[i] = true;
        kindPrefabs[i] = prefab;
        if (prefab) {
            kinds[i].Load(*prefab, World::Get());
        } else {
            Log::Warning("plant kind " + std::to_string(i) + " ('" + prototypes[i].prefabPath +
                         "'): no such template, its plants are not drawn");
            kinds[i].Load(std::vector<PlantKindDrawing::Part>{});
        }
        partModels[i].assign(kinds[i].parts().size(), {});
    }
}

TerrainRenderer::TerrainRenderer() : state_(std::make_unique<State>()) {}
TerrainRenderer::~TerrainRenderer() = default;

int TerrainRenderer::chunkCount() const {
    return static_cast<int>(state_->chunks.size());
}

const TerrainChunkMesh& TerrainRenderer::chunk(int index) const {
    return state_->chunks.at(static_cast<std::size_t>(index));
}

void TerrainRenderer::CollectDraws(const Camera& camera, RenderSink& sink) {
    stats_ = {};
    const auto* terrain = gameObject().GetComponent<Terrain>();
    if (!terrain || !terrain->enabled() || !terrain->terrainData()) return;
    State& s = *state_;
    s.Sync(terrain->terrainData(), terrain->flushVersion());
    const TerrainData& data = *s.data;
    const Vector3 corner = terrain->GetPosition();
    const Vector3 eye = camera.transform().position();
    const ViewVolume view(camera.projectionMatrix() * camera.worldToCameraMatrix());

    s.cornerModel = Matrix4x4::Translate(corner);
    stats_.chunks = static_cast<int>(s.chunks.size());
    for (const TerrainChunkMesh& chunk : s.chunks) {
        if (chunk.mesh()->vertices().empty()) continue;
        const Bounds& b = chunk.bounds();
        if (!view.Touches(b.center + corner, b.extents.magnitude())) continue;
        sink.Add(*chunk.mesh(), 0, *s.ground, std::span(&s.cornerModel, 1));
        ++stats_.chunksDrawn;
    }
    if (!terrain->drawTreesAndFoliage) return;

    // --- plants ---
    for (auto& models : s.partModels)
        for (auto& list : models)
            list.clear();
    for (auto& batch : s.plantBillboards)
        batch.Begin(camera.transform().right());
    s.farPlants.clear();
    // The quality's level-of-detail bias stretches both distances: more plants stay meshes.
    const float bias = std::max(0.01f, QualitySettings::lodBias);
    const float far2 = terrain->treeDistance * terrain->treeDistance * bias * bias;
    const float near2 = terrain->treeBillboardDistance * terrain->treeBillboardDistance * bias * bias;
    for (const TreeInstance& tree : data.treeInstances()) {
        const auto k = static_cast<std::size_t>(tree.prototypeIndex);
        if (k >= s.kinds.size() || s.kinds[k].parts().empty()) continue;
        const PlantKindDrawing& kind = s.kinds[k];
        const Vector3 at = data.TreeWorldPosition(tree, corner);
        const float d2 = (at - eye).sqrMagnitude();
        if (d2 > far2) continue;
        const Bounds& b = kind.bounds();
        const float grow = std::max(tree.widthScale, tree.heightScale);
        const float radius = (b.extents.magnitude() + std::hypot(b.center.x, b.center.z)) * grow;
        if (!view.Touches(at + Vector3(0, b.center.y * tree.heightScale, 0), radius)) continue;
        if (d2 <= near2) {
            const Matrix4x4 place =
                Matrix4x4::TRS(at, Quaternion::AngleAxis(tree.rotation * Mathf::Rad2Deg, Vector3::up()),
                               Vector3(tree.widthScale, tree.heightScale, tree.widthScale));
            for (std::size_t p = 0; p < kind.parts().size(); ++p)
                s.partModels[k][p].push_back(place * kind.parts()[p].local);
            ++stats_.meshPlants;
        } else {
            s.farPlants.push_back({d2, &tree});
            ++stats_.billboardPlants;
        }
    }
    // Nearest first, so the depth test throws away what hides behind them before it is shaded: a field
    // of far plants overlaps many times over near the horizon.
    std::sort(s.farPlants.begin(), s.farPlants.end(),
              [](const FarPlant& a, const FarPlant& b) { return a.distance2 < b.distance2; });
    for (const FarPlant& far : s.farPlants) {
        const TreeInstance& tree = *far.tree;
        const auto k = static_cast<std::size_t>(tree.prototypeIndex);
        const Bounds& b = s.kinds[k].bounds();
        s.plantBillboards[k].Add(data.TreeWorldPosition(tree, corner), b.min().x * tree.widthScale,
                                 b.max().x * tree.widthScale, b.min().y * tree.heightScale,
                                 b.max().y * tree.heightScale, Color32(255, 255, 255, 255));
    }
    for (std::size_t k = 0; k < s.kinds.size(); ++k) {
        for (std::size_t p = 0; p < s.kinds[k].parts().size(); ++p) {
            const auto& part = s.kinds[k].parts()[p];
            if (!s.partModels[k][p].empty())
                sink.Add(*part.mesh, part.submesh, *part.material, s.partModels[k][p]);
        }
        s.plantBillboards[k].End();
        if (s.plantBillboards[k].count() > 0)
            sink.Add(*s.plantBillboards[k].mesh(), 0, *s.kinds[k].billboardMaterial(),
                     std::span(&s.identity, 1));
    }

    // --- grass ---
    const float detail = terrain->detailObjectDistance * std::max(0.01f, QualitySettings::lodBias);
    const auto& grassKinds = data.detailPrototypes();
    if (detail <= 0 || grassKinds.empty() || data.detailResolution() <= 0) return;
    const int side = TerrainGrass::PatchesPerSide(data);
    const int per = std::max(1, data.detailResolutionPerPatch());
    const Vector3 size = data.size();
    const float patchX = size.x * static_cast<float>(per) / static_cast<float>(data.detailResolution());
    const float patchZ = size.z * static_cast<float>(per) / static_cast<float>(data.detailResolution());
    // Only the patches the detail distance can reach are looked at.
    const auto firstX = std::max(0, static_cast<int>(std::floor((eye.x - corner.x - detail) / patchX)));
    const auto lastX = std::min(side - 1, static_cast<int>(std::floor((eye.x - corner.x + detail) / patchX)));
    const auto firstZ = std::max(0, static_cast<int>(std::floor((eye.z - corner.z - detail) / patchZ)));
    const auto lastZ = std::min(side - 1, static_cast<int>(std::floor((eye.z - corner.z + detail) / patchZ)));
    const float detail2 = detail * detail;
    const float fadeFrom = detail * 0.8f;  // tufts shrink away over the last fifth instead of popping
    for (std::size_t g = 0; g < grassKinds.size(); ++g) {
        BillboardBatch& batch = s.grassBatches[g];
        batch.Begin(camera.transform().right());
        s.grassMeshModels[g].clear();
        const bool asMesh = grassKinds[g].usePrototypeMesh && grassKinds[g].mesh;
        for (int pz = firstZ; pz <= lastZ; ++pz)
            for (int px = firstX; px <= lastX; ++px) {
                const Vector3 lo = corner + Vector3(px * patchX, 0, pz * patchZ);
                const Vector3 hi = lo + Vector3(patchX, size.y + 10, patchZ);
                if (DistanceToBox(eye, lo, hi) > detail) continue;
                if (!view.Touches((lo + hi) * 0.5f, (hi - lo).magnitude() * 0.5f)) continue;
                for (const GrassTuft& tuft : s.grass.Patch(data, static_cast<int>(g), px, pz)) {
                    const Vector3 at = tuft.position + corner;
                    const float d2 = (at - eye).sqrMagnitude();
                    if (d2 > detail2) continue;
                    const float d = std::sqrt(d2);
                    const float k = d > fadeFrom ? 1.0f - (d - fadeFrom) / (detail - fadeFrom) : 1.0f;
                    if (asMesh)
                        s.grassMeshModels[g].push_back(Matrix4x4::TRS(
                            at, Quaternion::identity(), Vector3(tuft.width, tuft.height, tuft.width) * k));
                    else
                        batch.Add(at, -0.5f * tuft.width * k, 0.5f * tuft.width * k, 0, tuft.height * k,
                                  tuft.color);
                    ++stats_.grassTufts;
                }
            }
        batch.End();
        if (asMesh) {
            if (!s.grassMeshModels[g].empty())
                sink.Add(*grassKinds[g].mesh, 0, *s.grassMaterials[g], s.grassMeshModels[g]);
        } else if (batch.count() > 0) {
            sink.Add(*batch.mesh(), 0, *s.grassMaterials[g], std::span(&s.identity, 1));
        }
    }
}

}  // namespace eng
