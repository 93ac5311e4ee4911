// Tests of the Animation player: wrap modes past the end, cross-fades, layers, mixing transforms and
// clip events, all driven through real World frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"

using namespace eng;

namespace {

struct Rig {
    GameObject* root;
    Transform* body;
    Transform* neck;
    Transform* head;
    Transform* tail;
    Animation* anim;
};

// root / body / { neck / head, tail }: enough to see a clip stay inside its subtree.
Rig MakeRig(World& world) {
    Rig r;
    r.root = world.CreateObject("root");
    auto child = [&](const char* name, Transform& parent) {
        GameObject* o = world.CreateObject(name);
        o->transform().SetParent(&parent, false);
        return &o->transform();
    };
    r.body = child("body", r.root->transform());
    r.neck = child("neck", *r.body);
    r.head = child("head", *r.neck);
    r.tail = child("tail", *r.body);
    r.anim = r.root->AddComponent<Animation>();
    return r;
}

TEST_F(AnimTest, WrapModesPastTheEnd) {
    struct Case {
        WrapMode state, clip, player;
        float x;  // body x after 1.25 s of a 1 s slide from 0 to 1
        bool playing;
    };
    const Case cases[] = {
        {WrapMode::Once, WrapMode::Default, WrapMode::Default, 1.0f, false},
        {WrapMode::Loop, WrapMode::Default, WrapMode::Default, 0.25f, true},
        {WrapMode::PingPong, WrapMode::Default, WrapMode::Default, 0.75f, true},
        {WrapMode::ClampForever, WrapMode::Default, WrapMode::Default, 1.0f, true},
        {WrapMode::Default, WrapMode::Loop, WrapMode::PingPong, 0.25f, true},     // the clip's mode
        {WrapMode::Default, WrapMode::Default, WrapMode::PingPong, 0.75f, true},  // then the player's
        {WrapMode::Default, WrapMode::Default, WrapMode::Default, 1.0f, false},   // then Once
    };
    for (const Case& c : cases) {
        Reset(0.125f);
        Rig rig = MakeRig(world());
        auto clip = SlideClip("slide", "body", 0, 1);
        clip->SetWrapMode(c.clip);
        rig.anim->AddClip(clip);
        rig.anim->SetWrapMode(c.player);
        rig.anim->GetState("slide")->SetWrapMode(c.state);
        ASSERT_TRUE(rig.anim->Play("slide"));
        Frames(1);  // the frame it starts in shows time 0
        EXPECT_FLOAT_EQ(rig.body->localPosition().x, 0.0f);
        Frames(10);
        EXPECT_NEAR(rig.body->localPosition().x, c.x, 1e-5f) << int(c.state) << int(c.clip) << int(c.player);
        EXPECT_EQ(rig.anim->IsPlaying("slide"), c.playing) << int(c.state) << int(c.clip) << int(c.player);
        EXPECT_EQ(rig.anim->isPlaying(), c.playing);
        Frames(3);  // a stopped clip leaves the pose where it ended
        if (!c.playing) {
            EXPECT_NEAR(rig.body->localPosition().x, c.x, 1e-5f);
        }
    }
}

// Calls CrossFade every frame, as the game's creatures do.
class FadeDriver : public Component {
  public:
    std::string clip;
    void Update() override {
        if (!clip.empty()) gameObject().GetComponent<Animation>()->CrossFade(clip, 0.5f);
    }
};

TEST_F(AnimTest, CrossFadeWeightsOverTimeAndPlayContinues) {
    Rig rig = MakeRig(world());
    rig.anim->AddClip(SlideClip("a", "body", 0, 0));
    rig.anim->AddClip(SlideClip("b", "body", 10, 10));
    rig.anim->GetState("a")->SetWrapMode(WrapMode::Loop);
    rig.anim->GetState("b")->SetWrapMode(WrapMode::Loop);
    rig.anim->Play("a");
    Frames(4);
    const float aTime = rig.anim->GetState("a")->time();
    auto* driver = rig.root->AddComponent<FadeDriver>();
    driver->clip = "b";

    const float expectedB[] = {0, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (float b : expectedB) {
        Frames(1);
        AnimationState* sa = rig.anim->GetState("a");
        AnimationState* sb = rig.anim->GetState("b");
        EXPECT_NEAR(sb->weight(), b, 1e-5f);
        EXPECT_NEAR(rig.body->localPosition().x, 10 * b, 1e-4f);
        if (b < 1.0f) {
            EXPECT_NEAR(sa->weight(), 1 - b, 1e-5f);
            EXPECT_TRUE(sa->enabled());
        }
    }
    EXPECT_FALSE(rig.anim->IsPlaying("a"));  // faded out, then stopped
    EXPECT_TRUE(rig.anim->IsPlaying("b"));
    EXPECT_GT(aTime, 0.0f);

    // Play on a clip that is already playing keeps its time instead of restarting it.
    const float bTime = rig.anim->GetState("b")->time();
    driver->clip.clear();
    rig.anim->Play("b");
    Frames(1);
    EXPECT_NEAR(rig.anim->GetState("b")->time(), bTime + 0.125f, 1e-5f);
}

TEST_F(AnimTest, HigherLayersOverrideByTheirWeight) {
    Rig rig = MakeRig(world());
    rig.anim->AddClip(SlideClip("base", "body", 2, 2));
    rig.anim->AddClip(SlideClip("over", "body", 6, 6));
    rig.anim->GetState("over")->SetLayer(1);
    rig.anim->Play("base");
    rig.anim->Play("over");  // another layer: base keeps playing
    Frames(1);
    EXPECT_TRUE(rig.anim->IsPlaying("base"));
    EXPECT_FLOAT_EQ(rig.body->localPosition().x, 6.0f);
    rig.anim->GetState("over")->SetWeight(0.25f);
    Frames(1);
    EXPECT_NEAR(rig.body->localPosition().x, 0.25f * 6 + 0.75f * 2, 1e-5f);

    // Weight nobody takes goes to the rest pose, not to whatever the last frame left.
    rig.anim->Stop();
    rig.tail->SetLocalPosition(Vector3(-4, 0, 0));
    rig.anim->AddClip(SlideClip("wag", "body/tail", 8, 8));
    rig.anim->Blend("wag", 0.5f, 0);
    Frames(3);
    EXPECT_NEAR(rig.tail->localPosition().x, 0.5f * 8 + 0.5f * -4, 1e-5f);
    EXPECT_NEAR(rig.body->localPosition().x, 0.25f * 6 + 0.75f * 2, 1e-5f);  // no clip drives it now
}

TEST_F(AnimTest, MixingTransformLimitsAClipToItsSubtree) {
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    auto nod = std::make_shared<AnimationClip>("nod", 1.0f);
    for (const char* path : {"body", "body/neck", "body/neck/head", "body/tail"})
        nod->SetRotationCurve(path, RotationCurve({{0, turn}, {1, turn}}));
    auto hop = SlideClip("hop", "body", 3, 3);

    struct Case {
        bool recursive;
        bool neck, head;
    };
    for (Case c : {Case{true, true, true}, Case{false, true, false}}) {
        Reset(0.125f);
        Rig rig = MakeRig(world());
        rig.anim->AddClip(hop);
        rig.anim->AddClip(nod);
        AnimationState* s = rig.anim->GetState("nod");
        s->SetLayer(5);
        s->AddMixingTransform(*rig.neck, c.recursive);
        rig.anim->Play("hop");
        rig.anim->Play("nod");
        Frames(2);
        EXPECT_EQ(rig.neck->localRotation() == turn, c.neck);
        EXPECT_EQ(rig.head->localRotation() == turn, c.head);
        EXPECT_EQ(rig.body->localRotation(), Quaternion::identity());
        EXPECT_EQ(rig.tail->localRotation(), Quaternion::identity());
        EXPECT_FLOAT_EQ(rig.body->localPosition().x, 3.0f);  // the lower layer still moves the body
    }
}

TEST_F(AnimTest, UnknownClipsAndMissingPathsAreReportedNotFatal) {
    std::vector<std::string> lines;
    Log::SetQuiet(true);
    Log::SetSink([&](Log::Level, std::string_view line) { lines.emplace_back(line); });
    Rig rig = MakeRig(world());
    auto clip = SlideClip("walk", "body", 0, 1);
    clip->SetPositionCurve("body/wing", VectorCurve({{0, Vector3(5, 0, 0)}}));
    rig.anim->AddClip(clip);
    EXPECT_FALSE(rig.anim->Play("fly"));
    rig.anim->Play("walk");
    Frames(5);
    EXPECT_NEAR(rig.body->localPosition().x, 0.5f, 1e-5f);
    Log::SetSink({});
    Log::SetQuiet(false);
    const auto mentions = [&](const char* what) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_EQ(mentions("\"fly\""), 1);
    EXPECT_EQ(mentions("body/wing"), 1);  // once, not once a frame
}

TEST_F(AnimTest, PlayAutomaticallyStartsTheDefaultClipUnlessToldOtherwise) {
    Rig a = MakeRig(world());
    a.anim->SetClip(SlideClip("idle", "body", 0, 1));
    Rig b = MakeRig(world());
    b.anim->SetClip(SlideClip("idle", "body", 0, 1));
    b.anim->Stop();  // the game stopped it before its first frame
    Frames(3);
    EXPECT_TRUE(a.anim->IsPlaying("idle"));
    EXPECT_FALSE(b.anim->isPlaying());
}

// Records clip events by name.
class EventLog : public Component {
  public:
    std::vector<std::string> seen;
    void Awake() override {
        for (const char* name : {"A", "B", "Start", "End"})
            OnMessage(name, [this, name] { seen.push_back(name); });
    }
};

TEST_F(AnimTest, ClipEventsFireOncePerPass) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        WrapMode mode;
        float speed, frameTime;
        int frames;  // after the start frame
        Names expected;
    };
    const Case cases[] = {
        {"loop, 2 passes", WrapMode::Loop, 1, 0.125f, 16, {"A", "B", "A", "B"}},
        {"speed 8, a pass a frame", WrapMode::Loop, 8, 0.125f, 2, {"A", "B", "A", "B"}},
        {"speed 8, two passes in one frame", WrapMode::Loop, 8, 0.25f, 1, {"A", "B", "A", "B"}},
        // The longest frame (a third of a second) at speed 8 covers 2.67 passes.
        {"speed 8, the longest frame", WrapMode::Loop, 8, 1.0f / 3, 1, {"A", "B", "A", "B", "A"}},
        {"ping-pong, there and back", WrapMode::PingPong, 1, 0.125f, 16, {"A", "B", "B", "A"}},
        {"ping-pong at speed 8", WrapMode::PingPong, 8, 0.25f, 1, {"A", "B", "B", "A"}},
        {"once, long after the end", WrapMode::Once, 8, 0.125f, 6, {"A", "B"}},
        {"clamp forever", WrapMode::ClampForever, 1, 0.125f, 20, {"A", "B"}},
    };
    for (const Case& c : cases) {
        Reset(c.frameTime);
        Rig rig = MakeRig(world());
        auto* log = rig.root->AddComponent<EventLog>();
        auto clip = SlideClip("flap", "body", 0, 1);
        clip->AddEvent(0.75f, "B");
        clip->AddEvent(0.25f, "A");
        rig.anim->AddClip(clip);
        rig.anim->GetState("flap")->SetWrapMode(c.mode);
        rig.anim->GetState("flap")->SetSpeed(c.speed);
        rig.anim->Play("flap");
        Frames(1 + c.frames);
        EXPECT_EQ(log->seen, c.expected) << c.what;
    }
}

TEST_F(AnimTest, EventsAtTheEndsOfALoopFireOncePerPassAndAtStart) {
    Rig rig = MakeRig(world());
    auto* log = rig.root->AddComponent<EventLog>();
    auto clip = SlideClip("beat", "body", 0, 1);
    clip->AddEvent(0.0f, "Start");
    clip->AddEvent(1.0f, "End");
    clip->SetWrapMode(WrapMode::Loop);
    rig.anim->AddClip(clip);
    rig.anim->Play("beat");
    Frames(1 + 16);  // two full passes, landing exactly on the end of the second
    EXPECT_EQ(log->seen, (std::vector<std::string>{"Start", "End", "Start", "End", "Start"}));
}

TEST(AnimationEventsTest, CollectEventsBackwardsAndAcrossTurningPoints) {
    AnimationClip clip("c", 1.0f);
    clip.AddEvent(1.0f, "end");
    clip.AddEvent(0.5f, "mid");
    std::vector<DueEvent> due;
    // Ping-pong over 0.9 → 2.6: end once at the turn (1), mid going back (1.5), mid again (2.5).
    AnimationState::CollectEvents(clip, WrapMode::PingPong, 0.9, 2.6, false, due);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_DOUBLE_EQ(due[0].when, 1.0);
    EXPECT_DOUBLE_EQ(due[1].when, 1.5);
    EXPECT_DOUBLE_EQ(due[2].when, 2.5);
    // A loop played backwards from 1.2 to -0.7 meets mid at 0.5 and end at 0 (= 1 of the pass before),
    // then mid again at -0.5, in that order.
    due.clear();
    AnimationState::CollectEvents(clip, WrapMode::Loop, 1.2, -0.7, false, due);
    ASSERT_EQ(due.size(), 4u);
    EXPECT_DOUBLE_EQ(due[0].when, 1.0);
    EXPECT_DOUBLE_EQ(due[1].when, 0.5);
    EXPECT_DOUBLE_EQ(due[2].when, 0.0);
    EXPECT_DOUBLE_EQ(due[3].when, -0.5);
}

}  // namespace
