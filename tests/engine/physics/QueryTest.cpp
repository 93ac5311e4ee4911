// Ray casts, line casts and sphere overlaps: hit data on meshes (UVs, triangles, normals), layer masks,
// triggers, and shapes rather than bounding boxes.
#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"

using namespace eng;

namespace {

// A 2 × 2 quad in the x-z plane around its object's origin, UV (0,0) at (-1, -1), (1,1) at (1, 1).
MeshCollider* MakeQuad(GameObject* o) {
    auto* mc = o->AddComponent<MeshCollider>();
    EXPECT_TRUE(mc->SetMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2},
                            {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    return mc;
}

}  // namespace

TEST_F(PhysicsTest, RayOnAMeshReportsTheUVTriangleAndNormal) {
    auto* quad = Make("quad", {10, 0, 0});
    quad->SetTag("Tree");
    auto* mc = MakeQuad(quad);
    struct Case {
        float x, z;
        float u, v;
        int triangle;
    };
    const Case cases[] = {
        {10.0f, 0.0f, 0.5f, 0.5f, 0},  // the centre lies on the shared diagonal
        {10.5f, -0.5f, 0.75f, 0.25f, 0},
        {9.5f, 0.5f, 0.25f, 0.75f, 1},
        {9.2f, -0.9f, 0.1f, 0.05f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({c.x, 5, c.z}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider, mc);
        EXPECT_EQ(hit.gameObject()->tag(), "Tree");
        EXPECT_NEAR(hit.distance, 5, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.x, c.u, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.y, c.v, 1e-4f);
        if (c.x != 10.0f) {
            EXPECT_EQ(hit.triangleIndex, c.triangle);
        }
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    }
    // From below the normal faces the ray: a butterfly under a leaf stands on it.
    RaycastHit below;
    ASSERT_TRUE(Physics::Raycast({10.5f, -3, -0.5f}, {0, 1, 0}, below));
    EXPECT_NEAR(below.normal.y, -1, 1e-5f);
    EXPECT_NEAR(below.textureCoord.x, 0.75f, 1e-4f);
}

// Moving, turning and scaling the object moves its mesh collider at once (no body drives it).
TEST_F(PhysicsTest, MeshCollidersFollowTheirTransform) {
    auto* quad = Make("wing");
    MakeQuad(quad);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, hit));

    quad->transform().SetPositionAndRotation({0, 2, 0}, Quaternion::Euler(0, 90, 0));
    quad->transform().SetLocalScale({3, 1, 3});
    ASSERT_TRUE(Physics::Raycast({0, 5, 2.7f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
    // World (0, 2.7) is local (-0.9, 0) after the quarter turn and the scale of 3.
    EXPECT_NEAR(hit.textureCoord.x, 0.05f, 1e-3f);
    EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 5, 3.5f}, {0, -1, 0}, hit));
}

TEST_F(PhysicsTest, LayerMaskTriggersAndDisabledCollidersFilterQueries) {
    auto* nearBox = Make("near", {0, 0, 5});
    nearBox->SetLayer(3);
    nearBox->AddComponent<BoxCollider>();
    auto* trigger = Make("trigger", {0, 0, 2})->AddComponent<SphereCollider>();
    trigger->SetIsTrigger(true);
    auto* farBox = Make("far", {0, 0, 10})->AddComponent<BoxCollider>();

    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;  // name of the first object hit, or "" for none
    };
    const Case cases[] = {
        {Physics::kAllLayers, QueryTriggerInteraction::UseGlobal, "near"},
        {Physics::kAllLayers, QueryTriggerInteraction::Collide, "trigger"},
        {~(1 << 3), QueryTriggerInteraction::UseGlobal, "far"},
        {1 << 3, QueryTriggerInteraction::Ignore, "near"},
        {1 << 5, QueryTriggerInteraction::Collide, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask);
        RaycastHit hit;
        const bool any = Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, Physics::kInfinity, c.mask, c.triggers);
        EXPECT_EQ(any ? hit.gameObject()->name() : std::string(), c.expected);
    }
    Physics::queriesHitTriggers = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, trigger);

    Physics::queriesHitTriggers = false;
    nearBox->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, farBox);
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 14.0f));  // beyond maxDistance
}

TEST_F(PhysicsTest, RaycastAllReportsEachColliderOnceNearestFirstAndLinecastStopsAtItsEnd) {
    Make("c", {0, 0, 9})->AddComponent<SphereCollider>();
    Make("a", {0, 0, 3})->AddComponent<BoxCollider>();
    auto* quad = Make("b", {0, 0, 6}, Quaternion::Euler(90, 0, 0));  // the quad stands across the ray
    MakeQuad(quad);
    const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name(), "a");
    EXPECT_EQ(hits[1].gameObject()->name(), "b");
    EXPECT_EQ(hits[2].gameObject()->name(), "c");
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 6, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 8.5f, 1e-2f);

    RaycastHit hit;
    EXPECT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 2.6f}, hit));
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 2.4f}, hit));
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 5).size(), 1u);
}

// Overlaps test the shapes: a sphere in the corner of a box's bounds but off its faces finds nothing.
TEST_F(PhysicsTest, OverlapSphereFindsWhatTheSphereTouches) {
    auto* box = Make("box")->AddComponent<BoxCollider>();  // unit cube around the origin
    auto* turned = Make("thin", {10, 0, 0}, Quaternion::Euler(0, 45, 0))->AddComponent<BoxCollider>();
    turned->SetSize({4, 1, 0.1f});
    auto* capsule = Make("capsule", {0, 0, 10})->AddComponent<CapsuleCollider>();
    struct Case {
        Vector3 center;
        float radius;
        Collider* expected;  // nullptr: nothing
    };
    const Case cases[] = {
        {{0, 0, 0}, 0.1f, box},                // inside
        {{0, 0.9f, 0}, 0.45f, box},            // reaching the top face
        {{0, 1.2f, 0}, 0.45f, nullptr},        // just above it
        {{0.8f, 0.8f, 0.8f}, 0.45f, nullptr},  // bounds overlap at the corner, the cube does not
        {{11, 0, 1}, 0.3f, nullptr},           // in the turned box's bounds, off its thin shape
        {{10.7f, 0, -0.7f}, 0.3f, turned},
        {{0, 1.15f, 10}, 0.2f, capsule},  // its round end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.center.x << ", " << c.center.y << ", " << c.center.z);
        const auto found = Physics::OverlapSphere(c.center, c.radius);
        if (!c.expected) {
            EXPECT_TRUE(found.empty());
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0], c.expected);
        }
    }
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f, 1 << 4).empty());
}

// A render mesh gives its triangles and UVs to a mesh collider; rays can be given as a Ray.
TEST_F(PhysicsTest, MeshCollidersTakeARenderMeshAndRaysTakeARay) {
    Mesh mesh;
    mesh.SetVertices({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    mesh.SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles({0, 2, 1}, 0);
    mesh.SetTriangles({0, 3, 2}, 1);
    auto* mc = Make("leaf")->AddComponent<MeshCollider>();
    ASSERT_TRUE(mc->SetMesh(mesh));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({-0.5f, 3, 0.5f}, {0, -2, 0}), hit));
    EXPECT_EQ(hit.triangleIndex, 1);  // the second submesh's triangle
    EXPECT_NEAR(hit.textureCoord.x, 0.25f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-4f);
    EXPECT_EQ(Physics::RaycastAll(Ray({0.5f, 3, -0.5f}, {0, -1, 0})).size(), 1u);

    Mesh broken;
    broken.SetVertices({{0, 0, 0}});
    broken.SetUVs({{0, 0}, {1, 1}});  // streams disagree
    EXPECT_FALSE(mc->SetMesh(broken));
    EXPECT_TRUE(Physics::Raycast(Ray({-0.5f, 3, 0.5f}, {0, -1, 0})));  // the old mesh stays
}
