// The terrain renderer through the real Renderer and a recording device: chunk meshes against the
// height grid, the ground's weight map, plant kinds as meshes near and pictures far, a plant list
// change seen in the next frame, grass only within the detail distance, and no work headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainChunkMesh.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainRenderer.h"

using namespace eng;

namespace {

struct Draw {
    const Mesh* mesh;
    const Material* material;
    std::vector<Vector3> instances;  // model positions
    std::vector<Vector3> vertices;   // the mesh's vertices as drawn (billboards are rewritten each frame)
    std::vector<Color32> colors;
};

class RecordingDevice : public RenderDevice {
  public:
    const char* name() const override { return "recording"; }
    void BeginFrame(int, int) override { draws.clear(); }
    void BeginView(const ViewData&) override {}
    void DrawMesh(const Mesh& mesh, int, const Material& material,
                  std::span<const Matrix4x4> models) override {
        Draw draw{&mesh, &material, {}, mesh.vertices(), mesh.colors32()};
        for (const auto& m : models)
            draw.instances.push_back(m.GetPosition());
        draws.push_back(std::move(draw));
    }
    void DrawInterface(const DrawList2D&, int, int) override {}
    bool ReadPixels(int&, int&, std::vector<std::uint8_t>&) override { return false; }
    std::vector<Draw> draws;
};

constexpr Vector3 kCorner{-100, 0, 0};

class TerrainRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        Resources::Reset();
        Terrain::ResetActive();
        Screen::Set(640, 480, 96);
        plantMesh_ = std::make_shared<Mesh>();
        // A red upright quad 2 wide and 4 tall standing on the plant's root.
        plantMesh_->SetVertices({{-1, 0, 0}, {-1, 4, 0}, {1, 4, 0}, {1, 0, 0}});
        plantMesh_->SetColors(std::vector<Color32>(4, Color32(230, 20, 20, 255)));
        plantMesh_->SetTriangles({0, 1, 2, 0, 2, 3});
        plantMaterial_ = std::make_shared<Material>(ShaderKind::Lit, "Plant");
        Resources::RegisterPrefab("Plants/Red", [mesh = plantMesh_, material = plantMaterial_](World& world) {
            GameObject* o = world.CreateObject("Red plant");
            o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
            o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
            return o;
        });

        auto device = std::make_unique<RecordingDevice>();
        device_ = device.get();
        renderer_ = std::make_unique<Renderer>(std::move(device));
        // At the terrain's middle edge, 10 up, looking along +z into it.
        GameObject* cameraObject = World::Get().CreateObject("Camera");
        cameraObject->transform().SetPosition(Vector3(0, 10, -5));
        camera_ = cameraObject->AddComponent<Camera>();
        camera_->farClipPlane = 2000;
    }
    void TearDown() override {
        World::Reset();
        Resources::Reset();
        Terrain::ResetActive();
        Screen::Reset();
    }

    // 200 × 200 units, 20 high, `res` samples a side.
    Terrain* MakeTerrain(int res, float (*height)(int x, int z)) {
        data_ = std::make_shared<TerrainData>();
        data_->SetHeightmapResolution(res);
        data_->SetSize({200, 20, 200});
        HeightGrid g(res, res);
        for (int z = 0; z < res; ++z)
            for (int x = 0; x < res; ++x)
                g.at(z, x) = height(x, z);
        data_->SetHeights(0, 0, g);
        GameObject* o = World::Get().CreateObject("Terrain");
        o->transform().SetPosition(kCorner);
        auto* terrain = o->AddComponent<Terrain>();
        terrain->SetTerrainData(data_);
        return terrain;
    }
    TerrainRenderer& Drawer(Terrain* t) { return *t->gameObject().GetComponent<TerrainRenderer>(); }

    // A plant at world (x, z) on the ground.
    TreeInstance PlantAt(float x, float z) const {
        TreeInstance tree;
        const float u = (x - kCorner.x) / 200, v = (z - kCorner.z) / 200;
        // Height too is a fraction of the terrain's size.
        tree.position = Vector3(u, data_->GetInterpolatedHeight(u, v) / data_->size().y, v);
        return tree;
    }
    std::vector<const Draw*> DrawsOf(const Mesh* mesh) const {
        std::vector<const Draw*> out;
        for (const Draw& d : device_->draws)
            if (d.mesh == mesh) out.push_back(&d);
        return out;
    }
    std::vector<const Draw*> GroundDraws() const {
        std::vector<const Draw*> out;
        for (const Draw& d : device_->draws)
            if (d.material->shader() == ShaderKind::Terrain) out.push_back(&d);
        return out;
    }
    std::vector<const Draw*> DrawsWithCutout() const {
        std::vector<const Draw*> out;
        for (const Draw& d : device_->draws)
            if (d.material->GetFloat("_Cutoff") > 0) out.push_back(&d);
        return out;
    }

    std::shared_ptr<Mesh> plantMesh_;
    std::shared_ptr<Material> plantMaterial_;
    std::shared_ptr<TerrainData> data_;
    RecordingDevice* device_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    Camera* camera_ = nullptr;
};

float Hills(int x, int z) {
    return 0.5f + 0.4f * std::sin(x * 0.21f) * std::cos(z * 0.13f);
}
float Flat(int, int) {
    return 0.25f;
}

TEST_F(TerrainRendererTest, ChunksCoverTheGridAtTheSampleHeightsAndFollowEdits) {
    // 130 samples: 129 cells a side, so chunks of 64, 64 and 1 cells.
    Terrain* terrain = MakeTerrain(130, Hills);
    renderer_->Render();
    TerrainRenderer& drawer = Drawer(terrain);
    ASSERT_EQ(drawer.chunkCount(), 9);
    const Vector3 step = data_->heightmapScale();
    std::vector<int> seen(130 * 130, 0);
    for (int i = 0; i < drawer.chunkCount(); ++i) {
        const Mesh& mesh = *drawer.chunk(i).mesh();
        ASSERT_TRUE(mesh.IsDrawable());
        for (const Vector3& v : mesh.vertices()) {
            const int x = static_cast<int>(std::lround(v.x / step.x)),
                      z = static_cast<int>(std::lround(v.z / step.z));
            ASSERT_NEAR(v.x, x * step.x, 1e-3f);
            ASSERT_NEAR(v.z, z * step.z, 1e-3f);
            ASSERT_FLOAT_EQ(v.y, data_->GetHeight(x, z)) << "sample " << x << "," << z;
            ++seen[static_cast<std::size_t>(z * 130 + x)];
        }
        // Every cell is two triangles.
        const int columns = drawer.chunk(i).column() == 128 ? 1 : 64,
                  rows = drawer.chunk(i).row() == 128 ? 1 : 64;
        EXPECT_EQ(mesh.GetTriangles().size(), static_cast<std::size_t>(columns * rows * 6));
    }
    for (int s : seen)
        ASSERT_GE(s, 1) << "every sample belongs to a chunk";
    // Drawn once per chunk in view, with the ground material, placed at the terrain's corner.
    int groundDraws = 0;
    for (const Draw& d : device_->draws)
        groundDraws += d.material->shader() == ShaderKind::Terrain ? 1 : 0;
    EXPECT_EQ(groundDraws, drawer.stats().chunksDrawn);
    for (const Draw* d : GroundDraws())
        EXPECT_EQ(d->instances, std::vector<Vector3>{kCorner});

    // Flattened: the next frame draws the new heights, with normals straight up.
    HeightGrid flat(130, 130, 1, 0.25f);
    data_->SetHeights(0, 0, flat);
    renderer_->Render();
    for (int i = 0; i < drawer.chunkCount(); ++i) {
        const Mesh& mesh = *drawer.chunk(i).mesh();
        for (const Vector3& v : mesh.vertices())
            ASSERT_FLOAT_EQ(v.y, 5.0f);
        for (const Vector3& n : mesh.normals())
            ASSERT_LT((n - Vector3(0, 1, 0)).magnitude(), 1e-5f);
        // Clockwise seen from above (the front face), as the lit shader expects of upward ground.
        const auto& t = mesh.GetTriangles();
        const auto& v = mesh.vertices();
        for (std::size_t k = 0; k < t.size(); k += 3)
            ASSERT_GT(Vector3::Cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]).y, 0.0f);
    }

    // A new resolution lays the chunks out anew: 65 samples are one chunk of 64 × 64 cells.
    data_->SetHeightmapResolution(65);
    renderer_->Render();
    ASSERT_EQ(drawer.chunkCount(), 1);
    EXPECT_EQ(drawer.chunk(0).mesh()->vertices().size(), 65u * 65u);
}

TEST_F(TerrainRendererTest, ChunksOutsideTheViewAreNotDrawn) {
    // 257 samples: 4 × 4 chunks of 50 units. The camera looks along +z from the middle of the near
    // edge through a narrow view, so the chunks far to its sides are left out.
    Terrain* terrain = MakeTerrain(257, Flat);
    camera_->fieldOfView = 10;
    camera_->transform().SetPosition(Vector3(0, 10, -5));
    renderer_->Render();
    const auto& stats = Drawer(terrain).stats();
    EXPECT_EQ(stats.chunks, 16);
    EXPECT_GT(stats.chunksDrawn, 0);
    EXPECT_LT(stats.chunksDrawn, 16);
    // Backed off and turned around, the terrain lies wholly behind the camera.
    camera_->transform().SetPosition(Vector3(0, 10, -60));
    camera_->transform().SetRotation(Quaternion::Euler(0, 180, 0));
    renderer_->Render();
    EXPECT_EQ(Drawer(terrain).stats().chunksDrawn, 0);
}

// Flat below z = 100 (world), hills beyond.
float FlatThenHills(int x, int z) {
    return z <= 128 ? 0.25f : Hills(x, z);
}

// Each chunk is drawn at the coarsest level whose height error stays under about a pixel from the
// chunk's nearest point: flat ground at the coarsest even right below the camera, hills near it
// whole. Every level hangs skirts from its edges; the level-of-detail bias asks for more detail.
TEST_F(TerrainRendererTest, ChunksTakeTheCoarsestLevelWhoseErrorDoesNotShow) {
    // 257 samples over 200 units: 4 × 4 chunks of 64 cells, 0.78 units a cell. The camera stands
    // above the flat ground 5 units short of the hills, looking along +z and a little down.
    Terrain* terrain = MakeTerrain(257, FlatThenHills);
    camera_->transform().SetPosition(Vector3(0, 10, 95));
    camera_->transform().SetRotation(Quaternion::Euler(10, 0, 0));
    const Vector3 step = data_->heightmapScale();
    struct Seen {
        int level;
        std::size_t indices;
    };
    // Each ground draw's chunk (its first cell) and level, read from the vertices drawn: a level's
    // vertices on the ground are every 2^level-th sample, the rest hang below the edges.
    const auto seen = [&] {
        std::map<std::pair<int, int>, Seen> out;
        for (const Draw* d : GroundDraws()) {
            int x0 = 1 << 20, z0 = 1 << 20, onGround = 0, below = 0;
            for (const Vector3& v : d->vertices) {
                const int x = static_cast<int>(std::lround(v.x / step.x)),
                          z = static_cast<int>(std::lround(v.z / step.z));
                EXPECT_NEAR(v.x, x * step.x, 1e-3f) << "on the grid";
                x0 = std::min(x0, x);
                z0 = std::min(z0, z);
                const float ground = data_->GetHeight(x, z);
                if (std::abs(v.y - ground) < 1e-4f) {
                    ++onGround;
                } else {
                    EXPECT_LT(v.y, ground) << "skirts hang below the edge";
                    EXPECT_TRUE(x % 64 == 0 || z % 64 == 0) << "skirts hang from the edges: " << x << "," << z;
                    ++below;
                }
            }
            const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(onGround))));
            EXPECT_EQ(side * side, onGround);
            EXPECT_EQ(below, 4 * side) << "a skirt under each edge";
            const int level = static_cast<int>(std::lround(std::log2(64.0 / (side - 1))));
            out[{x0 / 64, z0 / 64}] = {level, d->mesh->GetTriangles().size()};
        }
        return out;
    };

    renderer_->Render();
    auto chunks = seen();
    const auto stats = Drawer(terrain).stats();
    EXPECT_EQ(static_cast<int>(chunks.size()), stats.chunksDrawn);
    ASSERT_TRUE(chunks.count({1, 1}) && chunks.count({1, 2})) << "the chunks below and ahead are in view";
    const Seen below = chunks[std::pair(1, 1)], ahead = chunks[std::pair(1, 2)];
    EXPECT_EQ(below.level, TerrainChunkMesh::kLevels - 1) << "flat ground, right below the camera";
    EXPECT_EQ(below.indices, (4u * 4 * 2 + 4u * 4 * 2) * 3) << "4 × 4 cells and their skirts";
    EXPECT_EQ(ahead.level, 0) << "hills 5 units ahead";
    int coarse = 0;
    for (const auto& [at, chunk] : chunks) {
        if (at.second < 2) {
            EXPECT_EQ(chunk.level, TerrainChunkMesh::kLevels - 1) << "flat " << at.first;
        }
        coarse += chunk.level > 0 ? 1 : 0;
    }
    EXPECT_EQ(stats.coarseChunks, coarse);

    // A bias of 20 allows a twentieth of a pixel: the hills are whole, the flat ground stays coarse.
    QualitySettings::lodBias = 20;
    renderer_->Render();
    QualitySettings::Reset();
    chunks = seen();
    for (const auto& [at, chunk] : chunks)
        EXPECT_EQ(chunk.level, at.second < 2 ? TerrainChunkMesh::kLevels - 1 : 0) << at.first << "," << at.second;

    // By distance alone, the near flat ground is drawn whole, without skirts, as the collider has it.
    RenderTuning::groundLevelsByError = false;
    renderer_->Render();
    RenderTuning::groundLevelsByError = true;
    EXPECT_EQ(DrawsOf(Drawer(terrain).chunk(4 + 1).mesh().get()).size(), 1u);
    // With the coarse ground off, every chunk is.
    RenderTuning::coarseFarGround = false;
    renderer_->Render();
    RenderTuning::coarseFarGround = true;
    EXPECT_EQ(Drawer(terrain).stats().coarseChunks, 0);
    for (const Draw* d : GroundDraws())
        EXPECT_EQ(d->vertices.size(), 65u * 65u);
}

TEST_F(TerrainRendererTest, GroundBlendsItsTexturesByTheWeightMap) {
    MakeTerrain(33, Flat);
    auto grassTex = std::make_shared<Texture2D>(4, 4), sandTex = std::make_shared<Texture2D>(4, 4);
    data_->SetSplatPrototypes({{"", grassTex, {10, 20}, {0, 0}}, {"", sandTex, {50, 50}, {5, 0}}});
    data_->SetAlphamapResolution(4);
    SplatGrid w(4, 4, 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            w.at(r, c, 0) = c == 3 ? 0.0f : 2.0f;  // weights beyond 1 are normalised
            w.at(r, c, 1) = r == 0 ? 2.0f : 0.0f;
        }
    ASSERT_TRUE(data_->SetAlphamaps(0, 0, w));
    renderer_->Render();
    ASSERT_FALSE(GroundDraws().empty());
    const Material* ground = GroundDraws()[0]->material;
    EXPECT_EQ(ground->shader(), ShaderKind::Terrain);
    EXPECT_EQ(ground->GetTexture("_Splat0"), grassTex);
    EXPECT_EQ(ground->GetTexture("_Splat1"), sandTex);
    // Repeats over the 200-unit terrain: 200 / tile size; offsets in tiles.
    EXPECT_EQ(ground->GetColor("_SplatST0"), Color(20, 10, 0, 0));
    EXPECT_EQ(ground->GetColor("_SplatST1"), Color(4, 4, 0.1f, 0));
    const auto control = ground->GetTexture("_Control");
    ASSERT_TRUE(control);
    // Texel (column, row) holds the cell's weights: row 0 (z = 0) is the bottom row.
    const struct {
        int column, row;
        Color weights;
    } cases[] = {
        {0, 0, {0.5f, 0.5f, 0, 0}}, {1, 2, {1, 0, 0, 0}}, {3, 0, {0, 1, 0, 0}}, {3, 3, {1, 0, 0, 0}}};
    for (const auto& c : cases) {
        const Color got = control->GetPixel(c.column, c.row);
        EXPECT_NEAR(got.r, c.weights.r, 0.01f) << c.column << "," << c.row;
        EXPECT_NEAR(got.g, c.weights.g, 0.01f) << c.column << "," << c.row;
    }
}

TEST_F(TerrainRendererTest, NearPlantsAreMeshesFarOnesBillboardsAndTooFarOnesNothing) {
    Terrain* terrain = MakeTerrain(33, Flat);
    terrain->treeBillboardDistance = 50;
    terrain->treeDistance = 150;
    data_->SetTreePrototypes({{"Plants/Red", nullptr, 0}});
    // Straight ahead of the camera at (0, 10, -5), at growing distances along z.
    const struct {
        float z;
        bool mesh, billboard;
    } cases[] = {
        {20, true, false}, {40, true, false}, {70, false, true}, {130, false, true}, {190, false, false}};
    std::vector<TreeInstance> trees;
    for (const auto& c : cases)
        trees.push_back(PlantAt(0, c.z));
    ASSERT_TRUE(data_->SetTreeInstances(trees));
    renderer_->Render();
    ASSERT_EQ(data_->treeInstances().size(), 5u);

    const auto meshes = DrawsOf(plantMesh_.get());
    ASSERT_EQ(meshes.size(), 1u) << "near plants of a kind share one instanced call";
    EXPECT_EQ(meshes[0]->material, plantMaterial_.get());
    std::vector<float> nearZ;
    for (const Vector3& p : meshes[0]->instances)
        nearZ.push_back(p.z);
    EXPECT_EQ(nearZ, (std::vector<float>{20, 40}));
    EXPECT_FLOAT_EQ(meshes[0]->instances[0].y, 5.0f) << "standing on the ground";

    const auto pictures = DrawsWithCutout();
    ASSERT_EQ(pictures.size(), 1u) << "far plants of a kind share one billboard batch";
    const auto& quads = pictures[0]->vertices;
    ASSERT_EQ(quads.size(), 8u);  // two quads
    for (std::size_t q = 0; q < 2; ++q) {
        const float z = cases[q + 2].z;
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t v = 4 * q; v < 4 * q + 4; ++v) {
            EXPECT_NEAR(quads[v].z, z, 1e-3f);  // the camera looks along z: the quad spans x
            lo = std::min(lo, quads[v].y);
            hi = std::max(hi, quads[v].y);
        }
        // As tall as the kind's mesh: 4 units up from the ground at 5.
        EXPECT_FLOAT_EQ(lo, 5.0f);
        EXPECT_FLOAT_EQ(hi, 9.0f);
    }
    // The picture is the mesh's red where it covers, see-through around nothing else.
    const Texture2D& picture = *pictures[0]->material->mainTexture();
    const Color middle = picture.GetPixel(picture.width() / 2, picture.height() / 2);
    EXPECT_GT(middle.r, 0.5f);
    EXPECT_LT(middle.g, 0.2f);
    EXPECT_FLOAT_EQ(middle.a, 1.0f);

    const auto& stats = Drawer(terrain).stats();
    EXPECT_EQ(stats.meshPlants, 2);
    EXPECT_EQ(stats.billboardPlants, 2);
}

TEST_F(TerrainRendererTest, PlantsOutOfViewAreLeftOut) {
    MakeTerrain(33, Flat);
    data_->SetTreePrototypes({{"Plants/Red", nullptr, 0}});
    // Just behind the camera, and far off to the side of its 60° view.
    camera_->transform().SetPosition(Vector3(0, 10, 30));
    ASSERT_TRUE(data_->SetTreeInstances({PlantAt(0, 26), PlantAt(95, 40)}));
    renderer_->Render();
    EXPECT_TRUE(DrawsOf(plantMesh_.get()).empty());
    EXPECT_TRUE(DrawsWithCutout().empty());
}

TEST_F(TerrainRendererTest, ANewPlantListShowsInTheNextFrame) {
    Terrain* terrain = MakeTerrain(33, Flat);
    data_->SetTreePrototypes({{"Plants/Red", nullptr, 0}});
    ASSERT_TRUE(data_->SetTreeInstances({PlantAt(-5, 20), PlantAt(5, 20)}));
    renderer_->Render();
    ASSERT_EQ(DrawsOf(plantMesh_.get()).size(), 1u);
    EXPECT_EQ(DrawsOf(plantMesh_.get())[0]->instances.size(), 2u);

    ASSERT_TRUE(data_->SetTreeInstances({PlantAt(-5, 20), PlantAt(5, 20), PlantAt(0, 30)}));
    renderer_->Render();
    ASSERT_EQ(DrawsOf(plantMesh_.get()).size(), 1u);
    EXPECT_EQ(DrawsOf(plantMesh_.get())[0]->instances.size(), 3u);
    EXPECT_FLOAT_EQ(DrawsOf(plantMesh_.get())[0]->instances[2].z, 30.0f);

    ASSERT_TRUE(data_->SetTreeInstances({}));
    renderer_->Render();
    EXPECT_TRUE(DrawsOf(plantMesh_.get()).empty());
    EXPECT_EQ(Drawer(terrain).stats().meshPlants, 0);

    // A kind whose template does not exist draws nothing, and the rest still draws.
    data_->SetTreePrototypes({{"Plants/Red", nullptr, 0}, {"Plants/Missing", nullptr, 0}});
    TreeInstance missing = PlantAt(0, 25);
    missing.prototypeIndex = 1;
    ASSERT_TRUE(data_->SetTreeInstances({PlantAt(0, 20), missing}));
    renderer_->Render();
    ASSERT_EQ(DrawsOf(plantMesh_.get()).size(), 1u);
    EXPECT_EQ(Drawer(terrain).stats().meshPlants, 1);
}

TEST_F(TerrainRendererTest, GrassIsDrawnOnlyWithinTheDetailDistance) {
    Terrain* terrain = MakeTerrain(33, Flat);
    terrain->detailObjectDistance = 40;
    DetailPrototype grass;
    grass.minWidth = grass.maxWidth = 1;
    grass.minHeight = grass.maxHeight = 2;
    grass.healthyColor = grass.dryColor = Color(0.2f, 0.6f, 0.1f, 1);
    data_->SetDetailPrototypes({grass});
    data_->SetDetailResolution(64, 8);
    ASSERT_TRUE(data_->SetDetailLayer(0, 0, 0, DetailGrid(64, 64, 1, 2)));  // 2 tufts in every cell
    renderer_->Render();

    const auto tufts = DrawsWithCutout();
    ASSERT_EQ(tufts.size(), 1u);
    const auto& quads = tufts[0]->vertices;
    ASSERT_FALSE(quads.empty());
    const Vector3 eye = camera_->transform().position();
    for (std::size_t q = 0; q < quads.size(); q += 4) {
        const Vector3 foot = (quads[q] + quads[q + 3]) * 0.5f;
        const float distance = (foot - eye).magnitude();
        ASSERT_LE(distance, 40.0f + 1e-3f);
        ASSERT_FLOAT_EQ(foot.y, 5.0f);
        // The kind's size, shrinking only over the last fifth of the distance; the kind's colour.
        const float height = quads[q + 1].y - quads[q].y, width = (quads[q + 3] - quads[q]).magnitude();
        if (distance < 32) {
            ASSERT_NEAR(height, 2.0f, 1e-4f);
            ASSERT_NEAR(width, 1.0f, 1e-4f);
        } else {
            ASSERT_LE(height, 2.0f + 1e-4f);
        }
        ASSERT_EQ(tufts[0]->colors[q], Color32(Color(0.2f, 0.6f, 0.1f, 1)));
    }
    // Roughly every cell in the view within reach: far more than a handful of tufts.
    EXPECT_GT(static_cast<int>(quads.size() / 4), 100);
    EXPECT_EQ(Drawer(terrain).stats().grassTufts, static_cast<int>(quads.size() / 4));

    // Grass goes with its distance, and the same cells give the same tufts.
    const auto before = quads;
    terrain->detailObjectDistance = 0;
    renderer_->Render();
    EXPECT_TRUE(DrawsWithCutout().empty());
    terrain->detailObjectDistance = 40;
    renderer_->Render();
    ASSERT_EQ(DrawsWithCutout().size(), 1u);
    EXPECT_EQ(DrawsWithCutout()[0]->vertices, before);
}

TEST(TerrainRendererHeadless, TheNullDeviceNeverAsksForTerrainWork) {
    World::Reset();
    Terrain::ResetActive();
    Renderer renderer(std::make_unique<NullDevice>());
    GameObject* cameraObject = World::Get().CreateObject("Camera");
    cameraObject->AddComponent<Camera>();
    GameObject* o = World::Get().CreateObject("Terrain");
    auto* terrain = o->AddComponent<Terrain>();
    terrain->SetTerrainData(std::make_shared<TerrainData>());
    renderer.Render();
    const auto* drawer = o->GetComponent<TerrainRenderer>();
    ASSERT_NE(drawer, nullptr) << "every terrain gets a renderer";
    EXPECT_EQ(drawer->chunkCount(), 0) << "nothing was built";
    World::Reset();
    Terrain::ResetActive();
}

}  // namespace
