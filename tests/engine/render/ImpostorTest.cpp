// Far objects drawn as pictures of themselves: which items the renderer swaps for a picture at which
// size on screen, the quad it turns toward the camera, and the pictures' content.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Impostor.h"
#include "engine/render/ImpostorCache.h"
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

// A closed tube of radius 1 and height 2 around the y axis, red below and green above; with
// `submeshes` 2 its upper half is a second submesh.
std::shared_ptr<Mesh> Tube(int submeshes = 1) {
    constexpr int kSegments = 32, kRings = 16;
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    std::vector<Color32> colours;
    for (int r = 0; r <= kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / kSegments;
            vertices.emplace_back(std::cos(a), 2.0f * static_cast<float>(r) / kRings, std::sin(a));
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

std::shared_ptr<Material> Lit() {
    return std::make_shared<Material>(ShaderKind::Lit, "lit");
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
    }

    GameObject* Add(const std::shared_ptr<Mesh>& mesh, const Vector3& at,
                    std::vector<std::shared_ptr<Material>> materials) {
        GameObject* object = World::Get().CreateObject("Shape");
        object->transform().SetPosition(at);
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        object->AddComponent<MeshRenderer>()->SetSharedMaterials(std::move(materials));
        return object;
    }
    std::vector<const PictureDevice::Drawn*> DrawnAt(const Vector3& at) const {
        std::vector<const PictureDevice::Drawn*> found;
        for (const auto& d : device_->drawn)
            if ((d.model.GetPosition() - at).sqrMagnitude() < 1e-6f) found.push_back(&d);
        return found;
    }
    static bool IsPicture(const PictureDevice::Drawn& d) {
        return d.mesh->vertices().size() == 4 && d.material->GetFloat("_Cutoff") > 0 &&
               d.material->mainTexture() != nullptr;
    }

    PictureDevice* device_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
};

// The camera at z = −10 looks along +z with a 60° view, 480 pixels high (about 416 pixels per unit
// at a distance of 1). The tube's bounding radius is about 1.73: about 720 / distance pixels.
TEST_F(ImpostorTest, ObjectsSmallOnScreenBecomePicturesOthersKeepTheirMeshes) {
    auto tube = Tube();
    auto transparent = std::make_shared<Material>(ShaderKind::Transparent, "glass");
    auto cutOut = Lit();
    cutOut->SetFloat("_Cutoff", 0.5f);
    auto dynamic = Tube();
    dynamic->MarkDynamic();
    const struct {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        float z;
        bool picture;
        const char* why;
    } cases[] = {
        {tube, Lit(), 0, false, "about 72 pixels: the mesh"},
        {tube, Lit(), 10, false, "about 36 pixels: still a mesh (its finest copy)"},
        {tube, Lit(), 20, true, "about 24 pixels"},
        {tube, Lit(), 200, true, "about 3 pixels"},
        {tube, transparent, 100, false, "transparent surfaces blend, a cut-out cannot stand for them"},
        {tube, cutOut, 110, false, "cut-out surfaces have their own picture"},
        {dynamic, Lit(), 120, false, "a mesh changed every frame"},
    };
    for (int x = 0; const auto& c : cases)
        Add(c.mesh, Vector3(static_cast<float>(x++) * 0.01f, 0, c.z), {c.material});
    renderer_->Render();
    int pictures = 0;
    for (int x = 0; const auto& c : cases) {
        const auto drawn = DrawnAt(Vector3(static_cast<float>(x++) * 0.01f, 0, c.z));
        ASSERT_EQ(drawn.size(), 1u) << c.why;
        EXPECT_EQ(IsPicture(*drawn[0]), c.picture) << c.why;
        if (!c.picture) {
            EXPECT_EQ(drawn[0]->material, c.material.get()) << c.why;
        }
        pictures += c.picture;
    }
    EXPECT_EQ(renderer_->stats().impostors, pictures);
    EXPECT_EQ(renderer_->stats().impostorTriangles, 2 * pictures);

    // Switched off, the far ones are drawn as their coarse copies again.
    RenderTuning::impostors = false;
    renderer_->Render();
    EXPECT_EQ(renderer_->stats().impostors, 0);
    const auto far = DrawnAt(Vector3(0.03f, 0, 200));
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0]->mesh, tube->farMesh(0));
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
    const Color lower = picture.GetPixel(Impostor::kPicture / 2, Impostor::kPicture / 4);
    const Color upper = picture.GetPixel(Impostor::kPicture / 2, Impostor::kPicture * 3 / 4);
    EXPECT_GT(lower.r, 0.3f);
    EXPECT_GT(lower.r, 3 * lower.b);
    EXPECT_LT(upper.r, 0.01f);
    EXPECT_LT(upper.g, 0.01f);
    EXPECT_GT(upper.b, 0.05f);
    EXPECT_FLOAT_EQ(upper.a, 1.0f);
}

// Whatever the object's turn, the quad drawn faces the camera within half a step of the directions
// its pictures were drawn from.
TEST_F(ImpostorTest, TheQuadDrawnFacesTheCamera) {
    const float turns[] = {0, 30, 95, 180, 250, 333};
    auto tube = Tube();
    for (int i = 0; const float yaw : turns) {
        GameObject* object = Add(tube, Vector3(static_cast<float>(i++) * 6 - 15, 0, 200), {Lit()});
        object->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    }
    renderer_->Render();
    const Vector3 eye(0, 1, -10);
    const float halfStep = 180.0f / Impostor::kAngles;
    ASSERT_EQ(device_->drawn.size(), std::size(turns));
    for (const auto& d : device_->drawn) {
        ASSERT_TRUE(IsPicture(d));
        const Vector3 normal = d.model.MultiplyVector(d.mesh->normals()[0]);
        const Vector3 flat = Vector3(normal.x, 0, normal.z).normalized();
        const Vector3 at = d.model.GetPosition();
        const Vector3 toward = Vector3(eye.x - at.x, 0, eye.z - at.z).normalized();
        EXPECT_GT(Vector3::Dot(flat, toward), std::cos((halfStep + 0.5f) * 3.14159265f / 180)) << "at x " << at.x;
    }
}

TEST(ImpostorBakeTest, PicturesCoverTheShapeAndCarryItsColourPastTheEdge) {
    auto tube = Tube();
    auto material = Lit();
    const Material* materials[] = {material.get()};
    auto impostor = Impostor::Bake(*tube, materials);
    ASSERT_NE(impostor, nullptr);
    const Texture2D& picture = impostor->picture();
    ASSERT_EQ(picture.width(), Impostor::kPicture * Impostor::kAngles);
    for (int a = 0; a < Impostor::kAngles; ++a) {
        const int x0 = a * Impostor::kPicture;
        // The tube fills its picture but for the margin: covered in the middle, uncovered at the rim,
        // and the uncovered texels beside the shape hold its colour, not black (no dark halo).
        const Color middle = picture.GetPixel(x0 + Impostor::kPicture / 2, Impostor::kPicture / 4);
        EXPECT_FLOAT_EQ(middle.a, 1.0f) << "angle " << a;
        EXPECT_GT(middle.r, 0.3f) << "angle " << a;
        const Color edge = picture.GetPixel(x0, Impostor::kPicture / 4);
        EXPECT_FLOAT_EQ(edge.a, 0.0f) << "angle " << a;
        EXPECT_GT(edge.r, 0.3f) << "angle " << a << ": the colour spreads past the outline";
        // The quad spans the tube's width and height.
        const Bounds quad = [&] {
            Bounds b(impostor->quad(a).vertices()[0], Vector3::zero());
            for (const Vector3& v : impostor->quad(a).vertices())
                b.Encapsulate(v);
            return b;
        }();
        EXPECT_NEAR(quad.min().y, 0, 0.15f);
        EXPECT_NEAR(quad.max().y, 2, 0.15f);
        EXPECT_NEAR(std::hypot(quad.size().x, quad.size().z), 2, 0.2f) << "angle " << a;
    }
}

TEST(ImpostorBakeTest, OnlyOpaqueLitSurfacesArePictured) {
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
        {with(ShaderKind::Unlit, 0), false, "unlit: would be lit as a picture"},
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
}

TEST_F(ImpostorTest, PicturesAreKeptUntilTheMeshOrAMaterialChanges) {
    auto tube = Tube();
    auto material = Lit();
    GameObject* object = Add(tube, Vector3(0, 0, 200), {material});
    ImpostorCache cache;
    const MeshRenderer& renderer = *object->GetComponent<MeshRenderer>();
    const Impostor* first = cache.For(renderer);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.For(renderer), first) << "kept";
    const auto colourAt = [&](const Impostor* impostor) {
        return impostor->picture().GetPixel(Impostor::kPicture / 2, Impostor::kPicture / 4);
    };
    material->SetColor(Color(0, 0, 0));
    const Impostor* recoloured = cache.For(renderer);
    ASSERT_NE(recoloured, nullptr);
    EXPECT_LT(colourAt(recoloured).r, 0.01f) << "the material's new colour";
    tube->SetColors(std::vector<Color32>(tube->vertices().size(), Color32(0, 0, 255)));
    material->SetColor(Color(1, 1, 1));
    const Impostor* repainted = cache.For(renderer);
    ASSERT_NE(repainted, nullptr);
    EXPECT_GT(colourAt(repainted).b, 0.3f) << "the mesh's new colours";
    EXPECT_LT(colourAt(repainted).r, 0.05f);

    // One that keeps changing goes without a picture rather than drawing one every frame.
    for (int i = 0; i < 8; ++i) {
        tube->SetColors(std::vector<Color32>(tube->vertices().size(), Color32(i, 0, 0)));
        cache.For(renderer);
    }
    EXPECT_EQ(cache.For(renderer), nullptr);
}

// A source's meshes are not owned by the cache: their pictures go once no longer asked for.
TEST(ImpostorCacheTest, PicturesOfASourcesMeshesGoWhenNoLongerAskedFor) {
    auto tube = Tube();
    auto material = Lit();
    ImpostorCache cache;
    const Impostor* picture = cache.For(*tube, 0, *material);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(cache.For(*tube, 0, *material), picture);
    EXPECT_EQ(cache.For(*tube, 1, *material), nullptr) << "no such submesh";
    for (std::uint64_t f = 0; f < ImpostorCache::kKeepFrames * 3; ++f) {
        if (f < ImpostorCache::kKeepFrames) cache.For(*tube, 0, *material);
        cache.NextFrame();
    }
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_NE(cache.For(*tube, 0, *material), nullptr) << "asked again, drawn again";
}

}  // namespace
}  // namespace eng
