// Tests of CameraOcclusion: what hides the butterfly from the camera (drawn meshes and solid
// colliders, not its own parts, other players' creatures or triggers), and how the camera comes in front of
// it and back out.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/CameraOcclusion.h"
#include "game/remote/BaddyButterflyScript.h"
#include "game/remote/BaddyScript.h"

namespace {

using eng::Vector3;
using game::CameraOcclusion;

class CameraOcclusionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::World::Reset();
        eng::Physics::Reset();
    }
    void TearDown() override {
        eng::World::Reset();
        eng::Physics::Reset();
        game::BaddyScript::ResetBaddies();
    }
    // A drawn upright square of side `size` facing along z, centred at `at`, with no collider.
    static eng::GameObject* Leaf(const Vector3& at, float size) {
        static const auto mesh = [] {
            auto m = std::make_shared<eng::Mesh>();
            m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
            m->SetTriangles({0, 1, 2, 0, 2, 3});
            m->RecalculateBounds();
            return m;
        }();
        eng::GameObject* leaf = eng::World::Get().CreateObject("Leaf");
        leaf->transform().SetPosition(at);
        leaf->transform().SetLocalScale(Vector3(size, size, 1));
        leaf->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
        leaf->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(
            std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Leaf"));
        return leaf;
    }
};

TEST_F(CameraOcclusionTest, DrawnMeshesAndSolidCollidersHideButNotTheButterflyItselfNorTriggers) {
    const Vector3 butterfly(0, 10, 0), camera(0, 10, -20);
    eng::GameObject* self = eng::World::Get().CreateObject("Butterfly");
    self->transform().SetPosition(butterfly);
    EXPECT_FLOAT_EQ(CameraOcclusion::ClearDistance(butterfly, camera, &self->transform()), 20);

    // The butterfly's own wing right behind it does not count.
    eng::GameObject* wing = Leaf(butterfly + Vector3(0, 0, -1), 4);
    wing->transform().SetParent(&self->transform(), true);
    EXPECT_FLOAT_EQ(CameraOcclusion::ClearDistance(butterfly, camera, &self->transform()), 20);

    // A leaf 8 units back, scaled up from a unit square: drawn only, found by its triangles.
    eng::GameObject* leaf = Leaf(butterfly + Vector3(0, 0, -8), 6);
    EXPECT_NEAR(CameraOcclusion::ClearDistance(butterfly, camera, &self->transform()), 8, 1e-3f);
    // Beside the line it hides nothing, though its box is near.
    leaf->transform().SetPosition(butterfly + Vector3(3.5f, 0, -8));
    EXPECT_FLOAT_EQ(CameraOcclusion::ClearDistance(butterfly, camera, &self->transform()), 20);
    leaf->SetActive(false);
    // Another player's butterfly in the way does not count either: it stays in view.
    eng::GameObject* other = eng::World::Get().CreateObject("Baddy");
    other->AddComponent<game::BaddyButterflyScript>();
    Leaf(butterfly + Vector3(0, 0, -6), 6)->transform().SetParent(&other->transform(), true);
    EXPECT_FLOAT_EQ(CameraOcclusion::ClearDistance(butterfly, camera, &self->transform()), 20);
    other->SetActive(false);

    // A solid collider with nothing drawn hides; as a trigger it does not.
    eng::GameObject* wall = eng::World::Get().CreateObject("Wall");
    wall->transform().SetPosition(butterfly + Vector3(0, 0, -12));
    auto* box = wall->AddComponent<eng::BoxCollider>();
    box->SetSize(Vector3(10, 10, 1));
    EXPECT_NEAR(CameraOcclusion::ClearDistance(butterfly, camera, &self->transform()), 11.5f, 1e-2f);
    box->SetIsTrigger(true);
    EXPECT_FLOAT_EQ(CameraOcclusion::ClearDistance(butterfly, camera, &self->transform()), 20);
}

// What counts as another player's part follows every change: a leaf taken into a creature, let go,
// a creature appearing on the leaf's own object, and one going away.
TEST_F(CameraOcclusionTest, APartOfAnotherPlayerStopsHidingFromTheMomentItIsOne) {
    const Vector3 butterfly(0, 10, 0), camera(0, 10, -20);
    eng::GameObject* self = eng::World::Get().CreateObject("Butterfly");
    self->transform().SetPosition(butterfly);
    eng::GameObject* leaf = Leaf(butterfly + Vector3(0, 0, -8), 6);
    const auto clear = [&] { return CameraOcclusion::ClearDistance(butterfly, camera, &self->transform()); };
    EXPECT_NEAR(clear(), 8, 1e-3f);

    eng::GameObject* other = eng::World::Get().CreateObject("Baddy");
    other->AddComponent<game::BaddyButterflyScript>();
    EXPECT_NEAR(clear(), 8, 1e-3f);
    leaf->transform().SetParent(&other->transform(), true);
    EXPECT_FLOAT_EQ(clear(), 20);
    leaf->transform().SetParent(nullptr, true);
    EXPECT_NEAR(clear(), 8, 1e-3f);

    auto* own = leaf->AddComponent<game::BaddyButterflyScript>();
    EXPECT_FLOAT_EQ(clear(), 20);
    eng::World::Get().Destroy(own);
    eng::World::Get().Frame();  // the component goes at the end of the frame
    EXPECT_NEAR(clear(), 8, 1e-3f);
}

TEST_F(CameraOcclusionTest, TheCameraComesInFrontOfWhatCoversQuicklyAndGoesBackOutSlowly) {
    const Vector3 butterfly(0, 10, 0), wanted(0, 10, -20);
    eng::GameObject* leaf = Leaf(butterfly + Vector3(0, 0, -12), 10);  // covers every line
    EXPECT_EQ(CameraOcclusion::CoveredLines(wanted, butterfly, nullptr), CameraOcclusion::kLines);
    CameraOcclusion occlusion;
    const float dt = 0.02f;
    // The first step goes straight to the clear place: 12 back, less the margin.
    Vector3 at = occlusion.Place(butterfly, wanted, nullptr, dt);
    EXPECT_NEAR((at - butterfly).magnitude(), 12 - CameraOcclusion::kMargin, 1e-3f);
    EXPECT_EQ(occlusion.wantedCoveredLines(), CameraOcclusion::kLines);
    EXPECT_EQ(CameraOcclusion::CoveredLines(at, butterfly, nullptr), 0);
    // Clear again, it eases back out: 1.5 of the remaining way a second, never past the orbit.
    leaf->SetActive(false);
    at = occlusion.Place(butterfly, wanted, nullptr, dt);
    EXPECT_NEAR(occlusion.distance(), 11 + 9 * CameraOcclusion::kOutRate * dt, 1e-3f);
    for (int i = 0; i < 400; ++i)
        at = occlusion.Place(butterfly, wanted, nullptr, dt);
    EXPECT_NEAR((at - butterfly).magnitude(), 20, 0.01f);
    // Something comes between: in at 12 of the remaining way a second, no jump.
    leaf->SetActive(true);
    leaf->transform().SetPosition(butterfly + Vector3(0, 0, -9));
    occlusion.Place(butterfly, wanted, nullptr, dt);
    EXPECT_NEAR(occlusion.distance(), 20 - 12 * CameraOcclusion::kInRate * dt, 0.02f);
    for (int i = 0; i < 50; ++i)
        occlusion.Place(butterfly, wanted, nullptr, dt);
    EXPECT_NEAR(occlusion.distance(), 8, 0.05f);
    // Never nearer than the closest distance, even with a leaf right behind the butterfly.
    leaf->transform().SetPosition(butterfly + Vector3(0, 0, -2));
    for (int i = 0; i < 100; ++i)
        occlusion.Place(butterfly, wanted, nullptr, dt);
    EXPECT_NEAR(occlusion.distance(), CameraOcclusion::kNearest, 0.01f);
}

}  // namespace
