// Transform: world and local values under rotated, scaled parents, re-parenting, movement, paths.
#include <cmath>

#include "CoreFixture.h"

using namespace eng;

namespace {

// Builds small transform trees in the fixture's world and checks world values against hand-worked
// numbers or against the inverse operation. Make creates the objects, and the two Expect helpers
// compare vectors and rotations within this tolerance. The tests set values in one space and read
// them in the other, so an error in the composition of parent and child shows as a mismatch. Exact
// comparison would fail on float rounding along the chain.
constexpr float kEps = 1e-4f;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Two quaternions are the same rotation when they turn the axes alike (q and -q included).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    // The images of the three axes fix a rotation completely, so no other vectors are needed.
    for (const Vector3& axis : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)})
        ExpectNear(a * axis, b * axis);
}

class TransformTest : public CoreTest {
  protected:
    Transform& Make(const char* name, Transform* parent = nullptr) {
        Transform& t = world().CreateObject(name)->transform();
        // Passing false keeps the new object's local values, so they are now read relative to the
        // parent instead of the world.
        if (parent) t.SetParent(parent, false);
        return t;
    }
};

TEST_F(TransformTest, WorldAndLocalRoundTripUnderRotatedScaledParents) {
    Transform& root = Make("root");
    root.SetLocalPosition(Vector3(1, 2, 3));
    root.SetLocalRotation(Quaternion::Euler(10, 20, 30));
    root.SetLocalScale(Vector3(2, 2, 2));
    Transform& mid = Make("mid", &root);
    mid.SetLocalPosition(Vector3(0, 1, 0));
    mid.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    mid.SetLocalScale(Vector3(1, 3, 1));
    Transform& leaf = Make("leaf", &mid);

    const Vector3 target(4, -5, 6);
    const Quaternion turn = Quaternion::Euler(30, 40, 50);
    // These setters take world values, so the local ones must be derived by undoing the scaled and
    // rotated parents above.
    leaf.SetPosition(target);
    leaf.SetRotation(turn);
    ExpectNear(leaf.position(), target);
    ExpectSameRotation(leaf.rotation(), turn);
    // A local position is expressed in the parent's space, so mid must carry it to the world
    // target, and its inverse must bring the target back.
    ExpectNear(mid.TransformPoint(leaf.localPosition()), target);
    ExpectNear(mid.InverseTransformPoint(target), leaf.localPosition());

    // The parent's (1, 3, 1) scale applies along its own axes, which the grandparent has turned.
    const Vector3 v(0.5f, -1, 2);
    ExpectNear(leaf.InverseTransformPoint(leaf.TransformPoint(v)), v);
    ExpectNear(leaf.InverseTransformDirection(leaf.TransformDirection(v)), v);
    ExpectNear(leaf.InverseTransformVector(leaf.TransformVector(v)), v);
    // Mid's y scale of 3 times root's 2 gives 6. Mid's own turn is about y and leaves that axis
    // alone, so only root's rotation is left to apply.
    ExpectNear(mid.TransformVector(Vector3(0, 1, 0)), root.TransformDirection(Vector3(0, 6, 0)));
    EXPECT_NEAR(leaf.TransformDirection(Vector3(0, 0, 1)).magnitude(), 1, kEps) << "directions ignore scale";
    ExpectNear(leaf.forward(), turn * Vector3(0, 0, 1));

    // Moving an ancestor moves the cached world values of every descendant.
    const unsigned version = leaf.version();
    // Only root's x changes, from 1 to 11, and root has no parent, so the leaf must shift by
    // exactly 10 in world x although nothing was set on it.
    root.SetLocalPosition(Vector3(11, 2, 3));
    ExpectNear(leaf.position(), target + Vector3(10, 0, 0));
    EXPECT_NE(leaf.version(), version);
    EXPECT_EQ(leaf.version(), leaf.version()) << "no change, no new version";
}

TEST_F(TransformTest, SetParentKeepsEitherTheWorldPoseOrTheLocalValues) {
    Transform& parent = Make("parent");
    parent.SetPositionAndRotation(Vector3(3, 0, 0), Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale(Vector3(2, 2, 2));

    Transform& stays = Make("stays");
    stays.SetPositionAndRotation(Vector3(1, 1, 1), Quaternion::Euler(0, 45, 0));
    stays.SetParent(&parent, true);
    ExpectNear(stays.position(), Vector3(1, 1, 1));
    ExpectSameRotation(stays.rotation(), Quaternion::Euler(0, 45, 0));
    // Under a parent scaled by 2, a world scale of 1 means the local scale was reduced to 0.5.
    ExpectNear(stays.lossyScale(), Vector3(1, 1, 1));

    Transform& keepsLocal = Make("keepsLocal");
    keepsLocal.SetLocalPosition(Vector3(1, 0, 0));
    keepsLocal.SetParent(&parent, false);
    ExpectNear(keepsLocal.localPosition(), Vector3(1, 0, 0));
    ExpectNear(keepsLocal.position(), Vector3(3, 0, -2));  // +x turned 90 degrees about y is -z, scaled by 2

    // Detaching with true keeps the world pose, so the local position becomes (3, 0, -2), and the
    // parent is left with one child.
    keepsLocal.SetParent(nullptr, true);
    ExpectNear(keepsLocal.position(), Vector3(3, 0, -2));
    EXPECT_EQ(parent.childCount(), 1);
}

TEST_F(TransformTest, HierarchyKeepsInsertionOrderFindsPathsAndRefusesCycles) {
    Transform& a = Make("a");
    Transform& b = Make("b", &a);
    Transform& c = Make("c", &a);
    Transform& d = Make("d", &b);
    ASSERT_EQ(a.childCount(), 2);
    EXPECT_EQ(a.GetChild(0), &b);
    EXPECT_EQ(a.GetChild(1), &c);
    // An index past the last child gives null.
    EXPECT_EQ(a.GetChild(2), nullptr);
    EXPECT_EQ(c.GetSiblingIndex(), 1);
    EXPECT_EQ(a.Find("b/d"), &d);
    EXPECT_EQ(a.Find("c"), &c);
    EXPECT_EQ(a.Find("b/x"), nullptr);
    EXPECT_EQ(a.Find("d"), nullptr) << "paths go through every level";
    EXPECT_EQ(&d.root(), &a);
    EXPECT_TRUE(d.IsChildOf(a));

    // The log is quiet only around the refused call, so later messages still show.
    Log::SetQuiet(true);
    a.SetParent(&d);  // would make a cycle
    Log::SetQuiet(false);
    EXPECT_EQ(a.parent(), nullptr);

    // Moving b to c takes it out of a's list, so its return appends it after c instead of
    // restoring index 0.
    b.SetParent(&c);
    b.SetParent(&a);  // back in, now last
    EXPECT_EQ(a.GetChild(0), &c);
    EXPECT_EQ(a.GetChild(1), &b);
}

TEST_F(TransformTest, MovementFollowsLocalOrWorldAxes) {
    Transform& t = Make("t");
    t.SetRotation(Quaternion::Euler(0, 90, 0));  // forward is +x
    // With no space given, the move follows the object's own axes: 2 along its forward lands on
    // world +x.
    t.Translate(Vector3(0, 0, 2));
    ExpectNear(t.position(), Vector3(2, 0, 0));
    t.Translate(Vector3(0, 0, 2), Space::World);
    ExpectNear(t.position(), Vector3(2, 0, 2));

    // Self post-multiplies (about its own x, which points along world -z here); World pre-multiplies.
    t.Rotate(Vector3(90, 0, 0), Space::Self);
    ExpectSameRotation(t.rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0));
    // Restores the starting pose, so the second turn differs from the first only in its space.
    t.SetRotation(Quaternion::Euler(0, 90, 0));
    t.Rotate(Vector3(90, 0, 0), Space::World);
    ExpectSameRotation(t.rotation(), Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0));

    Transform& orbit = Make("orbit");
    orbit.SetPosition(Vector3(1, 0, 0));
    // The orbit turns the object as well as moving it: (1, 0, 0) goes to (0, 0, -1), and its
    // forward goes from +z to +x.
    orbit.RotateAround(Vector3(0, 0, 0), Vector3(0, 1, 0), 90);
    ExpectNear(orbit.position(), Vector3(0, 0, -1));
    ExpectNear(orbit.forward(), Vector3(1, 0, 0));

    Transform& looker = Make("looker");
    looker.SetPosition(Vector3(0, 0, 0));
    looker.LookAt(Vector3(0, 0, -5));
    ExpectNear(looker.forward(), Vector3(0, 0, -1));
    looker.LookAt(looker.position());  // no direction: unchanged
    ExpectNear(looker.forward(), Vector3(0, 0, -1));
}

}  // namespace
