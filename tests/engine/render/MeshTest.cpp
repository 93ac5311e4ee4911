// Mesh: the winding rule behind normals, bounds, and refusal of indices that point past the vertices.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace eng {
namespace {

TEST(MeshTest, ClockwiseTrianglesFaceTheViewerAndNormalsAreSmoothed) {
    // A quad on the xy plane, clockwise seen from -z (where a camera looking along +z stands), and a
    // second quad folded back 90 degrees along the shared edge x = 1, clockwise seen from +x.
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 1, 1}, {1, 0, 1}});
    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2, 0, 2, 3}, 0));
    ASSERT_TRUE(mesh.SetTriangles({3, 2, 4, 3, 4, 5}, 1));
    mesh.RecalculateNormals();

    EXPECT_EQ(mesh.subMeshCount(), 2);
    const auto& n = mesh.normals();
    EXPECT_NEAR(n[0].z, -1, 1e-5f);
    EXPECT_NEAR(n[1].z, -1, 1e-5f);
    EXPECT_NEAR(n[5].x, 1, 1e-5f) << "the folded quad faces +x";
    // Vertex 2 on the fold touches two triangles of the first quad and one of the second: weighted
    // by area, its normal leans 2:1 towards the first quad's.
    EXPECT_NEAR(n[2].x, 1 / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(n[2].z, -2 / std::sqrt(5.0f), 1e-5f);

    EXPECT_NEAR(mesh.bounds().center.x, 0.5f, 1e-6f);
    EXPECT_NEAR(mesh.bounds().extents.z, 0.5f, 1e-6f);
    EXPECT_EQ(mesh.triangles().size(), 12u);
    EXPECT_TRUE(mesh.IsDrawable());
}

TEST(MeshTest, BadIndicesAndMismatchedStreamsAreRefused) {
    Log::SetQuiet(true);
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    const auto version = mesh.contentVersion();
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_EQ(mesh.contentVersion(), version);
    EXPECT_TRUE(mesh.GetTriangles(0).empty());

    ASSERT_TRUE(mesh.SetTriangles({0, 1, 2}));
    mesh.SetColors({Color32(255, 0, 0, 255)});  // one colour for three vertices
    EXPECT_FALSE(mesh.IsDrawable());
    mesh.SetColors({});
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}});  // the triangle now points past the end
    EXPECT_FALSE(mesh.IsDrawable());
    Log::SetQuiet(false);
}

}  // namespace
}  // namespace eng
