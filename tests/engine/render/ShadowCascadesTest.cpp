// The cascade fitting: every slice of the view lies inside its cascade's map, the slices follow the
// split table, and the stable fit keeps a cascade's size when the camera only turns.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/render/ShadowCascades.h"

namespace eng {
namespace {

// The tests vary only the rotation. Position, 60 degree vertical view, 16:9 aspect and near clip
// of 0.3 stay fixed, so a difference between two fits comes from turning.
ShadowCameraShape LookingAt(const Quaternion& rotation) {
    return ShadowCameraShape{Vector3(10, 5, -20), rotation, 60.0f, 16.0f / 9.0f, 0.3f};
}

// The corners of the view slice between two depths, in world space.
std::vector<Vector3> SliceCorners(const ShadowCameraShape& c, float nearDepth, float farDepth) {
    // Half the height and half the width of the view at depth 1: tan(30°) is about 0.577, and
    // times 16/9 about 1.026. Both grow with depth, so at 120 they are about 69 and 123.
    const float ty = std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad), tx = ty * c.aspect;
    std::vector<Vector3> corners;
    for (float d : {nearDepth, farDepth})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners.push_back(c.position + c.rotation * Vector3(sx * tx * d, sy * ty * d, d));
    return corners;
}

TEST(ShadowCascadesTest, EverySliceOfTheViewLiesInsideItsCascade) {
    const Vector3 sun = Vector3(0.3f, -1.0f, 0.4f).normalized();
    for (int count : {2, 4}) {
        for (ShadowProjection projection : {ShadowProjection::StableFit, ShadowProjection::CloseFit}) {
            ShadowCascade cascades[kMaxShadowCascades];
            const ShadowCameraShape camera = LookingAt(Quaternion::Euler(20, 35, 0));
            ASSERT_EQ(ShadowCascades::Fit(camera, sun, 120, count, projection, 1024, cascades), count);
            // The first slice starts at the near clip and each later one where the previous ended,
            // so the slices checked cover the view without gaps.
            float nearDepth = camera.nearClip;
            for (int i = 0; i < count; ++i) {
                EXPECT_NEAR(cascades[i].farDistance, 120 * ShadowCascades::SplitFraction(i, count), 1e-3f);
                for (const Vector3& corner : SliceCorners(camera, nearDepth, cascades[i].farDistance)) {
                    const Vector3 p = cascades[i].worldToShadow.MultiplyPoint(corner);
                    // The matrix takes the cascade's box to 0..1 on all three axes. A corner
                    // outside that range would have no place in the map.
                    EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 && p.z >= 0 && p.z <= 1)
                        << "cascade " << i << " of " << count << ": " << p.x << ", " << p.y << ", " << p.z;
                }
                nearDepth = cascades[i].farDistance;
            }
            // Compared exactly: the last cascade has to end at the full shadow distance, not just
            // short of it.
            EXPECT_EQ(ShadowCascades::SplitFraction(count - 1, count), 1.0f);
        }
    }
}

TEST(ShadowCascadesTest, AnOccluderBetweenTheSunAndTheGroundIsNearerInTheMap) {
    // The test a shadow lookup makes: a point above the ground along the sunlight has a smaller depth.
    const Vector3 sun = Vector3(0.2f, -1.0f, 0.1f).normalized();
    ShadowCascade cascades[kMaxShadowCascades];
    const ShadowCameraShape camera = LookingAt(Quaternion::Euler(30, 0, 0));
    ASSERT_EQ(ShadowCascades::Fit(camera, sun, 60, 2, ShadowProjection::StableFit, 1024, cascades), 2);
    const Vector3 ground(10, 0, -5);
    // sun points the way the light travels, so subtracting it moves towards the sun, here about
    // 2.9 units up.
    const Vector3 above = ground - sun * 3;
    const Vector3 g = cascades[0].worldToShadow.MultiplyPoint(ground);
    const Vector3 a = cascades[0].worldToShadow.MultiplyPoint(above);
    // Both points lie on one ray of light, so they must land on the same spot of the map and
    // differ only in depth.
    EXPECT_NEAR(g.x, a.x, 1e-4f);
    EXPECT_NEAR(g.y, a.y, 1e-4f);
    EXPECT_LT(a.z, g.z);
}

TEST(ShadowCascadesTest, StableFitKeepsTheSizeWhileTheCameraTurns) {
    const Vector3 sun = Vector3(0.5f, -0.8f, 0.2f).normalized();
    ShadowCascade a[kMaxShadowCascades], b[kMaxShadowCascades];
    ShadowCascades::Fit(LookingAt(Quaternion::Euler(10, 0, 0)), sun, 200, 4, ShadowProjection::StableFit,
                        1024, a);
    ShadowCascades::Fit(LookingAt(Quaternion::Euler(35, 120, 0)), sun, 200, 4, ShadowProjection::StableFit,
                        1024, b);
    // Equal texel sizes mean equal box sizes at the same resolution. A box fitted tightly to the
    // slice's corners would change size as the view turns against the light.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(a[i].worldTexel, b[i].worldTexel) << i;
}

// A kept map still serves a slice while the camera has only drifted or turned a little; a real turn or
// move takes the slice out of it, and so does asking for more room at the sides than the map has.
TEST(ShadowCascadesTest, AKeptMapCoversItsSliceOnlyWhileTheCameraStaysNearby) {
    const Vector3 sun = Vector3(0.3f, -0.9f, 0.3f).normalized();
    const ShadowCameraShape drawnFrom = LookingAt(Quaternion::Euler(10, 40, 0));
    ShadowCascade kept[kMaxShadowCascades];
    ASSERT_EQ(ShadowCascades::Fit(drawnFrom, sun, 120, 4, ShadowProjection::StableFit, 1024, kept), 4);
    const float margin = 4.0f / 1024;
    struct Case {
        const char* what;
        Vector3 move;
        float turn;  // degrees about the vertical
        bool covered;
    };
    const Case cases[] = {
        {"unchanged", Vector3(0, 0, 0), 0, true},
        {"drifted a few centimetres", Vector3(0.3f, -0.2f, 0.3f), 0, true},
        {"turned a degree", Vector3(0, 0, 0), 1, true},
        {"turned 30 degrees", Vector3(0, 0, 0), 30, false},
        {"moved 100 units", Vector3(100, 0, 0), 0, false},
        {"climbed 400 units", Vector3(0, 400, 0), 0, false},
    };
    for (const Case& c : cases) {
        ShadowCameraShape now = drawnFrom;
        now.position += c.move;
        now.rotation = Quaternion::Euler(0, c.turn, 0) * drawnFrom.rotation;
        for (int i : {1, 3}) {
            const float nearDepth = kept[i - 1].farDistance;
            EXPECT_EQ(
                ShadowCascades::Covers(now, nearDepth, kept[i].farDistance, kept[i].worldToShadow, margin),
                c.covered)
                << c.what << ", cascade " << i;
        }
    }
    EXPECT_FALSE(ShadowCascades::Covers(drawnFrom, kept[2].farDistance, kept[3].farDistance,
                                        kept[3].worldToShadow, 0.3f))
        << "the slice reaches further out than 0.3 of the map from its sides";
}

TEST(ShadowCascadesTest, NothingToDrawWithoutDistanceOrCascades) {
    ShadowCascade cascades[kMaxShadowCascades];
    const ShadowCameraShape camera = LookingAt(Quaternion::identity());
    // A return of 0 means no cascades were fitted: first for a distance of 0, then for a count of
    // 0.
    EXPECT_EQ(
        ShadowCascades::Fit(camera, Vector3(0, -1, 0), 0, 4, ShadowProjection::StableFit, 1024, cascades), 0);
    EXPECT_EQ(
        ShadowCascades::Fit(camera, Vector3(0, -1, 0), 60, 0, ShadowProjection::StableFit, 1024, cascades),
        0);
    // Straight down is a direction like any other.
    EXPECT_EQ(
        ShadowCascades::Fit(camera, Vector3(0, -1, 0), 60, 2, ShadowProjection::StableFit, 1024, cascades),
        2);
    // The point is 2 ahead of the camera and 1 below its axis, inside the view. A matrix spoiled
    // by NaN would fail too, since NaN compares false.
    EXPECT_GT(cascades[0].worldToShadow.MultiplyPoint(camera.position + Vector3(0, -1, 2)).z, 0);
}

}  // namespace
}  // namespace eng
