// Tests of content/models/WingShapes: the right wings mirror the left ones (same picture area), the
// wings stay inside their areas of the wing picture, and the five shapes differ in outline.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "content/models/WingShapes.h"
#include "content/textures/WingLayout.h"
#include "engine/render/Mesh.h"

namespace content {
namespace {

TEST(WingShapesTest, RightWingsMirrorTheLeftOnesOnTheSamePictureArea) {
    for (int shape = 1; shape <= kWingShapes; ++shape) {
        SCOPED_TRACE(shape);
        const auto wings = MakeWingMeshes(shape);
        for (int pair = 0; pair < 2; ++pair) {
            const eng::Mesh& left = *wings[static_cast<std::size_t>(pair)];
            const eng::Mesh& right = *wings[static_cast<std::size_t>(pair + 2)];
            ASSERT_TRUE(left.IsDrawable());
            ASSERT_EQ(left.vertices().size(), right.vertices().size());
            for (std::size_t i = 0; i < left.vertices().size(); ++i) {
                EXPECT_NEAR(right.vertices()[i].x, -left.vertices()[i].x, 1e-5f);
                EXPECT_NEAR(right.vertices()[i].z, left.vertices()[i].z, 1e-5f);
                EXPECT_EQ(right.uv()[i], left.uv()[i]);
            }
            // Every triangle faces the side its normals claim, so the wing is lit from above.
            for (const eng::Mesh* mesh : {&left, &right}) {
                const auto tris = mesh->GetTriangles();
                for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                    const auto& v = mesh->vertices();
                    const eng::Vector3 face =
                        eng::Vector3::Cross(v[tris[t + 1]] - v[tris[t]], v[tris[t + 2]] - v[tris[t]]);
                    if (face.sqrMagnitude() < 1e-10f) continue;
                    EXPECT_GT(eng::Vector3::Dot(face, mesh->normals()[tris[t]]), 0.0f)
                        << mesh->name << " triangle " << t / 3;
                }
            }
        }
    }
}

TEST(WingShapesTest, WingsUseOnlyTheirOwnAreaOfThePicture) {
    for (int shape = 1; shape <= kWingShapes; ++shape) {
        const auto wings = MakeWingMeshes(shape);
        for (std::size_t part = 0; part < 4; ++part) {
            const WingArea area = part % 2 == 0 ? kFrontWingArea : kRearWingArea;
            for (const eng::Vector2& uv : wings[part]->uv()) {
                EXPECT_GE(uv.x, area.u0 - 1e-6f);
                EXPECT_LE(uv.x, area.u1 + 1e-6f);
                EXPECT_GE(uv.y, area.v0 - 1e-6f);
                EXPECT_LE(uv.y, area.v1 + 1e-6f);
            }
        }
    }
}

// Outlines compared by their extent: no two shapes share the same front and rear silhouette box.
TEST(WingShapesTest, TheFiveShapesHaveDifferentSilhouettes) {
    std::vector<std::array<float, 4>> boxes;
    for (int shape = 1; shape <= kWingShapes; ++shape) {
        const auto wings = MakeWingMeshes(shape);
        std::array<float, 4> box{};
        for (std::size_t part = 0; part < 2; ++part) {
            wings[part]->RecalculateBounds();
            const eng::Vector3 size = wings[part]->bounds().size();
            box[part * 2] = size.x;
            box[part * 2 + 1] = size.z;
        }
        for (const auto& other : boxes) {
            float difference = 0;
            for (int i = 0; i < 4; ++i)
                difference = std::max(difference, std::fabs(box[static_cast<std::size_t>(i)] -
                                                            other[static_cast<std::size_t>(i)]));
            EXPECT_GT(difference, 0.3f) << "shape " << shape;
        }
        boxes.push_back(box);
    }
    // Out-of-range shapes fall back to shape 1.
    EXPECT_EQ(MakeWingMeshes(0)[0]->vertices(), MakeWingMeshes(1)[0]->vertices());
}

}  // namespace
}  // namespace content
