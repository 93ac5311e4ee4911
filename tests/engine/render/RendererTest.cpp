// Renderer with a recording device: what reaches the device, in which order, with which batches;
// and materials shared versus copied per renderer.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/FaceCulling.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSource.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

struct Draw {
    const Material* material;
    std::vector<Vector3> positions;   // one per instance
    bool culled = false;              // drawn with back faces left out, as a GL device would
    std::uint32_t pointLights = ~0u;  // the view's point lights the draw was given
    int shadowCascade = RenderDevice::kShadowsPerPixel;
};

// Keeps what the Renderer asked for instead of drawing it.
class RecordingDevice : public RenderDevice {
  public:
    const char* name() const override { return "recording"; }
    void BeginFrame(int, int) override { draws.clear(); }
    void BeginView(const ViewData& view) override {
        views.push_back(view);
        pointLights = ~0u;
        shadowCascade = kShadowsPerPixel;
    }
    void UsePointLights(std::uint32_t mask) override { pointLights = mask; }
    void UseShadowCascade(int cascade) override { shadowCascade = cascade; }
    void DrawMesh(const Mesh&, int, const Material& material, std::span<const Matrix4x4> models) override {
        Draw draw{&material, {}, CullsBackFaces(material, models), pointLights, shadowCascade};
        for (const auto& m : models)
            draw.positions.push_back(m.GetPosition());
        draws.push_back(draw);
    }
    void DrawInterface(const DrawList2D&, int, int) override { ++interfaceDraws; }
    bool ReadPixels(int&, int&, std::vector<std::uint8_t>&) override { return false; }
    int ShadowMapSize() const override { return shadowMapSize; }
    bool BeginShadowCascade(int cascade, const Matrix4x4&) override {
        casterPositions.emplace_back();
        return cascade >= 0;
    }
    void DrawShadowCaster(const Mesh&, int, const Material&, std::span<const Matrix4x4> models) override {
        for (const auto& m : models)
            casterPositions.back().push_back(m.GetPosition());
    }

    std::uint32_t pointLights = ~0u;
    int shadowCascade = kShadowsPerPixel;
    int shadowMapSize = 0;                              // 0: no shadow maps, as on the null device
    std::vector<std::vector<Vector3>> casterPositions;  // per cascade begun
    std::vector<Draw> draws;
    std::vector<ViewData> views;
    int interfaceDraws = 0;
};

// Renders a small world through a real Renderer into a RecordingDevice, whose records the tests
// then read.
class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        RenderSettings::Reset();
        Screen::Set(640, 480, 96);
        // One triangle shared by every shape from Add, so shapes with the same material differ
        // only in position and can be batched.
        mesh_ = std::make_shared<Mesh>();
        mesh_->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
        mesh_->SetTriangles({0, 1, 2});
        auto device = std::make_unique<RecordingDevice>();
        // The address is taken before the move, because the unique_ptr is null afterwards. From
        // then on device_ is only borrowed and must not be deleted here.
        device_ = device.get();
        renderer_ = std::make_unique<Renderer>(std::move(device));

        GameObject* cameraObject = World::Get().CreateObject("Camera");
        cameraObject->SetTag("MainCamera");
        // The camera sits at z = -10 and looks along +z, so a shape at z = 20 is 30 units ahead
        // and a larger z means farther away.
        cameraObject->transform().SetPosition(Vector3(0, 0, -10));
        cameraObject->AddComponent<Camera>();
    }
    void TearDown() override {
        World::Reset();
        RenderSettings::Reset();
        Screen::Reset();
    }

    // The returned component belongs to its object in the World, so the pointer is good only until
    // the World is reset. Tests use it to adjust the shape after it is set up.
    MeshRenderer* Add(const Vector3& position, std::shared_ptr<Material> material) {
        GameObject* object = World::Get().CreateObject("Shape");
        object->transform().SetPosition(position);
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh_);
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(std::move(material));
        return renderer;
    }

    std::shared_ptr<Mesh> mesh_;
    RecordingDevice* device_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// Shapes are added in a jumbled order, so the expected sequence can't come from the order of
// creation.
TEST_F(RendererTest, OpaqueBatchesFirstThenTransparentBackToFront) {
    auto opaque = std::make_shared<Material>(ShaderKind::Lit);
    auto glass = std::make_shared<Material>(ShaderKind::Transparent);
    auto glow = std::make_shared<Material>(ShaderKind::Additive);
    auto overlay = std::make_shared<Material>(ShaderKind::Transparent);
    overlay->SetRenderQueue(Material::kQueueTransparent + 100);  // a later queue wins over distance

    Add(Vector3(0, 0, 50), overlay);  // farthest, but in the last queue
    Add(Vector3(0, 0, 5), glass);
    Add(Vector3(1, 0, 30), glow);
    Add(Vector3(-1, 0, 0), opaque);
    Add(Vector3(0, 0, 20), glass);
    Add(Vector3(2, 0, 0), opaque);
    // A disabled shape must vanish entirely: if it were collected, the opaque call would hold
    // three instances and the object count would be 7.
    Add(Vector3(3, 0, 1), opaque)->SetEnabled(false);

    renderer_->Render();
    const auto& draws = device_->draws;
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].material, opaque.get());
    EXPECT_EQ(draws[0].positions.size(), 2u) << "equal opaque draws share one instanced call";
    // Then farthest first: glow (30), both glass panes (20, 5: neighbours in the order, so one call
    // whose instances keep that order), and the later queue's overlay last despite its distance.
    std::vector<float> order;
    // Starts at 1 to skip the opaque call. The order of the two instances inside that call is left
    // open.
    for (std::size_t i = 1; i < draws.size(); ++i)
        for (const Vector3& p : draws[i].positions)
            order.push_back(p.z);
    // Seen from the camera these are depths 40, 30, 15 and then 60. Sorting by distance alone
    // would have put the overlay first.
    EXPECT_EQ(order, (std::vector<float>{30, 20, 5, 50}));
    EXPECT_EQ(draws[1].material, glow.get());
    EXPECT_EQ(draws[2].material, glass.get());
    EXPECT_EQ(draws[3].material, overlay.get());
    // Counts instances, not device calls: 2 opaque, 1 glow, 2 glass and 1 overlay make 6 objects
    // in 4 calls.
    EXPECT_EQ(renderer_->stats().objects, 6);
}

// Opaque batches go down nearest first, each batch's instances nearest first, and the ground after
// everything else of its queue however near it is; the switch off keeps the material order.
TEST_F(RendererTest, OpaqueBatchesNearestFirstWithTheGroundLast) {
    auto bark = std::make_shared<Material>(ShaderKind::Lit, "Bark");
    auto leaf = std::make_shared<Material>(ShaderKind::Lit, "Leaf");
    auto ground = std::make_shared<Material>(ShaderKind::Terrain, "Ground");
    auto late = std::make_shared<Material>(ShaderKind::Lit, "Late");
    late->SetRenderQueue(Material::kQueueGeometry + 50);
    Add(Vector3(0, 0, 40), bark);
    Add(Vector3(0, 0, 3), late);  // nearest of all, but in a later queue
    Add(Vector3(0, 0, 12), bark);
    Add(Vector3(0, 0, -9), ground);  // under the camera
    Add(Vector3(0, 0, 20), leaf);
    Add(Vector3(0, 0, 25), ground);

    renderer_->Render();
    std::vector<std::pair<const Material*, std::vector<float>>> drawn;  // material, instance depths
    for (const Draw& d : device_->draws) {
        drawn.emplace_back(d.material, std::vector<float>{});
        for (const Vector3& p : d.positions)
            drawn.back().second.push_back(p.z);
    }
    const std::vector<std::pair<const Material*, std::vector<float>>> expected = {
        {bark.get(), {12, 40}}, {leaf.get(), {20}}, {ground.get(), {-9, 25}}, {late.get(), {3}}};
    EXPECT_EQ(drawn, expected);
    // Off: the same batches in the material order (which sorts by the materials' addresses).
    RenderTuning::nearFirst = false;
    renderer_->Render();
    RenderTuning::nearFirst = true;
    EXPECT_EQ(device_->draws.size(), 4u);
}

// Closed solids are drawn with their back faces left out; thin two-sided surfaces, a batch with a
// mirrored instance (its winding is turned round) and, with the switch off, everything are not. A
// renderer's own copy of a one-sided material stays one-sided.
TEST_F(RendererTest, OneSidedMaterialsAreDrawnCulledAndTwoSidedOnesNot) {
    auto bark = std::make_shared<Material>(ShaderKind::Lit, "Bark");
    bark->SetTwoSided(false);
    auto petals = std::make_shared<Material>(ShaderKind::Lit, "Petals");
    auto frog = std::make_shared<Material>(ShaderKind::Lit, "Frog");
    frog->SetTwoSided(false);
    Add(Vector3(0, 0, 5), bark);
    Add(Vector3(1, 0, 5), bark);
    Add(Vector3(2, 0, 5), petals);
    Add(Vector3(3, 0, 5), frog);
    Add(Vector3(4, 0, 5), frog)->transform().SetLocalScale(Vector3(-1, 1, 1));
    Add(Vector3(5, 0, 5), bark)->material()->SetColor(Color::red());

    // Whether each shape (by its x) was drawn culled. The unmirrored frog may go either way, with its
    // mirrored twin or in a batch of its own.
    const auto culledAt = [&] {
        std::map<float, bool> out;
        for (const Draw& draw : device_->draws)
            for (const Vector3& p : draw.positions)
                if (p.x != 3) out[p.x] = draw.culled;
        return out;
    };
    renderer_->Render();
    EXPECT_EQ(culledAt(), (std::map<float, bool>{{0, true}, {1, true}, {2, false}, {4, false}, {5, true}}));

    RenderTuning::backFaceCulling = false;
    renderer_->Render();
    RenderTuning::backFaceCulling = true;
    EXPECT_EQ(culledAt(),
              (std::map<float, bool>{{0, false}, {1, false}, {2, false}, {4, false}, {5, false}}));
}

// Hands the renderer a fixed set of instances each time it is asked.
class FixedSource : public RenderSource {
  public:
    // Both pointers are dereferenced, so a test must fill in mesh and material before the first
    // Render.
    void CollectDraws(const Camera&, RenderSink& sink) override {
        // Counting the calls lets a test tell a source that was never asked from one whose draws
        // were thrown away later.
        ++asked;
        sink.Add(*mesh, 0, *material, models);
    }
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    std::vector<Matrix4x4> models;
    int asked = 0;
};

TEST_F(RendererTest, RenderSourcesJoinTheCamerasListsUnlessMaskedOrOff) {
    auto glass = std::make_shared<Material>(ShaderKind::Transparent);
    Add(Vector3(0, 0, 10), glass);
    auto* source = World::Get().CreateObject("Source")->AddComponent<FixedSource>();
    source->mesh = mesh_;
    source->material = glass;
    // The depths lie on both sides of the renderer's shape at z = 10. A source drawn as one block
    // would give 30, 5, 10 or 10, 30, 5 instead of the sorted 30, 10, 5.
    source->models = {Matrix4x4::Translate(Vector3(0, 0, 30)), Matrix4x4::Translate(Vector3(0, 0, 5))};

    renderer_->Render();
    // One transparent list: the source's instances sort among the renderer's, farthest first.
    std::vector<float> order;
    for (const Draw& d : device_->draws)
        for (const Vector3& p : d.positions)
            order.push_back(p.z);
    EXPECT_EQ(order, (std::vector<float>{30, 10, 5}));
    EXPECT_EQ(source->asked, 1);

    source->gameObject().SetLayer(3);
    // Clears bit 3 alone, so the source on layer 3 is hidden while the ordinary shape still counts
    // as the 1 object.
    Camera::main()->cullingMask = ~(1u << 3);
    renderer_->Render();
    EXPECT_EQ(renderer_->stats().objects, 1);
    // All layers are visible again before the source is disabled, so the next result depends on
    // the enabled flag and not on the mask.
    Camera::main()->cullingMask = ~0u;
    source->SetEnabled(false);
    renderer_->Render();
    EXPECT_EQ(renderer_->stats().objects, 1);
    EXPECT_EQ(source->asked, 1) << "a masked or disabled source is not asked";
}

TEST_F(RendererTest, ViewCarriesLightsAndFogAndInterfaceIsDrawnWhenFilled) {
    RenderSettings::fog = true;
    RenderSettings::fogDensity = 0.05f;
    GameObject* sunObject = World::Get().CreateObject("Sun");
    sunObject->transform().SetRotation(Quaternion::Euler(90, 0, 0));  // shining straight down
    sunObject->AddComponent<Light>()->intensity = 0.5f;
    // Lamps of range 10 beside the camera: those at 100 and 50 reach nothing the camera sees.
    for (float x : {100.0f, 2.0f, 50.0f, 3.0f, 4.0f, 5.0f}) {
        GameObject* lamp = World::Get().CreateObject("Lamp");
        lamp->transform().SetPosition(Vector3(x, 0, -10));
        lamp->AddComponent<Light>()->type = LightType::Point;
    }

    renderer_->Render();
    ASSERT_EQ(device_->views.size(), 1u);
    const ViewData& view = device_->views[0];
    EXPECT_TRUE(view.fog);
    EXPECT_FLOAT_EQ(view.fogDensity, 0.05f);
    EXPECT_TRUE(view.hasSun);
    EXPECT_NEAR(view.sunDirection.y, -1, 1e-5f);
    EXPECT_NEAR(view.sunColor.r, 0.5f, 1e-5f);
    ASSERT_EQ(view.pointLightCount, 4);
    for (int i = 0; i < view.pointLightCount; ++i)
        EXPECT_LT(view.pointLights[i].position.x, 10) << "only lights that reach the view";

    renderer_->InterfacePass();
    EXPECT_EQ(device_->interfaceDraws, 0) << "an empty list costs no draw";
    const Vector2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    renderer_->interfaceDrawList().AddQuad(corners, Rect(0, 0, 1, 1), Color::white(), nullptr,
                                           Rect(0, 0, -1, -1));
    renderer_->InterfacePass();
    EXPECT_EQ(device_->interfaceDraws, 1);
}

// Each batch is given the view's point lights whose reach touches one of its objects; with the
// switch off every draw has them all.
TEST_F(RendererTest, DrawsAreGivenThePointLightsThatReachThem) {
    const Vector3 lamps[] = {{-4, 0, 0}, {4, 0, 0}};
    for (const Vector3& at : lamps) {
        GameObject* lamp = World::Get().CreateObject("Lamp");
        lamp->transform().SetPosition(at);
        auto* light = lamp->AddComponent<Light>();
        light->type = LightType::Point;
        light->range = 2;
    }
    auto near = std::make_shared<Material>(ShaderKind::Lit, "Near");
    auto both = std::make_shared<Material>(ShaderKind::Lit, "Both");
    auto apart = std::make_shared<Material>(ShaderKind::Lit, "Apart");
    // The triangle's bounding sphere has radius 0.71 about (0.5, 0.5, 0): it touches a lamp's reach
    // while its middle is within 2.71 of the lamp.
    Add(Vector3(-6.5f, 0, 0), near);  // 2.06 from the left lamp
    Add(Vector3(-4, 0, 0), both);
    Add(Vector3(4, 0, 0), both);       // one batch with the one above: both lamps
    Add(Vector3(0, 0, 0), apart);      // 3.5 and 4.5 away
    Add(Vector3(-7.5f, 0, 0), apart);  // 3.04 from the left lamp
    // Drawn after the opaque batches, whatever the last of them was given.
    auto glass = std::make_shared<Material>(ShaderKind::Transparent, "Glass");
    Add(Vector3(-4, 0, 0.5f), glass);
    Add(Vector3(4, 0, 0.5f), glass);
    for (const bool perDraw : {true, false}) {
        SCOPED_TRACE(perDraw);
        RenderTuning::pointLightsPerDraw = perDraw;
        device_->views.clear();
        renderer_->Render();
        ASSERT_EQ(device_->views.size(), 1u);
        ASSERT_EQ(device_->views[0].pointLightCount, 2);
        const Vector3 first = device_->views[0].pointLights[0].position;
        const std::uint32_t left = first.x < 0 ? 1u : 2u;
        std::map<const Material*, std::uint32_t> given;
        for (const Draw& draw : device_->draws)
            given[draw.material] = perDraw ? draw.pointLights : (draw.pointLights == ~0u ? 3u : 0u);
        EXPECT_EQ(given[near.get()], perDraw ? left : 3u);
        EXPECT_EQ(given[both.get()], 3u);
        EXPECT_EQ(given[apart.get()], perDraw ? 0u : 3u);
        EXPECT_EQ(given[glass.get()], 3u);
    }
    RenderTuning::pointLightsPerDraw = true;
}

TEST_F(RendererTest, SharedMaterialUntilARendererAsksForItsOwn) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    auto shared = std::make_shared<Material>(ShaderKind::Lit, "Petals");
    shared->SetMainTexture(texture);
    shared->SetColor(Color::red());
    MeshRenderer* a = Add(Vector3(0, 0, 0), shared);
    MeshRenderer* b = Add(Vector3(1, 0, 0), shared);

    // material() is the call that splits a from the shared material. sharedMaterial() only reports
    // the current one, so b stays on the shared material until materials() is called on it below.
    const auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "the copy is made once";
    EXPECT_EQ(a->sharedMaterial(), own) << "the copy now is this renderer's material";
    EXPECT_EQ(own->name, "Petals (Instance)");
    EXPECT_EQ(own->mainTexture(), texture) << "textures are shared, not copied";
    EXPECT_TRUE(own->color() == Color::red());

    own->SetColor(Color::blue());
    EXPECT_TRUE(shared->color() == Color::red());
    EXPECT_EQ(b->sharedMaterial(), shared);
    shared->SetColor(Color::green());  // edits of the shared one reach b, not a
    EXPECT_TRUE(b->sharedMaterial()->color() == Color::green());
    EXPECT_TRUE(a->material()->color() == Color::blue());

    // Two materials: materials() copies each slot once; submesh 2 falls back to the last.
    auto second = std::make_shared<Material>(ShaderKind::Unlit, "Stem");
    b->SetSharedMaterials({shared, second});
    const auto copies = b->materials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], shared);
    EXPECT_NE(copies[1], second);
    EXPECT_EQ(copies[1]->shader(), ShaderKind::Unlit);
    // A second call must hand back the same copies. Fresh ones would lose whatever had been set on
    // the first.
    EXPECT_EQ(b->materials()[1], copies[1]);
    EXPECT_EQ(b->MaterialFor(2), copies[1].get());
}

// Each cascade gets the casters whose bounds touch its box: a plant beside the camera goes into the
// near cascade, one far down the view only into the far one, and one far off to the side into none.
TEST_F(RendererTest, ShadowCascadesDrawOnlyTheCastersInsideTheirBoxes) {
    // Must be set before Render, because the fixture's default of 0 means no shadow maps and no
    // cascades would be recorded.
    device_->shadowMapSize = 1024;
    QualitySettings::shadowDistance = 120;
    QualitySettings::shadowCascades = 4;
    GameObject* sunObject = World::Get().CreateObject("Sun");
    sunObject->transform().SetRotation(Quaternion::Euler(90, 0, 0));  // straight down
    auto* sun = sunObject->AddComponent<Light>();
    sun->shadows = LightShadows::Hard;
    auto material = std::make_shared<Material>(ShaderKind::Lit);
    // From the camera at z = -10 these lie 4, 105 and 105 units ahead, all within the shadow
    // distance of 120. The last differs from far only in being 1000 units to the side, so only the
    // sideways bounds can reject it.
    const Vector3 near(0, 0, -6), far(0, 0, 95), aside(1000, 0, 95);
    for (const Vector3& at : {near, far, aside})
        Add(at, material);

    renderer_->Render();
    // The settings are static and outlive the test. They are restored before the checks, because a
    // failing ASSERT returns early and would leave them changed for later tests.
    QualitySettings::Reset();

    // Compares with a tolerance of about 0.001 units, as the positions have been through a matrix.
    const auto has = [](const std::vector<Vector3>& list, const Vector3& at) {
        for (const Vector3& p : list)
            if ((p - at).sqrMagnitude() < 1e-6f) return true;
        return false;
    };
    // Guards the indexing below: with fewer lists, [0] or [3] would read past the end.
    ASSERT_EQ(device_->casterPositions.size(), 4u);
    EXPECT_TRUE(has(device_->casterPositions[0], near));
    EXPECT_FALSE(has(device_->casterPositions[0], far));
    EXPECT_TRUE(has(device_->casterPositions[3], far));
    for (const auto& cascade : device_->casterPositions)
        EXPECT_FALSE(has(cascade, aside));
    ASSERT_EQ(device_->views.size(), 1u);
    EXPECT_EQ(device_->views[0].shadowCascadeCount, 4);
}

// A batch whose objects all lie within one cascade's slice of the view is drawn with that cascade,
// one wholly past the shadows' reach with none; one that spans slices leaves it to each pixel.
TEST_F(RendererTest, DrawsLyingInOneShadowSliceAreGivenItsCascade) {
    device_->shadowMapSize = 1024;
    QualitySettings::shadowDistance = 120;  // slices end 8, 24, 56 and 120 in front of the camera
    QualitySettings::shadowCascades = 4;
    World::Get().CreateObject("Sun")->AddComponent<Light>()->shadows = LightShadows::Hard;
    const auto material = [](const char* name) { return std::make_shared<Material>(ShaderKind::Lit, name); };
    auto first = material("first"), second = material("second"), past = material("past"),
         across = material("across");
    Add(Vector3(0, 0, -6), first);      // 4.5 in front (its bounds' middle)
    Add(Vector3(0, 0, 10), second);     // 20.5
    Add(Vector3(0, 0, 150), past);      // 160.5
    Add(Vector3(0, 0, -2.5f), across);  // 8 ± 0.7: across the first slice's end
    for (const bool perDraw : {true, false}) {
        SCOPED_TRACE(perDraw);
        RenderTuning::shadowCascadePerDraw = perDraw;
        renderer_->Render();
        std::map<const Material*, int> given;
        for (const Draw& draw : device_->draws)
            given[draw.material] = draw.shadowCascade;
        const int perPixel = RenderDevice::kShadowsPerPixel;
        EXPECT_EQ(given[first.get()], perDraw ? 0 : perPixel);
        EXPECT_EQ(given[second.get()], perDraw ? 1 : perPixel);
        EXPECT_EQ(given[past.get()], perDraw ? RenderDevice::kShadowsBeyond : perPixel);
        EXPECT_EQ(given[across.get()], perPixel);
    }
    RenderTuning::shadowCascadePerDraw = true;
    QualitySettings::Reset();
}

}  // namespace
}  // namespace eng
