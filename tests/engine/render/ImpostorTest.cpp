// Far objects drawn as pictures of themselves: which items the renderer swaps for a picture at which
// size on screen, the quad it turns toward the camera, and the pictures' content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Impostor.h"
#include "engine/render/ImpostorCache.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {
namespace {

// Records every drawn instance: mesh, material and place.
class PictureDevice : public RenderDevice {
  public:
    const char* name() const override { return "picture recording"; }
    void BeginFrame(int, int) override { drawn.clear(); }
    void BeginView(const ViewData&) override {}
    void DrawMesh(const Mesh& mesh, int, const Material& material, std::span<const Matrix4x4> models) override {
        for (const auto& m : models)
            drawn.push_back({&mesh, &material, m});
    }
    void DrawInterface(const DrawList2D&, int, int) override {}
    bool ReadPixels(int&, int&, std::vector<std::uint8_t>&) override { return false; }

    struct Drawn {
        const Mesh* mesh;
        const Material* material;
        Matrix4x4 model;
    };
    std::vector<Drawn> drawn;
};

// A closed tube of `radius` (1) and `height` (2) around the y axis, red below and green above; with
// `submeshes` 2 its upper half is a second submesh.
std::shared_ptr<Mesh> Tube(int submeshes = 1, float radius = 1, float height = 2) {
    constexpr int kSegments = 32, kRings = 16;
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    std::vector<Color32> colours;
    for (int r = 0; r <= kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / kSegments;
            vertices.emplace_back(radius * std::cos(a), height * static_cast<float>(r) / kRings,
                                  radius * std::sin(a));
            colours.push_back(r * 2 < kRings ? Color32(200, 40, 40) : Color32(40, 200, 40));
        }
    std::vector<std::uint32_t> lower, upper;
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const auto at = [](int rr, int ss) { return static_cast<std::uint32_t>(rr * kSegments + ss % kSegments); };
            auto& list = (submeshes > 1 && r * 2 >= kRings) ? upper : lower;
            list.insert(list.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s), at(r + 1, s + 1),
                                     at(r, s + 1)});
        }
    mesh->SetVertices(std::move(vertices));
    mesh->SetColors(std::move(colours));
    mesh->SetTriangles(std::move(lower), 0);
    if (submeshes > 1) mesh->SetTriangles(std::move(upper), 1);
    mesh->RecalculateNormals();
    return mesh;
}

float Square(float x) {
    return x * x;
}

std::shared_ptr<Material> Lit() {
    return std::make_shared<Material>(ShaderKind::Lit, "lit");
}
std::shared_ptr<Material> Glowing() {
    return std::make_shared<Material>(ShaderKind::Unlit, "glowing");
}

class ImpostorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        QualitySettings::Reset();
        Screen::Set(640, 480, 96);
        auto device = std::make_unique<PictureDevice>();
        device_ = device.get();
        renderer_ = std::make_unique<Renderer>(std::move(device));
        GameObject* cameraObject = World::Get().CreateObject("Camera");
        cameraObject->SetTag("MainCamera");
        cameraObject->transform().SetPosition(Vector3(0, 1, -10));
        cameraObject->AddComponent<Camera>()->farClipPlane = 5000;
    }
    void TearDown() override {
        World::Reset();
        QualitySettings::Reset();
        Screen::Reset();
        RenderTuning::impostors = true;
        RenderTuning::unlitPictures = true;
        RenderTuning::finePictures = true;
    }

    GameObject* Add(const std::shared_ptr<Mesh>& mesh, const Vector3& at,
                    std::vector<std::shared_ptr<Material>> materials) {
        GameObject* object = World::Get().CreateObject("Shape");
        object->transform().SetPosition(at);
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        object->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(materials));
        return object;
    }
    // What was drawn of the object at `at`: its meshes there, its picture a little nearer on the way
    // from the eye.
    std::vector<const PictureDevice::Drawn*> DrawnAt(const Vector3& at) const {
        const Vector3 eye = Camera::main()->transform().position();
        std::vector<const PictureDevice::Drawn*> found;
        for (const auto& d : device_->drawn) {
            const Vector3 p = d.model.GetPosition();
            const bool there = (p - at).sqrMagnitude() < 1e-6f;
            const bool onTheWay = IsPicture(d) &&
                                  ((p - eye).normalized() - (at - eye).normalized()).magnitude() < 1e-4f &&
                                  (p - eye).magnitude() < (at - eye).magnitude() &&
                                  (p - eye).magnitude() > 0.5f * (at - eye).magnitude();
            if (there || onTheWay) found.push_back(&d);
        }
        return found;
    }
    static bool IsPicture(const PictureDevice::Drawn& d) {
        return d.mesh->vertices().size() == 4 && d.material->GetFloat("_Cutoff") > 0 &&
               d.material->mainTexture() != nullptr;
    }
    // Texels a side of the drawn picture, 0 when not a picture.
    static int PictureTexels(const PictureDevice::Drawn& d) {
        return IsPicture(d) ? d.material->mainTexture()->height() / Impostor::kRows : 0;
    }

    PictureDevice* device_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// The camera at z = −10 looks along +z with a 60° view, 480 pixels high (about 416 pixels per unit
// at a distance of 1). The tube's pictures are at most 2 wide (its horizontal diagonal is 2.83) and 2
// tall: its half size on screen is about 588 / distance pixels.
TEST_F(ImpostorTest, ObjectsSmallOnScreenBecomePicturesOfTheirSizeOthersKeepTheirMeshes) {
    auto tube = Tube();
    auto transparent = std::make_shared<Material>(ShaderKind::Transparent, "glass");
    auto additive = std::make_shared<Material>(ShaderKind::Additive, "glow added");
    auto cutOut = Lit();
    cutOut->SetFloat("_Cutoff", 0.5f);
    auto dynamic = Tube();
    dynamic->MarkDynamic();
    // A stem 0.1 wide and 20 tall (a sphere of radius 10): its half size is about its half height.
    auto stem = Tube(1, 0.05f, 20);
    const struct {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        float z;
        int texels;  // 0: not a picture
        const char* why;
    } cases[] = {
        {tube, Lit(), -2, 0, "about 74 pixels: the mesh"},
        {tube, Lit(), 0, Impostor::kFinePicture, "about 59 pixels: a fine picture"},
        {tube, Lit(), 6, Impostor::kFinePicture, "about 37 pixels"},
        {tube, Lit(), 20, Impostor::kPicture, "about 20 pixels: a picture"},
        {tube, Lit(), 200, Impostor::kPicture, "about 3 pixels"},
        {tube, Glowing(), 1, Impostor::kFinePicture, "glowing, about 53 pixels"},
        {tube, Glowing(), 130, Impostor::kPicture, "glowing, about 4 pixels"},
        {tube, transparent, 100, 0, "transparent surfaces blend, a cut-out cannot stand for them"},
        {tube, additive, 105, 0, "added light blends too"},
        {tube, cutOut, 110, 0, "cut-out surfaces have their own picture"},
        {dynamic, Lit(), 120, 0, "a mesh changed every frame"},
        // The stem's 20 units take 8,300 pixels at a distance of 1.
        {stem, Lit(), 50, 0, "a stem 137 pixels high and under a pixel wide: the mesh"},
        {stem, Lit(), 100, Impostor::kFinePicture, "a stem about 75 pixels high"},
        {stem, Lit(), 300, Impostor::kPicture, "a stem about 27 pixels high"},
    };
    for (int x = 0; const auto& c : cases)
        Add(c.mesh, Vector3(static_cast<float>(x++) * 0.5f, 0, c.z), {c.material});
    renderer_->Render();
    int pictures = 0;
    for (int x = 0; const auto& c : cases) {
        const auto drawn = DrawnAt(Vector3(static_cast<float>(x++) * 0.5f, 0, c.z));
        ASSERT_EQ(drawn.size(), 1u) << c.why;
        EXPECT_EQ(PictureTexels(*drawn[0]), c.texels) << c.why;
        if (c.texels == 0) {
            EXPECT_EQ(drawn[0]->material, c.material.get()) << c.why;
        } else {
            // A glowing object's picture glows; a lit one's is lit.
            EXPECT_EQ(drawn[0]->material->shader(), c.material->shader()) << c.why;
        }
        pictures += c.texels > 0;
    }
    EXPECT_EQ(renderer_->stats().impostors, pictures);
    EXPECT_EQ(renderer_->stats().impostorTriangles, 2 * pictures);

    // Each switch off takes back its own pictures: the glowing ones, then the fine ones; with the
    // pictures off the far ones are drawn as their coarse copies again.
    const auto texelsAt = [&](int index) {
        const auto drawn = DrawnAt(Vector3(static_cast<float>(index) * 0.5f, 0, cases[index].z));
        return drawn.size() == 1 ? PictureTexels(*drawn[0]) : -1;
    };
    RenderTuning::unlitPictures = false;
    renderer_->Render();
    EXPECT_EQ(texelsAt(5), 0) << "glowing, fine";
    EXPECT_EQ(texelsAt(6), 0) << "glowing, far";
    EXPECT_EQ(texelsAt(4), Impostor::kPicture) << "lit, far";
    EXPECT_EQ(texelsAt(1), Impostor::kFinePicture) << "lit, fine";
    RenderTuning::unlitPictures = true;
    RenderTuning::finePictures = false;
    renderer_->Render();
    EXPECT_EQ(texelsAt(1), 0);
    EXPECT_EQ(texelsAt(5), 0);
    EXPECT_EQ(texelsAt(12), 0) << "the stem about 75 pixels high";
    EXPECT_EQ(texelsAt(6), Impostor::kPicture);
    EXPECT_EQ(texelsAt(13), Impostor::kPicture);
    RenderTuning::impostors = false;
    renderer_->Render();
    EXPECT_EQ(renderer_->stats().impostors, 0);
    const auto far = DrawnAt(Vector3(2, 0, 200));
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0]->mesh, tube->farMesh(0));
}

// A picture's views are drawn as they are first wanted, a few a frame: objects past that share keep
// their meshes (copies) until a later frame has drawn theirs, and none is left out for good.
TEST_F(ImpostorTest, PicturesFillInOverTheFirstFramesAndAllArrive) {
    constexpr int kObjects = 30;  // each its own mesh, so each wants a view of its own
    for (int i = 0; i < kObjects; ++i)
        Add(Tube(), Vector3(static_cast<float>(i) * 4 - 60, 0, 200), {Lit()});
    renderer_->Render();
    const int first = renderer_->stats().impostors;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, kObjects);
    EXPECT_EQ(renderer_->stats().impostorsWaiting, kObjects - first);
    EXPECT_EQ(static_cast<int>(device_->drawn.size()), kObjects) << "the others drawn as meshes meanwhile";
    int frames = 1;
    while (renderer_->stats().impostorsWaiting > 0 && frames < kObjects) {
        renderer_->Render();
        ++frames;
    }
    EXPECT_EQ(renderer_->stats().impostorsWaiting, 0);
    EXPECT_EQ(renderer_->stats().impostors, kObjects);
    EXPECT_GT(frames, 1);
}

// One picture cannot be lit and glow: an object of both kinds keeps its meshes.
TEST_F(ImpostorTest, AnObjectMixingLitAndGlowingPartsKeepsItsMeshes) {
    auto lit = Lit();
    auto glowing = Glowing();
    Add(Tube(2), Vector3(0, 0, 200), {lit, glowing});
    renderer_->Render();
    const auto drawn = DrawnAt(Vector3(0, 0, 200));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FALSE(IsPicture(*drawn[0]));
    EXPECT_FALSE(IsPicture(*drawn[1]));
}

TEST_F(ImpostorTest, AnObjectOfSeveralSubmeshesBecomesOnePictureOfAllOfThem) {
    auto red = Lit();
    auto blue = Lit();
    blue->SetColor(Color(0, 0, 1));
    Add(Tube(2), Vector3(0, 0, 200), {red, blue});
    renderer_->Render();
    const auto drawn = DrawnAt(Vector3(0, 0, 200));
    ASSERT_EQ(drawn.size(), 1u) << "one quad, not one per submesh";
    ASSERT_TRUE(IsPicture(*drawn[0]));
    // The lower half of the picture is the white material on red vertices, the upper half the blue
    // material on green vertices (40, 200, 40): blue alone is left.
    const Texture2D& picture = *drawn[0]->material->mainTexture();
    // The view drawn is the one the quad shows: its block starts at the quad's first corner.
    const Vector2 corner = drawn[0]->mesh->uv()[0];
    const int x0 = static_cast<int>(std::lround(corner.x * static_cast<float>(picture.width())));
    const int y0 = static_cast<int>(std::lround(corner.y * static_cast<float>(picture.height())));
    const Color lower = picture.GetPixel(x0 + Impostor::kPicture / 2, y0 + Impostor::kPicture / 4);
    const Color upper = picture.GetPixel(x0 + Impostor::kPicture / 2, y0 + Impostor::kPicture * 3 / 4);
    EXPECT_GT(lower.r, 0.3f);
    EXPECT_GT(lower.r, 3 * lower.b);
    EXPECT_LT(upper.r, 0.01f);
    EXPECT_LT(upper.g, 0.01f);
    EXPECT_GT(upper.b, 0.05f);
    EXPECT_FLOAT_EQ(upper.a, 1.0f);
}

// A flower head around the top of its stem, both far: the head's picture stands in front of the
// stem's, as its surfaces are in front of the stem, so the stem does not show across it.
TEST_F(ImpostorTest, APictureStandsWhereItsSurfacesAreNotAtItsCentre) {
    auto stem = Tube(1, 0.2f, 20);
    auto head = Tube(1, 3, 6);
    Add(stem, Vector3(0, 0, 300), {Lit()});
    Add(head, Vector3(0, 14, 300), {Glowing()});
    renderer_->Render();
    const auto stemDrawn = DrawnAt(Vector3(0, 0, 300));
    const auto headDrawn = DrawnAt(Vector3(0, 14, 300));
    ASSERT_EQ(stemDrawn.size(), 1u);
    ASSERT_EQ(headDrawn.size(), 1u);
    ASSERT_TRUE(IsPicture(*stemDrawn[0]) && IsPicture(*headDrawn[0]));
    const Vector3 eye(0, 1, -10);
    // How much nearer the eye than the object's centre the quad's centre is drawn.
    const auto nearer = [&](const PictureDevice::Drawn& d, const Vector3& centre) {
        const auto& v = d.mesh->vertices();
        return (centre - eye).magnitude() -
               (d.model.MultiplyPoint3x4((v[0] + v[2]) * 0.5f) - eye).magnitude();
    };
    // Seen from the lowest row's 10° above, each picture stands in front of all but the nearest
    // tenth of what it shows: the head's at most 3 × sin 10° + 3 × cos 10° = 3.5 toward the viewer,
    // the stem's at most 10 × sin 10° + 0.2 × cos 10° = 1.9 (its top seen from above).
    const float headNearer = nearer(*headDrawn[0], Vector3(0, 17, 300));
    const float stemNearer = nearer(*stemDrawn[0], Vector3(0, 10, 300));
    EXPECT_GT(headNearer, 2.8f);
    EXPECT_LT(headNearer, 3.5f);
    EXPECT_GT(stemNearer, 1.2f);
    EXPECT_LT(stemNearer, 1.9f);
    EXPECT_GT(headNearer, stemNearer + 1);
    // Standing inside the object, a lit picture looks its sun shadow up from beyond the object's
    // bounds toward the sun, out of the object's own shadow (which left dark blotches on the far
    // allium heads): at least the bounds' diameter from anywhere on the quad.
    EXPECT_GE(stemDrawn[0]->material->GetFloat("_ShadowLift"), 2 * stem->bounds().extents.magnitude() - 1e-4f);
    // Each covers the pixels it would at the object: its corners lie on the eye's rays through the
    // corners of the quad standing at the object.
    for (const auto* d : {stemDrawn[0], headDrawn[0]}) {
        const Vector3 at = d == stemDrawn[0] ? Vector3(0, 0, 300) : Vector3(0, 14, 300);
        for (const Vector3& corner : d->mesh->vertices()) {
            const Vector3 drawn = d->model.MultiplyPoint3x4(corner) - eye;
            const Vector3 there = at + corner - eye;
            EXPECT_LT((drawn.normalized() - there.normalized()).magnitude(), 1e-5f);
        }
    }
}

// A point light at an object (a candle's flame over its wax) would light a flat picture facing the
// viewer far more than the object's own sides: such objects keep their meshes.
TEST_F(ImpostorTest, AnObjectWithAPointLightAtItKeepsItsMesh) {
    auto tube = Tube();
    const Vector3 at(0, 0, 100);
    Add(tube, at, {Lit()});
    GameObject* lamp = World::Get().CreateObject("Lamp");
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->range = 60;
    const struct {
        Vector3 light;
        bool picture;
    } cases[] = {
        {at + Vector3(0, 2.4f, 0), false},  // just above its top
        {at + Vector3(2, 0.5f, 0), false},  // beside it
        {at + Vector3(30, 0, 0), true},     // lighting it from afar
    };
    for (const auto& c : cases) {
        lamp->transform().SetPosition(c.light);
        renderer_->Render();
        const auto drawn = DrawnAt(at);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(IsPicture(*drawn[0]), c.picture) << "light at x " << c.light.x << ", y " << c.light.y;
    }
}

// Whatever the object's turn and however far below the camera it stands, the quad drawn faces the
// camera within half a step of the directions its pictures were drawn from, around it and above it.
TEST_F(ImpostorTest, TheQuadDrawnFacesTheCamera) {
    const struct {
        float yaw, below;  // the object's turn; degrees below the camera's level it is seen at
    } cases[] = {{0, 0}, {30, 0}, {95, 5}, {180, 20}, {250, 35}, {333, 50}, {10, 62}, {200, 75}};
    auto tube = Tube();
    const Vector3 eye(0, 1, -10);
    std::vector<Vector3> places;
    for (int i = 0; const auto& c : cases) {
        const float across = static_cast<float>(i++) * 4 - 14, down = c.below * 3.14159265f / 180;
        const Vector3 dir =
            Vector3(across / 200, 0, 1).normalized() * std::cos(down) + Vector3(0, -std::sin(down), 0);
        places.push_back(eye + dir * 200 - Vector3(0, 1, 0));
        GameObject* object = Add(tube, places.back(), {Lit()});
        object->transform().SetRotation(Quaternion::Euler(0, c.yaw, 0));
    }
    const float halfStep = 180.0f / Impostor::kAngles;  // 11.25° around, 10° up
    // Half a step around and half a step up at once.
    const float worst = std::acos(Square(std::cos(halfStep * 3.14159265f / 180)));
    Transform& camera = Camera::main()->transform();
    for (std::size_t i = 0; i < places.size(); ++i) {
        camera.SetRotation(Quaternion::LookRotation(places[i] - eye, Vector3::up()));
        renderer_->Render();
        const auto drawn = DrawnAt(places[i]);
        ASSERT_EQ(drawn.size(), 1u) << i;
        const PictureDevice::Drawn& d = *drawn[0];
        ASSERT_TRUE(IsPicture(d));
        const auto& v = d.mesh->vertices();
        const Vector3 facing = d.model.MultiplyVector(Vector3::Cross(v[1] - v[0], v[3] - v[0])).normalized();
        const Vector3 centre = d.model.MultiplyPoint3x4((v[0] + v[2]) * 0.5f);
        const Vector3 toward = (eye - centre).normalized();
        EXPECT_GT(std::abs(Vector3::Dot(facing, toward)), std::cos(worst + 0.02f))
            << "seen from " << std::asin(toward.y) * 180 / 3.14159265f << "° above, turned " << cases[i].yaw;
    }
}

// A flat flower head seen from above shows its face, not the thin edge a picture from near its level
// would show.
TEST(ImpostorBakeTest, PicturesFromAboveShowTheTopOfTheObject) {
    Mesh disc;
    std::vector<Vector3> vertices{Vector3(0, 0, 0)};
    std::vector<std::uint32_t> triangles;
    for (int i = 0; i < 64; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 64;
        vertices.emplace_back(3 * std::cos(a), 0.1f * std::sin(3 * a), 3 * std::sin(a));
        triangles.insert(triangles.end(), {0u, static_cast<std::uint32_t>(1 + i),
                                           static_cast<std::uint32_t>(1 + (i + 1) % 64)});
    }
    disc.SetVertices(std::move(vertices));
    disc.SetTriangles(std::move(triangles));
    disc.RecalculateNormals();
    auto glowing = Glowing();
    const Material* materials[] = {glowing.get()};
    const auto impostor = Impostor::Bake(disc, materials, Impostor::kFinePicture);
    ASSERT_NE(impostor, nullptr);
    const int n = Impostor::kFinePicture;
    // The quad's area in the mesh's units times its picture's coverage: what the view shows.
    const auto shown = [&](int view) {
        int covered = 0;
        const int x0 = (view % Impostor::kAngles) * n, y0 = (view / Impostor::kAngles) * n;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                covered += impostor->picture().GetPixel(x0 + x, y0 + y).a > 0.5f;
        const auto& q = impostor->quad(view).vertices();
        return Vector3::Cross(q[1] - q[0], q[3] - q[0]).magnitude() * static_cast<float>(covered) / (n * n);
    };
    const float face = 3.14159265f * 9;  // the disc's area
    for (int a = 0; a < Impostor::kAngles; a += 5) {
        EXPECT_LT(shown(a), 0.25f * face) << "from just above level, angle " << a;
        const int top = (Impostor::kRows - 1) * Impostor::kAngles + a;
        EXPECT_NEAR(shown(top), face * std::sin(Impostor::RowElevation(Impostor::kRows - 1)), 0.1f * face)
            << "from above, angle " << a;
    }
    // Seen from 60° above, the renderer's choice is the top row.
    EXPECT_EQ(Impostor::ViewFor(Vector3(0, std::sqrt(3.0f), 1)) / Impostor::kAngles, Impostor::kRows - 1);
    EXPECT_EQ(Impostor::ViewFor(Vector3(1, -1, 0)) / Impostor::kAngles, 0) << "from below: the lowest row";
}

TEST(ImpostorBakeTest, PicturesCoverTheShapeAndCarryItsColourPastTheEdge) {
    auto tube = Tube();
    for (const auto& material : {Lit(), Glowing()})
        for (const int n : {Impostor::kPicture, Impostor::kFinePicture}) {
            const Material* materials[] = {material.get()};
            auto impostor = Impostor::Bake(*tube, materials, n);
            ASSERT_NE(impostor, nullptr);
            const Texture2D& picture = impostor->picture();
            ASSERT_EQ(impostor->texels(), n);
            ASSERT_EQ(picture.width(), n * Impostor::kAngles);
            ASSERT_EQ(picture.height(), n * Impostor::kRows);
            EXPECT_EQ(impostor->material().shader(), material->shader());
            for (int a = 0; a < Impostor::kAngles; ++a) {
                const int x0 = a * n;
                // The tube fills its picture but for the margin: covered in the middle, uncovered at the rim,
                // and the uncovered texels beside the shape hold its colour, not black (no dark halo).
                const Color middle = picture.GetPixel(x0 + n / 2, n / 4);
                EXPECT_FLOAT_EQ(middle.a, 1.0f) << "angle " << a;
                EXPECT_GT(middle.r, 0.3f) << "angle " << a;
                const Color edge = picture.GetPixel(x0, n / 4);
                EXPECT_FLOAT_EQ(edge.a, 0.0f) << "angle " << a;
                EXPECT_GT(edge.r, 0.3f) << "angle " << a << ": the colour spreads past the outline";
                // The quad spans the tube's width and its height seen from the row's elevation (the tube's
                // side foreshortened, its top and bottom discs added), and the margins.
                const auto& q = impostor->quad(a).vertices();
                const float phi = Impostor::RowElevation(0),
                            margins = static_cast<float>(n) / static_cast<float>(n - 4);
                EXPECT_NEAR((q[1] - q[0]).magnitude(), 2 * margins, 0.05f) << "angle " << a;
                EXPECT_NEAR((q[3] - q[0]).magnitude(), (2 * std::cos(phi) + 2 * std::sin(phi)) * margins,
                            0.05f)
                    << "angle " << a;
            }
        }
}

// A glowing object's picture holds its own colours unshaded (the mesh's vertex colours times the
// material's), as the unlit mesh shows them; a lit one's is darker where the tube turns away.
TEST(ImpostorBakeTest, GlowingPicturesKeepTheirColoursLitOnesTheirShading) {
    auto tube = Tube();
    auto glowing = Glowing();
    glowing->SetColor(Color(1, 0.5f, 1));
    auto lit = Lit();
    const Material* glowingOnly[] = {glowing.get()};
    const Material* litOnly[] = {lit.get()};
    const auto unlitPicture = Impostor::Bake(*tube, glowingOnly, Impostor::kFinePicture);
    const auto litPicture = Impostor::Bake(*tube, litOnly, Impostor::kFinePicture);
    ASSERT_TRUE(unlitPicture && litPicture);
    const int n = Impostor::kFinePicture;
    // Across the lower (red, 200 / 255) half of the first direction's picture, well inside the outline.
    float litLow = 1e9f, litHigh = 0;
    for (int x = n / 8; x < n - n / 8; ++x) {
        const Color u = unlitPicture->picture().GetPixel(x, n / 4);
        ASSERT_FLOAT_EQ(u.a, 1.0f) << x;
        EXPECT_NEAR(u.r, 200.0f / 255, 0.02f) << x;
        EXPECT_NEAR(u.g, 20.0f / 255, 0.02f) << x << ": the material's half green";
        const float l = lit->color().r * litPicture->picture().GetPixel(x, n / 4).r;
        litLow = std::min(litLow, l);
        litHigh = std::max(litHigh, l);
    }
    EXPECT_GT(litHigh - litLow, 0.05f) << "the lit picture is shaded across the tube";
}

// Under a sun from one side, a lit picture holds each texel's light against the quad's, and the quad
// faces the sun, so the scene lights it fully: the side toward the sun is bright, the other dark, as
// the mesh is, from whichever side it is seen.
TEST(ImpostorBakeTest, LitPicturesAreShadedForTheSunGiven) {
    auto tube = Tube();
    auto lit = Lit();
    const Material* materials[] = {lit.get()};
    const PictureLight sun{Vector3(1, 0.2f, 0), 0.25f};
    const auto impostor = Impostor::Bake(*tube, materials, Impostor::kFinePicture, &sun);
    ASSERT_NE(impostor, nullptr);
    const int n = Impostor::kFinePicture;
    for (const int view : {0, Impostor::kAngles / 2}) {  // seen from +z, then from −z
        EXPECT_GT(Vector3::Dot(impostor->quad(view).normals()[0], sun.toSun.normalized()), 0.999f);
        // The picture's u runs along Cross(up, toward): +x seen from +z, −x seen from −z.
        const int x0 = view * n;
        const Color plusX = impostor->picture().GetPixel(x0 + (view == 0 ? n * 7 / 8 : n / 8), n / 4);
        const Color minusX = impostor->picture().GetPixel(x0 + (view == 0 ? n / 8 : n * 7 / 8), n / 4);
        EXPECT_GT(plusX.r, 0.45f) << "view " << view << ": the sun's side";
        EXPECT_LT(minusX.r, 0.25f) << "view " << view << ": the far side, lit by the ambient share";
    }
}

// A new sun makes the lit pictures again, however often: that is not their object changing.
TEST_F(ImpostorTest, PicturesAreMadeAgainForANewSun) {
    auto tube = Tube();
    GameObject* object = Add(tube, Vector3(0, 0, 200), {Lit()});
    const MeshRenderer& renderer = *object->GetComponent<MeshRenderer>();
    ImpostorCache cache;
    const int n = Impostor::kPicture;
    const auto sideColour = [&](Impostor* impostor) {
        impostor->DrawView(0);
        return impostor->picture().GetPixel(n * 7 / 8, n / 4).r;  // the +x side seen from +z
    };
    for (int i = 0; i < 6; ++i) {
        const PictureLight sun{Vector3(i % 2 ? 1.0f : -1.0f, 0.2f, 0), 0.25f};
        cache.SetLight(&sun);
        Impostor* picture = cache.For(renderer, n);
        ASSERT_NE(picture, nullptr) << i;
        if (i % 2)
            EXPECT_GT(sideColour(picture), 0.45f) << i;
        else
            EXPECT_LT(sideColour(picture), 0.25f) << i;
        EXPECT_EQ(cache.For(renderer, n), picture) << "kept while the sun stays";
    }
}

// At the switch between the two sizes of picture the outline stays where it was: each texel of the
// coarse picture, found on the fine one's quad at the same place, agrees on coverage but along the
// outline.
TEST(ImpostorBakeTest, TheTwoSizesOfPictureShowTheSameOutline) {
    // An object whose outline curves and differs with the direction: a spindle and a thin tube beside
    // it.
    auto mesh = Tube();
    {
        auto side = Tube(1, 0.3f, 1.2f);
        std::vector<Vector3> vertices = mesh->vertices();
        for (Vector3& v : vertices) {
            const float s = 0.3f + 0.7f * std::sin(1.5707963f * v.y);
            v.x *= s;
            v.z *= s;
        }
        std::vector<Color32> colours = mesh->colors32();
        std::vector<std::uint32_t> triangles = mesh->GetTriangles(0);
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vector3& v : side->vertices())
            vertices.push_back(v + Vector3(2, 0, 0.5f));
        colours.insert(colours.end(), side->colors32().begin(), side->colors32().end());
        for (const std::uint32_t i : side->GetTriangles(0))
            triangles.push_back(base + i);
        mesh->SetVertices(std::move(vertices));
        mesh->SetColors(std::move(colours));
        mesh->SetTriangles(std::move(triangles));
        mesh->RecalculateNormals();
    }
    auto lit = Lit();
    const Material* materials[] = {lit.get()};
    const auto coarse = Impostor::Bake(*mesh, materials, Impostor::kPicture);
    const auto fine = Impostor::Bake(*mesh, materials, Impostor::kFinePicture);
    ASSERT_TRUE(coarse && fine);
    for (int a = 0; a < Impostor::kAngles; ++a) {
        // A quad's corners: (u0, y0), (u1, y0), (u1, y1), (u0, y1).
        const auto& cq = coarse->quad(a).vertices();
        const auto& fq = fine->quad(a).vertices();
        const int nc = Impostor::kPicture, nf = Impostor::kFinePicture;
        int differ = 0, covered = 0;
        for (int ty = 0; ty < nc; ++ty)
            for (int tx = 0; tx < nc; ++tx) {
                const float su = (tx + 0.5f) / nc, sy = (ty + 0.5f) / nc;
                const Vector3 p = cq[0] + (cq[1] - cq[0]) * su + (cq[3] - cq[0]) * sy;
                const float fu = Vector3::Dot(p - fq[0], fq[1] - fq[0]) / (fq[1] - fq[0]).sqrMagnitude();
                const float fy = Vector3::Dot(p - fq[0], fq[3] - fq[0]) / (fq[3] - fq[0]).sqrMagnitude();
                const bool inCoarse = coarse->picture().GetPixel(a * nc + tx, ty).a > 0.5f;
                bool inFine = false;
                if (fu >= 0 && fu < 1 && fy >= 0 && fy < 1)
                    inFine = fine->picture()
                                 .GetPixel(a * nf + static_cast<int>(fu * nf), static_cast<int>(fy * nf))
                                 .a > 0.5f;
                covered += inCoarse;
                differ += inCoarse != inFine;
            }
        EXPECT_GT(covered, nc * nc / 4) << "angle " << a;
        // The outline runs some 250 texels around; the two sizes round a few of them either way
        // (9 to 20 here), a picture shifted or scaled by a texel would differ along all of it.
        EXPECT_LT(differ, 40) << "angle " << a;
    }
}

TEST(ImpostorBakeTest, OnlyOpaqueLitOrGlowingSurfacesArePictured) {
    auto tube = Tube();
    const auto with = [](ShaderKind shader, float cutoff) {
        auto m = std::make_shared<Material>(shader);
        if (cutoff > 0) m->SetFloat("_Cutoff", cutoff);
        return m;
    };
    const struct {
        std::shared_ptr<Material> material;
        bool baked;
        const char* why;
    } cases[] = {
        {with(ShaderKind::Lit, 0), true, "lit"},
        {with(ShaderKind::Lit, 0.5f), false, "cut out"},
        {with(ShaderKind::Unlit, 0), true, "unlit: drawn unlit as a picture"},
        {with(ShaderKind::Unlit, 0.5f), false, "unlit, cut out"},
        {with(ShaderKind::Transparent, 0), false, "transparent"},
        {with(ShaderKind::Additive, 0), false, "additive"},
        {nullptr, false, "no material"},
    };
    for (const auto& c : cases) {
        const Material* materials[] = {c.material.get()};
        EXPECT_EQ(Impostor::Bake(*tube, materials) != nullptr, c.baked) << c.why;
    }
    // Too little to gain: a quad costs more than a few triangles.
    Mesh few;
    few.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    few.SetTriangles({0, 1, 2});
    auto lit = Lit();
    const Material* materials[] = {lit.get()};
    EXPECT_EQ(Impostor::Bake(few, materials), nullptr);
    EXPECT_EQ(Impostor::Bake(Mesh(), materials), nullptr);
    // One picture is either lit or not.
    auto tube2 = Tube(2);
    auto glowing = Glowing();
    const Material* mixed[] = {lit.get(), glowing.get()};
    EXPECT_EQ(Impostor::Bake(*tube2, mixed), nullptr) << "lit and glowing";
    const Material* both[] = {glowing.get(), glowing.get()};
    EXPECT_NE(Impostor::Bake(*tube2, both), nullptr) << "glowing throughout";
}

TEST_F(ImpostorTest, PicturesAreKeptUntilTheMeshOrAMaterialChanges) {
    auto tube = Tube();
    auto material = Lit();
    GameObject* object = Add(tube, Vector3(0, 0, 200), {material});
    ImpostorCache cache;
    const MeshRenderer& renderer = *object->GetComponent<MeshRenderer>();
    const Impostor* first = cache.For(renderer, Impostor::kPicture);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.For(renderer, Impostor::kPicture), first) << "kept";
    const Impostor* fine = cache.For(renderer, Impostor::kFinePicture);
    ASSERT_NE(fine, nullptr);
    EXPECT_NE(fine, first);
    EXPECT_EQ(fine->texels(), Impostor::kFinePicture);
    EXPECT_EQ(cache.For(renderer, Impostor::kPicture), first) << "each size kept beside the other";
    EXPECT_EQ(cache.For(renderer, Impostor::kFinePicture), fine);
    const auto colourAt = [&](Impostor* impostor) {
        impostor->DrawView(0);
        return impostor->picture().GetPixel(Impostor::kPicture / 2, Impostor::kPicture / 4);
    };
    material->SetColor(Color(0, 0, 0));
    Impostor* recoloured = cache.For(renderer, Impostor::kPicture);
    ASSERT_NE(recoloured, nullptr);
    EXPECT_LT(colourAt(recoloured).r, 0.01f) << "the material's new colour";
    tube->SetColors(std::vector<Color32>(tube->vertices().size(), Color32(0, 0, 255)));
    material->SetColor(Color(1, 1, 1));
    Impostor* repainted = cache.For(renderer, Impostor::kPicture);
    ASSERT_NE(repainted, nullptr);
    EXPECT_GT(colourAt(repainted).b, 0.3f) << "the mesh's new colours";
    EXPECT_LT(colourAt(repainted).r, 0.05f);

    // One that keeps changing goes without a picture rather than drawing one every frame.
    for (int i = 0; i < 8; ++i) {
        tube->SetColors(std::vector<Color32>(tube->vertices().size(), Color32(i, 0, 0)));
        cache.For(renderer, Impostor::kPicture);
    }
    EXPECT_EQ(cache.For(renderer, Impostor::kPicture), nullptr);
}

// A source's meshes are not owned by the cache: their pictures go once no longer asked for.
TEST(ImpostorCacheTest, PicturesOfASourcesMeshesGoWhenNoLongerAskedFor) {
    auto tube = Tube();
    auto material = Lit();
    ImpostorCache cache;
    const Impostor* picture = cache.For(*tube, 0, *material, Impostor::kPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(cache.For(*tube, 0, *material, Impostor::kPicture), picture);
    EXPECT_EQ(cache.For(*tube, 1, *material, Impostor::kPicture), nullptr) << "no such submesh";
    for (std::uint64_t f = 0; f < ImpostorCache::kKeepFrames * 3; ++f) {
        if (f < ImpostorCache::kKeepFrames) cache.For(*tube, 0, *material, Impostor::kPicture);
        cache.NextFrame();
    }
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_NE(cache.For(*tube, 0, *material, Impostor::kPicture), nullptr) << "asked again, drawn again";
}

}  // namespace
}  // namespace eng
