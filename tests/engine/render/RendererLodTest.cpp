// What the renderer leaves out or draws coarser: renderers outside the view or below a pixel (still
// shadow casters), the coarse copies of far meshes and the finer ones of nearer meshes (MeshLod), the
// shadow maps kept, paced and without the ground, and the --screenshot frame kept on the device instead
// of read back every frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/image/PngCodec.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshLod.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

// Records the meshes drawn and cast, and keeps frames like a device with a frame copy.
class LodDevice : public RenderDevice {
  public:
    const char* name() const override { return "lod recording"; }
    bool IsSoftwareRasterizer() const override { return software; }
    void BeginFrame(int, int) override {
        drawn.clear();
        cast.clear();
        ++frame;
    }
    void BeginView(const ViewData& view) override {
        lastView = view;
        const int set = view.shadowMapSet;
        for (int c = 0; c < view.shadowCascadeCount; ++c)
            if (!(view.shadowCascades[c].worldToShadow == drawnWith[set][c])) ++viewsOffTheirMaps;
        readUndone = writtenIn[set] >= frame - 1;
    }
    void DrawMesh(const Mesh& mesh, int, const Material&, std::span<const Matrix4x4> models) override {
        for (const auto& m : models)
            drawn.push_back({&mesh, m.GetPosition()});
    }
    void DrawInterface(const DrawList2D&, int, int) override {}
    bool ReadPixels(int& w, int& h, std::vector<std::uint8_t>& rgba) override {
        ++readBacks;
        return Frame(w, h, rgba);
    }
    bool KeepFrame() override {
        ++keeps;
        return canKeep;
    }
    bool ReadKeptFrame(int& w, int& h, std::vector<std::uint8_t>& rgba) override {
        return keeps > 0 && Frame(w, h, rgba);
    }
    bool software = false;
    int ShadowMapSize() const override { return 1024; }
    bool BeginShadowCascade(int cascade, const Matrix4x4& worldToShadow) override {
        ++begins;
        cascadesBegun.push_back(cascade);
        drawnWith[into][cascade] = worldToShadow;
        writtenIn[into] = frame;
        return true;
    }
    int ShadowMapSets() const override { return sets; }
    void DrawShadowMapsInto(int set) override { into = set; }
    // A set's pixels are drawn during the frame after the one that wrote it.
    bool ShadowMapSetDone(int set) override { return writtenIn[set] < frame - 1; }
    void DrawShadowCaster(const Mesh&, int, const Material&, std::span<const Matrix4x4> models) override {
        for (const auto& m : models)
            cast.push_back(m.GetPosition());
    }

    static bool Frame(int& w, int& h, std::vector<std::uint8_t>& rgba) {
        w = h = 2;
        rgba.assign(16, 200);
        return true;
    }

    struct Drawn {
        const Mesh* mesh;
        Vector3 at;
    };
    std::vector<Drawn> drawn;
    std::vector<Vector3> cast;
    bool canKeep = true;
    int readBacks = 0, keeps = 0, begins = 0;
    std::vector<int> cascadesBegun;  // every BeginShadowCascade, in order
    int sets = 1, into = 0;
    Matrix4x4 drawnWith[2][kMaxShadowCascades] = {};  // each set's layers' light views when last drawn
    long long frame = 0, writtenIn[2] = {-10, -10};   // the frame each set was last written in
    int viewsOffTheirMaps = 0;  // views whose cascades' light views are not those of their maps
    bool readUndone = false;    // the last view read a set written in its own frame or the one before
    ViewData lastView;
};

// A closed ring of quads around the y axis: `segments` × `rings` quads, two colours by height.
std::shared_ptr<Mesh> Tube(int segments, int rings) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    std::vector<Color32> colours;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
            vertices.emplace_back(std::cos(a), static_cast<float>(r) / static_cast<float>(rings) * 2,
                                  std::sin(a));
            colours.push_back(r * 2 < rings ? Color32(200, 40, 40) : Color32(40, 200, 40));
        }
    std::vector<std::uint32_t> triangles;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto at = [&](int rr, int ss) {
                return static_cast<std::uint32_t>(rr * segments + ss % segments);
            };
            triangles.insert(triangles.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s),
                                               at(r + 1, s + 1), at(r, s + 1)});
        }
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(colours));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

class RendererLodTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        QualitySettings::Reset();
        Screen::Set(640, 480, 96);
        auto device = std::make_unique<LodDevice>();
        device_ = device.get();
        renderer_ = std::make_unique<Renderer>(std::move(device));
        GameObject* cameraObject = World::Get().CreateObject("Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition(Vector3(0, 0, -10));
        cameraObject->AddComponent<Camera>()->farClipPlane = 5000;
        material_ = std::make_shared<Material>(ShaderKind::Lit);
    }
    void TearDown() override {
        World::Reset();
        QualitySettings::Reset();
        Screen::Reset();
        RenderTuning::staggeredShadowCascades = true;
        RenderTuning::twoShadowMapSetsOnSoftware = true;
        RenderTuning::groundOutOfShadowMaps = true;
        RenderTuning::impostors = true;
    }

    GameObject* Add(const std::shared_ptr<Mesh>& mesh, const Vector3& at,
                    std::shared_ptr<Material> material = nullptr) {
        GameObject* object = World::Get().CreateObject("Shape");
        object->transform().SetPosition(at);
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(material ? material : material_);
        return object;
    }
    bool CastAt(const Vector3& at) const {
        for (const Vector3& p : device_->cast)
            if ((p - at).sqrMagnitude() < 1e-6f) return true;
        return false;
    }
    void AddSun() {
        GameObject* sun = World::Get().CreateObject("Sun");
        sun->transform().SetRotation(Quaternion::Euler(90, 0, 0));
        sun->AddComponent<Light>()->shadows = LightShadows::Hard;
    }
    // On a software rasteriser, a sun with four cascades over 120 units, a tube in the far cascade and
    // one beside the camera (returned).
    GameObject* SoftwareShadowScene() {
        device_->software = true;
        AddSun();
        QualitySettings::shadowDistance = 120;
        QualitySettings::shadowCascades = 4;
        auto tube = Tube(24, 8);
        Add(tube, Vector3(0, 0, 100));
        return Add(tube, Vector3(0, 0, -8));
    }
    // Adds the cascades the last frame drew to `drawn`; how many of them were far ones.
    int CountCascades(int (&drawn)[kMaxShadowCascades]) const {
        int far = 0;
        for (int c : device_->cascadesBegun) {
            ++drawn[c];
            far += c > 0;
        }
        return far;
    }
    // What was drawn of the object at `at`: its mesh there, or its picture (Impostor) a little nearer
    // on the way from the eye.
    const LodDevice::Drawn* DrawnAt(const Vector3& at) const {
        const Vector3 eye = Camera::main()->transform().position();
        for (const auto& d : device_->drawn) {
            if ((d.at - at).sqrMagnitude() < 1e-6f) return &d;
            const float along = (d.at - eye).magnitude(), to = (at - eye).magnitude();
            if (d.mesh->vertices().size() == 4 &&  // a picture's quad
                ((d.at - eye).normalized() - (at - eye).normalized()).magnitude() < 1e-4f && along < to &&
                along > 0.5f * to)
                return &d;
        }
        return nullptr;
    }

    LodDevice* device_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<Material> material_;
};

// The camera at z = −10 looks along +z with a 60° view, 480 pixels high (about 416 pixels per unit
// at a distance of 1). A tube of radius 1 (bounding radius about 1.4) covers a pixel out to about 590.
TEST_F(RendererLodTest, OnlyWhatTheViewShowsIsDrawnButHiddenThingsStillCastShadows) {
    AddSun();
    QualitySettings::shadowDistance = 80;
    QualitySettings::shadowCascades = 2;
    auto tube = Tube(24, 8);
    const struct {
        Vector3 at;
        bool drawn;
        const char* why;
    } cases[] = {
        {{0, 0, 0}, true, "ahead"},
        {{0, 0, -20}, false, "behind the camera"},
        {{40, 0, 0}, false, "off to the side"},
        {{0, 30, 20}, false, "above the view"},
        {{0, 0, 400}, true, "far, still a few pixels"},
        {{0, 0, 1200}, false, "below a pixel"},
    };
    for (const auto& c : cases)
        Add(tube, c.at);
    renderer_->Render();
    for (const auto& c : cases)
        EXPECT_EQ(DrawnAt(c.at) != nullptr, c.drawn) << c.why;
    EXPECT_EQ(renderer_->stats().culled, 4);
    const auto cast = [&](const Vector3& at) {
        for (const Vector3& p : device_->cast)
            if ((p - at).sqrMagnitude() < 1e-6f) return true;
        return false;
    };
    EXPECT_TRUE(cast(Vector3(0, 30, 20))) << "a caster above the view throws its shadow into it";

    // A level-of-detail bias of 3 keeps spheres down to a third of a pixel: the far one is back.
    QualitySettings::lodBias = 3;
    renderer_->Render();
    EXPECT_NE(DrawnAt(Vector3(0, 0, 1200)), nullptr);
}

// The copies serve where pictures do not (shadow maps, surfaces a picture cannot stand for); here
// they are drawn in the view with the pictures off.
TEST_F(RendererLodTest, FarMeshesAreDrawnAsTheirCoarseCopy) {
    RenderTuning::impostors = false;
    auto tube = Tube(32, 16);  // 1,024 triangles
    Add(tube, Vector3(0, 0, 0));
    Add(tube, Vector3(0, 0, 200));  // about 3 pixels across: far
    renderer_->Render();
    const auto* nearDraw = DrawnAt(Vector3(0, 0, 0));
    const auto* farDraw = DrawnAt(Vector3(0, 0, 200));
    ASSERT_TRUE(nearDraw && farDraw);
    EXPECT_EQ(nearDraw->mesh, tube.get());
    ASSERT_NE(farDraw->mesh, tube.get());
    EXPECT_EQ(farDraw->mesh, tube->farMesh()) << "the copy is made once and kept";
    EXPECT_LE(farDraw->mesh->GetTriangles().size(), tube->GetTriangles().size() * 6 / 10);

    // A changed mesh gets a new copy, drawn from the next frame on.
    tube->SetColors(std::vector<Color32>(tube->vertices().size(), Color32(1, 2, 3)));
    renderer_->Render();
    ASSERT_NE(DrawnAt(Vector3(0, 0, 200)), nullptr);
    EXPECT_EQ(DrawnAt(Vector3(0, 0, 200))->mesh->colors32().front(), Color32(1, 2, 3));
}

// Each finer copy serves up to twice the screen radius of the one before: the tube (bounding radius
// about 1.73, so about 720 / distance pixels) is drawn whole above 64 pixels, as the 32-cell copy
// above 32, the 16-cell copy above 16 and the 8-cell copy below.
TEST_F(RendererLodTest, NearerMeshesTakeFinerCopies) {
    RenderTuning::impostors = false;
    auto tube = Tube(128, 64);
    const struct {
        float z;
        int level;  // -1: the mesh itself
        const char* why;
    } cases[] = {
        {0, -1, "about 72 pixels"},
        {5, 2, "about 48 pixels"},
        {20, 1, "about 24 pixels"},
        {100, 0, "about 6.5 pixels"},
    };
    for (const auto& c : cases)
        Add(tube, Vector3(0, 0, c.z));
    renderer_->Render();
    std::size_t coarser = 0;
    for (int level = 0; level < MeshLod::kLevels; ++level) {
        const Mesh* copy = tube->farMesh(level);
        ASSERT_NE(copy, nullptr) << "level " << level;
        EXPECT_GT(copy->GetTriangles().size(), coarser) << "level " << level << " is finer than the one before";
        EXPECT_LT(copy->GetTriangles().size(), tube->GetTriangles().size());
        coarser = copy->GetTriangles().size();
    }
    for (const auto& c : cases) {
        const auto* drawn = DrawnAt(Vector3(0, 0, c.z));
        ASSERT_NE(drawn, nullptr) << c.why;
        EXPECT_EQ(drawn->mesh, c.level < 0 ? tube.get() : tube->farMesh(c.level)) << c.why;
    }

    // Without the finer copies only the coarsest is used, below 16 pixels.
    RenderTuning::finerFarMeshes = false;
    renderer_->Render();
    RenderTuning::finerFarMeshes = true;
    for (const auto& c : cases)
        EXPECT_EQ(DrawnAt(Vector3(0, 0, c.z))->mesh, c.level == 0 ? tube->farMesh(0) : tube.get()) << c.why;
}

// Shadow maps are drawn again only where something changed: the light view or a caster within the
// cascade (its place, mesh or material). Every map follows its changes at once here; the far ones'
// pacing is the next test's. None is kept past a frame without shadows or a scene load.
TEST_F(RendererLodTest, ShadowCascadesAreKeptWhileNothingInThemChanges) {
    RenderTuning::staggeredShadowCascades = false;
    AddSun();
    QualitySettings::shadowDistance = 120;
    QualitySettings::shadowCascades = 4;
    auto tube = Tube(24, 8);
    Add(tube, Vector3(0, 0, 100));  // only in the far cascade
    Add(tube, Vector3(0, 0, -8));   // beside the camera: the near cascade
    renderer_->Render();
    EXPECT_EQ(device_->begins, 4);
    EXPECT_EQ(renderer_->stats().shadowCascadesReused, 0);

    device_->begins = 0;
    renderer_->Render();
    EXPECT_EQ(device_->begins, 0) << "nothing moved";
    EXPECT_EQ(renderer_->stats().shadowCascadesReused, 4);

    // The far plant moves: only cascades holding it are drawn again, and they show it where it is now.
    World::Get().Find("Shape")->transform().SetPosition(Vector3(2, 0, 100));
    device_->begins = 0;
    renderer_->Render();
    EXPECT_GE(device_->begins, 1);
    EXPECT_LT(device_->begins, 4) << "the near cascade does not reach the far plant";
    bool castWhereItIsNow = false;
    for (const Vector3& p : device_->cast)
        castWhereItIsNow |= (p - Vector3(2, 0, 100)).sqrMagnitude() < 1e-6f;
    EXPECT_TRUE(castWhereItIsNow);

    // A changed mesh counts as a change too; the camera turning changes every light view.
    device_->begins = 0;
    tube->SetColors(std::vector<Color32>(tube->vertices().size(), Color32(9, 9, 9)));
    renderer_->Render();
    EXPECT_GE(device_->begins, 2) << "the near and the far cascade hold the tubes";
    device_->begins = 0;
    Camera::main()->transform().SetRotation(Quaternion::Euler(0, 30, 0));
    renderer_->Render();
    EXPECT_EQ(device_->begins, 4);

    // No map is kept past a frame without shadows (things may have moved meanwhile) or a new scene.
    Light* sun = World::Get().Find("Sun")->GetComponent<Light>();
    sun->shadows = LightShadows::None;
    renderer_->Render();
    sun->shadows = LightShadows::Hard;
    device_->begins = 0;
    renderer_->Render();
    EXPECT_EQ(device_->begins, 4) << "shadows back on";
    device_->begins = 0;
    renderer_->AfterSceneLoad();
    renderer_->Render();
    EXPECT_EQ(device_->begins, 4) << "after a scene load";
}

// A hovering camera moves every cascade's light view each frame: the nearest map is drawn every frame,
// the far ones every 2nd, 4th and 8th frame, never two of them in one frame; in between the view looks
// a far map up with the light view it was drawn with. A caster's move shows in the far map within its
// period; a jump or a new sun draws every map at once.
TEST_F(RendererLodTest, FarShadowCascadesAreDrawnInTurnWhileTheirMapsStillHoldTheView) {
    AddSun();
    QualitySettings::shadowDistance = 120;
    QualitySettings::shadowCascades = 4;
    auto tube = Tube(24, 8);
    GameObject* far = Add(tube, Vector3(0, 0, 100));
    Add(tube, Vector3(0, 0, -8));
    Transform& eye = Camera::main()->transform();
    const auto hover = [&](int frame) {
        const float t = static_cast<float>(frame);
        eye.SetPosition(Vector3(0.2f * std::sin(t), 0.1f * std::cos(t), -10 + 0.2f * std::cos(t * 0.7f)));
        eye.SetRotation(Quaternion::Euler(0, 0.5f * std::sin(t * 0.5f), 0));
    };
    renderer_->Render();  // every map drawn once
    ASSERT_EQ(device_->begins, 4);

    int drawn[kMaxShadowCascades] = {};
    for (int frame = 1; frame <= 16; ++frame) {
        hover(frame);
        device_->cascadesBegun.clear();
        renderer_->Render();
        EXPECT_LE(CountCascades(drawn), 1) << "frame " << frame;
        ASSERT_EQ(device_->lastView.shadowCascadeCount, 4);
    }
    EXPECT_EQ(device_->viewsOffTheirMaps, 0) << "every view looks its cascades up as they were drawn";
    EXPECT_THAT(drawn, ::testing::ElementsAre(16, 8, 4, 2));

    // The far plant moves: within the far cascade's eight frames its map shows it where it is now.
    far->transform().SetPosition(Vector3(3, 0, 100));
    bool shown = false;
    for (int frame = 17; frame <= 24 && !shown; ++frame) {
        hover(frame);
        device_->cast.clear();
        renderer_->Render();
        shown = CastAt(Vector3(3, 0, 100));
    }
    EXPECT_TRUE(shown);

    // A jump sideways takes every slice out of its kept map; so does a sun that turns.
    device_->begins = 0;
    eye.SetPosition(Vector3(150, 0, -10));
    renderer_->Render();
    EXPECT_EQ(device_->begins, 4) << "after a jump";
    device_->begins = 0;
    World::Get().Find("Sun")->transform().SetRotation(Quaternion::Euler(60, 20, 0));
    renderer_->Render();
    EXPECT_EQ(device_->begins, 4) << "under a new sun";
}

// On a software rasteriser the maps are drawn every other frame, the far ones in turn on those
// frames; between, every cascade keeps its map while it holds its slice, and one that no longer does
// is drawn at once.
TEST_F(RendererLodTest, OnASoftwareRasteriserShadowMapsAreDrawnEveryOtherFrame) {
    GameObject* near = SoftwareShadowScene();
    Transform& eye = Camera::main()->transform();
    renderer_->Render();  // every map drawn once
    ASSERT_EQ(device_->begins, 4);

    int drawn[kMaxShadowCascades] = {};
    for (int frame = 1; frame <= 16; ++frame) {
        const float t = static_cast<float>(frame);
        eye.SetPosition(Vector3(0.2f * std::sin(t), 0.1f * std::cos(t), -10));
        near->transform().SetPosition(Vector3(0.1f * t, 0, -8));  // the near map is stale every frame
        device_->cascadesBegun.clear();
        renderer_->Render();
        if (frame % 2 == 1) {
            EXPECT_TRUE(device_->cascadesBegun.empty()) << "frame " << frame;
        }
        EXPECT_LE(CountCascades(drawn), 1) << "frame " << frame;
        ASSERT_EQ(device_->lastView.shadowCascadeCount, 4);
    }
    EXPECT_EQ(device_->viewsOffTheirMaps, 0) << "every view looks its cascades up as they were drawn";
    EXPECT_THAT(drawn, ::testing::ElementsAre(8, 4, 2, 1));

    // A jump sideways on a frame between: every slice is out of its kept map.
    ASSERT_EQ(device_->cascadesBegun.size(), 1u) << "the 16th frame drew the near map";
    device_->begins = 0;
    eye.SetPosition(Vector3(150, 0, -10));
    renderer_->Render();
    EXPECT_EQ(device_->begins, 4) << "after a jump";
}

// With two sets of maps a frame draws into one while its view reads the other, which the device has
// done drawing; every cascade of the set read is looked up with the light view it was drawn with, and
// each set draws the near map every other time and the far ones in turn as one set does.
TEST_F(RendererLodTest, WithTwoSetsOfMapsTheViewReadsMapsWhosePixelsAreDone) {
    device_->sets = 2;
    GameObject* near = SoftwareShadowScene();
    Transform& eye = Camera::main()->transform();
    int drawn[kMaxShadowCascades] = {};
    for (int frame = 0; frame < 32; ++frame) {
        const float t = static_cast<float>(frame);
        eye.SetPosition(Vector3(0.2f * std::sin(t), 0.1f * std::cos(t), -10));
        near->transform().SetPosition(Vector3(0.1f * t, 0, -8));
        device_->cascadesBegun.clear();
        renderer_->Render();
        CountCascades(drawn);
        EXPECT_EQ(device_->lastView.shadowCascadeCount, 4) << "frame " << frame;
        if (frame >= 3) {
            EXPECT_FALSE(device_->readUndone) << "frame " << frame;
        }
    }
    EXPECT_EQ(device_->viewsOffTheirMaps, 0);
    // The first two frames draw all four maps into each set; then the moving near map every other
    // frame, and each far one as often as with one set.
    EXPECT_THAT(drawn, ::testing::ElementsAre(16, 2 + 8, 2 + 4, 2 + 2));

    // Nothing moves: once each set has drawn its far maps again, nothing is drawn.
    for (int frame = 0; frame < 40; ++frame)
        renderer_->Render();
    device_->begins = 0;
    for (int frame = 0; frame < 8; ++frame)
        renderer_->Render();
    EXPECT_EQ(device_->begins, 0);

    // A jump sideways: no set holds the new slices, so the maps are drawn and read in this frame.
    eye.SetPosition(Vector3(150, 0, -10));
    renderer_->Render();
    EXPECT_EQ(device_->begins, 4);
    EXPECT_TRUE(device_->readUndone);
    EXPECT_EQ(device_->viewsOffTheirMaps, 0);

    RenderTuning::twoShadowMapSetsOnSoftware = false;
    for (int frame = 0; frame < 4; ++frame) {
        renderer_->Render();
        EXPECT_EQ(device_->lastView.shadowMapSet, 0);
    }
    EXPECT_EQ(device_->viewsOffTheirMaps, 0);
}

// The ground is no caster of the maps (plants and creatures on it are), unless the switch puts it back.
TEST_F(RendererLodTest, TheGroundCastsIntoTheShadowMapsOnlyWhenAskedTo) {
    AddSun();
    QualitySettings::shadowDistance = 60;
    QualitySettings::shadowCascades = 2;
    auto tube = Tube(24, 8);
    Add(tube, Vector3(0, -3, 0),
        std::make_shared<Material>(ShaderKind::Terrain));  // stands in for the ground
    Add(tube, Vector3(2, 0, 0));
    for (const bool groundOut : {true, false}) {
        RenderTuning::groundOutOfShadowMaps = groundOut;
        renderer_->Render();
        EXPECT_TRUE(CastAt(Vector3(2, 0, 0))) << "a plant casts either way";
        EXPECT_EQ(CastAt(Vector3(0, -3, 0)), !groundOut) << "the ground left out: " << groundOut;
        EXPECT_NE(DrawnAt(Vector3(0, -3, 0)), nullptr) << "the ground is still drawn in the view";
    }
}

TEST(MeshLodTest, CoarseCopyKeepsShapeColoursAndSubmeshes) {
    auto tube = Tube(48, 24);
    // The upper half of the triangles as a second submesh (another material).
    const auto& all = tube->GetTriangles(0);
    const std::vector<std::uint32_t> lower(all.begin(), all.begin() + static_cast<long>(all.size() / 2));
    const std::vector<std::uint32_t> upper(all.begin() + static_cast<long>(all.size() / 2), all.end());
    tube->SetTriangles(lower, 0);
    tube->SetTriangles(upper, 1);

    const auto far = MeshLod::Reduce(*tube);
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->IsDrawable());
    ASSERT_EQ(far->subMeshCount(), 2);
    EXPECT_FALSE(far->GetTriangles(0).empty());
    EXPECT_FALSE(far->GetTriangles(1).empty());
    EXPECT_LT(far->triangles().size(), tube->triangles().size() / 3);
    // Within a cell of the original everywhere: the box barely moves.
    const float cell = 2.0f / MeshLod::kCells;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(far->bounds().min()[axis], tube->bounds().min()[axis], cell);
        EXPECT_NEAR(far->bounds().max()[axis], tube->bounds().max()[axis], cell);
    }
    // The lower half's red stays red, the upper half's green stays green (on average: the corners
    // on the seam take the other half's colour).
    for (int submesh = 0; submesh < 2; ++submesh) {
        int red = 0, green = 0;
        for (std::uint32_t i : far->GetTriangles(submesh)) {
            red += far->colors32()[i].r;
            green += far->colors32()[i].g;
        }
        EXPECT_EQ(red > green, submesh == 0) << "submesh " << submesh;
    }
    ASSERT_EQ(far->normals().size(), far->vertices().size());

    // Nothing to gain: small, changing every frame, not drawable, or a grid that is no grid.
    EXPECT_EQ(MeshLod::Reduce(*Tube(4, 2)), nullptr);
    EXPECT_EQ(MeshLod::Reduce(*tube, 0), nullptr);
    EXPECT_EQ(MeshLod::Reduce(*tube, 256), nullptr);
    auto dynamic = Tube(48, 24);
    dynamic->MarkDynamic();
    EXPECT_EQ(MeshLod::Reduce(*dynamic), nullptr);
    Log::SetQuiet(true);
    auto broken = Tube(48, 24);
    broken->SetColors({Color32(1, 1, 1)});
    EXPECT_EQ(MeshLod::Reduce(*broken), nullptr);
    Log::SetQuiet(false);
}

// A mesh whose triangles each carry their own corners keeps every triangle on a fine grid, but its
// repeated corners become one: the copy is still worth drawing, for its vertices.
TEST(MeshLodTest, CopyThatOnlyJoinsRepeatedCornersIsKept) {
    const auto shared = Tube(24, 8);
    auto loose = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    std::vector<Color32> colours;
    std::vector<std::uint32_t> triangles;
    for (std::uint32_t i : shared->GetTriangles()) {
        triangles.push_back(static_cast<std::uint32_t>(vertices.size()));
        vertices.push_back(shared->vertices()[i]);
        colours.push_back(shared->colors32()[i]);
    }
    loose->SetVertices(vertices);
    loose->SetColors(colours);
    loose->SetTriangles(triangles);
    loose->RecalculateNormals();

    const auto copy = MeshLod::Reduce(*loose, MeshLod::CellsAt(MeshLod::kLevels - 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTriangles().size(), loose->GetTriangles().size()) << "no triangle is lost";
    EXPECT_EQ(copy->vertices().size(), shared->vertices().size()) << "each corner once";
    // Every corner of the copy sits where a corner of the mesh was.
    for (const Vector3& v : copy->vertices()) {
        float nearest = 1e9f;
        for (const Vector3& w : shared->vertices())
            nearest = std::min(nearest, (v - w).magnitude());
        EXPECT_LT(nearest, 1e-4f);
    }
}

TEST_F(RendererLodTest, ScreenshotFrameIsKeptOnTheDeviceAndReadBackOnceAtTheEnd) {
    const auto path =
        std::filesystem::temp_directory_path() / ("lumiwing-kept-" + std::to_string(::getpid()) + ".png");
    renderer_->KeepLastFrame(path);
    for (int i = 0; i < 5; ++i) {
        renderer_->Render();
        renderer_->EndOfFrame();
    }
    EXPECT_EQ(device_->keeps, 5);
    EXPECT_EQ(device_->readBacks, 0) << "no frame is read back while the game runs";
    ASSERT_TRUE(renderer_->SaveLastFrame());
    EXPECT_TRUE(std::filesystem::exists(path));

    // A device that cannot keep a copy: every frame is read back, as before.
    device_->canKeep = false;
    renderer_->Render();
    renderer_->EndOfFrame();
    EXPECT_EQ(device_->readBacks, 1);
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer_->SaveLastFrame());
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace eng
