// Trigger callbacks: once per contact begin and end, by real shape contact, on every component of both
// objects (and of the body's object for a child collider), and on disable and destruction.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace eng;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

std::vector<std::string> gEvents;

// Writes "<own object> enter|exit <other collider's object>".
class Listener : public Component {
  public:
    void OnTriggerEnter(Collider& other) override {
        gEvents.push_back(Own() + " enter " + other.gameObject().name());
    }
    void OnTriggerExit(Collider& other) override {
        gEvents.push_back(Own() + " exit " + other.gameObject().name());
    }

  private:
    std::string Own() const { return gameObject().name(); }
};

// A ball of radius 0.25 flying along +x at 5 units/s from x = -3, without gravity.
Rigidbody* Flyer(const std::string& name, float z = 0) {
    auto* o = World::Get().CreateObject(name);
    o->transform().SetPosition({-3, 0, z});
    o->AddComponent<SphereCollider>()->SetRadius(0.25f);
    o->AddComponent<Listener>();
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({5, 0, 0});
    return rb;
}

BoxCollider* TriggerBox(const std::string& name, const Vector3& at, const Vector3& size,
                        const Quaternion& rot = Quaternion::identity()) {
    auto* o = World::Get().CreateObject(name);
    o->transform().SetPositionAndRotation(at, rot);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    o->AddComponent<Listener>();
    return box;
}

class TriggerTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        gEvents.clear();
    }
};

}  // namespace

TEST_F(TriggerTest, ABodyPassingThroughATriggerEntersAndExitsOnceEach) {
    Flyer("ball");
    TriggerBox("gate", {0, 0, 0}, {1, 1, 1});
    Step(30);  // the ball's centre at the gate's
    EXPECT_THAT(gEvents, UnorderedElementsAre("gate enter ball", "ball enter gate"));
    gEvents.clear();
    Step(30);  // 3 units past it
    EXPECT_THAT(gEvents, UnorderedElementsAre("gate exit ball", "ball exit gate"));
}

// Bounding boxes overlap the path, shapes do not: no callback.
TEST_F(TriggerTest, BoundingBoxOverlapAloneReportsNothing) {
    // A thin slab turned 45° about x, lying in the plane y + z = 0.6 (0.42 from the ball's line of
    // flight): its bounds span y, z in [-0.05, 0.65] and so take in the ball's.
    TriggerBox("slab", {0, 0.3f, 0.3f}, {1, 0.05f, 1}, Quaternion::Euler(45, 0, 0));
    // A cube whose edge the ball passes 0.28 away: bounds overlap by 0.05, shapes stay apart.
    TriggerBox("corner", {2, 0.45f, 0.45f}, {0.5f, 0.5f, 0.5f});
    Flyer("ball");
    Step(60);
    EXPECT_THAT(gEvents, IsEmpty());
    // The same cube moved 0.1 closer is touched: the test above is not blind.
    world().Find("corner")->transform().SetPosition({4, 0.35f, 0.35f});
    Step(40);
    EXPECT_THAT(gEvents, UnorderedElementsAre("corner enter ball", "ball enter corner", "corner exit ball",
                                              "ball exit corner"));
}

TEST_F(TriggerTest, DisablingOrDestroyingATriggerReportsTheExit) {
    auto* ball = Flyer("ball");
    ball->SetVelocity({});
    ball->transform().SetPosition({0, 0, 0});
    auto* a = TriggerBox("a", {0, 0, 0}, {1, 1, 1});
    TriggerBox("b", {0, 0.3f, 0}, {1, 1, 1});
    Step(2);
    ASSERT_EQ(gEvents.size(), 4u);
    gEvents.clear();

    a->SetEnabled(false);
    Step();
    EXPECT_THAT(gEvents, UnorderedElementsAre("a exit ball", "ball exit a"));
    gEvents.clear();
    a->SetEnabled(true);
    Step();
    EXPECT_THAT(gEvents, UnorderedElementsAre("a enter ball", "ball enter a"));
    gEvents.clear();

    world().Destroy(world().Find("b"));
    world().Frame();
    EXPECT_THAT(gEvents, UnorderedElementsAre("b exit ball", "ball exit b"));
}

// A trigger on a child of a body: the child's object and the body's object both hear of it,
// through the real frame (fixed step, then callbacks).
TEST_F(TriggerTest, ChildTriggerOfABodyNotifiesTheBodysObjectToo) {
    auto* body = Flyer("butterfly");
    auto* feeler = world().CreateObject("feeler");
    feeler->transform().SetParent(&body->transform(), false);
    feeler->transform().SetLocalPosition({0, 2, 0});
    auto* sense = feeler->AddComponent<SphereCollider>();
    sense->SetRadius(0.25f);
    sense->SetIsTrigger(true);
    feeler->AddComponent<Listener>();
    auto* flower = world().CreateObject("nectar");
    flower->transform().SetPosition({0, 2, 0});
    flower->AddComponent<SphereCollider>()->SetRadius(0.3f);
    flower->AddComponent<Listener>();

    Time::SetFixedFrameTime(kDt);
    for (int i = 0; i < 30; ++i)
        world().Frame();
    EXPECT_THAT(gEvents,
                UnorderedElementsAre("feeler enter nectar", "butterfly enter nectar", "nectar enter feeler"));
    gEvents.clear();
    for (int i = 0; i < 30; ++i)
        world().Frame();
    EXPECT_THAT(gEvents,
                UnorderedElementsAre("feeler exit nectar", "butterfly exit nectar", "nectar exit feeler"));
}
