// Tests for Matrix4x4: the column-major layout, TRS and its inverse, and the GL projections.
#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "engine/math/Matrix4x4.h"

namespace eng {
namespace {

::testing::AssertionResult NearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-5f) {
    // Walks the elements in storage order and reports the first that differs. Index i is row i % 4
    // of column i / 4, so element 13 is row 1, column 3.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tol) {
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(Matrix4x4, ColumnMajorLayoutAndAccessors) {
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // The index is row + 4 * column, so the translation in column 3 fills elements 12 to 14.
    EXPECT_FLOAT_EQ(t.data()[12], 1.0f);
    EXPECT_FLOAT_EQ(t.data()[13], 2.0f);
    EXPECT_FLOAT_EQ(t.data()[14], 3.0f);
    EXPECT_FLOAT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    t.SetColumn(1, {5, 6, 7, 8});
    EXPECT_FLOAT_EQ(t(2, 1), 7.0f);
    EXPECT_TRUE(NearMatrix(t.transpose().transpose(), t));
    // The 7 set at row 2, column 1 must now sit at row 1, column 2.
    EXPECT_FLOAT_EQ(t.transpose()(1, 2), 7.0f);
}

TEST(Matrix4x4, TRSMatchesScaleRotateTranslateAndInverts) {
    const Vector3 pos(3, -2, 5);
    const Quaternion rot = Quaternion::Euler(30, 120, -45);
    // Unequal scales make a wrong order of scale and rotation show up in the results.
    const Vector3 scale(2, 0.5f, 3);
    const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    const Vector3 p(1, -4, 2.5f);
    EXPECT_TRUE(Near(m.MultiplyPoint(p), rot * Vector3::Scale(p, scale) + pos));
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), rot * Vector3::Scale(p, scale) + pos));
    // A vector has no position, so the expected value leaves out pos.
    EXPECT_TRUE(Near(m.MultiplyVector(p), rot * Vector3::Scale(p, scale)));
    EXPECT_TRUE(NearMatrix(m, Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale)));
    EXPECT_TRUE(NearMatrix(m * m.inverse(), Matrix4x4::identity()));
    EXPECT_TRUE(NearMatrix(m.inverse() * m, Matrix4x4::identity()));
    // The rotation contributes 1, leaving the product of the scales: 2 * 0.5 * 3 = 3.
    EXPECT_NEAR(m.determinant(), 3.0f, 1e-4f);
    EXPECT_TRUE(SameRotation(m.rotation(), rot));
    EXPECT_TRUE(Near(m.lossyScale(), scale));
    EXPECT_TRUE(Near(m.GetPosition(), pos));
}

TEST(Matrix4x4, SingularMatrixHasZeroInverse) {
    // A zero scale on y makes the determinant 0, so no inverse exists.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());
    EXPECT_TRUE(Matrix4x4::identity().inverse().isIdentity());
}

TEST(Matrix4x4, ProjectionsUseTheGLClipConvention) {
    const Matrix4x4 p = Matrix4x4::Perspective(90.0f, 2.0f, 0.5f, 100.0f);
    // The view looks down negative z: the near plane at -0.5 maps to -1 and the far plane at -100
    // to 1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -100.0f}).z, 1.0f, 1e-4f);
    // 90 degrees vertical: at distance d the top edge is at y = d; aspect 2 widens x.
    EXPECT_TRUE(Near(p.MultiplyPoint({4, 2, -2}), {1, 1, p.MultiplyPoint({0, 0, -2}).z}));
    const Matrix4x4 o = Matrix4x4::Ortho(0, 800, 0, 600, -1, 1);
    EXPECT_TRUE(Near(o.MultiplyPoint({0, 0, 0}), {-1, -1, 0}));
    // Depth is negated here as well, so z = 1 becomes -1.
    EXPECT_TRUE(Near(o.MultiplyPoint({800, 600, 1}), {1, 1, -1}));
}

}  // namespace
}  // namespace eng
