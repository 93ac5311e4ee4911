// Remote creatures: the registry, smoothing, silence removal, kind changes, jumps, wing pictures
// and shapes, and the remote butterfly's animations, gestures and flames.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/image/Base64.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/net/EventPayload.h"
#include "game/player/PlayerSnapshot.h"
#include "game/remote/BaddyButterflyScript.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using eng::net::Hashtable;
using game::BaddyButterflyScript;
using game::BaddyScript;
using game::GameScript;
using game::MUSScript;

// A remote pupa as plain as it gets: it reads who it is and where, and keeps its rotation.
class TestPupaScript : public BaddyScript {
  public:
    // Position and target start at the same point, so Interpolate has no distance to cover until a
    // broadcast moves the target. The place comes from "pos" in the data, which lets the
    // kind-change test see which position a remade creature is handed.
    void InitBaddy(const Hashtable& nData, bool) override {
        pID = game::payload::Int32(nData, "id");
        pName = game::payload::Text(nData, "name");
        pType = "pupa";
        pPos = pTarPos = game::payload::Vector(nData, "pos");
        pTrans->SetPosition(pPos);
    }
    void Move() override { Interpolate(false); }
};

// Gives a wing picture in the form the "img" and "state" entries carry it: one flat colour, packed
// as PNG and then written as base64 text.
std::string PictureText(int width, int height, const eng::Color& colour) {
    eng::Texture2D picture(width, height);
    for (auto& p : picture.pixels32())
        p = eng::Color32(colour);
    return eng::Base64::Encode(picture.EncodeToPNG());
}

class BaddyScriptTest : public PlayersTest {
  protected:
    // The prefab has to be registered before Load asks for it by the same path, and the pupa slot
    // has to be filled before a broadcast of kind "pupa" needs it.
    void SetUp() override {
        PlayersTest::SetUp();
        eng::Resources::RegisterPrefab("Prefabs/BaddyPupaPrefab", [](eng::World& w) {
            eng::GameObject* pupa = w.CreateObject("BaddyPupa");
            pupa->AddComponent<TestPupaScript>();
            return pupa;
        });
        GameScript::gBaddyPupaPrefab = eng::Resources::Load<eng::Prefab>("Prefabs/BaddyPupaPrefab");
        MakeLocalButterfly();
    }
    // Gives null for a creature of another kind as well as for a null pointer, so callers assert
    // the result before using it.
    static BaddyButterflyScript* Butterfly(BaddyScript* baddy) {
        return dynamic_cast<BaddyButterflyScript*>(baddy);
    }
    // Counts by object name across the whole world, not per creature, so tests compare the count
    // before and after an event.
    static std::size_t FireworksCount() {
        std::size_t n = 0;
        for (const auto& o : eng::World::Get().objects())
            n += o->name() == "Fireworks" ? 1 : 0;
        return n;
    }
};

// Each frame covers 3 * dt of the remaining distance. With 0.1 s frames and a target of 10, x goes
// 0 + 10 * 0.3 = 3, then 3 + 7 * 0.3 = 5.1.
TEST_F(BaddyScriptTest, SmoothsAThirdOfTheWayPerTenthOfASecondAndSnapsAtLongFrames) {
    BaddyScript* bob = Arrive(kBob, "Bob", {0, 0, 0});
    Dispatch(MUSScript::WHERE, kBob, Where("Bob", {10, 0, 0}));
    Frames(1);
    EXPECT_NEAR(bob->pPos.x, 3, 1e-4);
    Frames(1);
    EXPECT_NEAR(bob->pPos.x, 5.1f, 1e-4);
    // At a third of a second per frame the share is 3 * 1/3 = 1, so a single frame lands exactly
    // on the new target, whatever the distance.
    eng::Time::SetFixedFrameTime(1.0f / 3);
    Dispatch(MUSScript::WHERE, kBob, Where("Bob", {-4, 2, 0}));
    Frames(1);
    EXPECT_EQ(bob->pPos, eng::Vector3(-4, 2, 0));
}

TEST_F(BaddyScriptTest, SilenceRemovesTheCreatureOnTheFirstFrameBelowMinusFive) {
    Arrive(kBob, "Bob");
    Dispatch(MUSScript::WHERE, kBob, Where("Bob", {}));
    // Reset to a third of a second by the update, then 0.1 s per frame: -4.97 after 53 frames.
    Frames(53);
    ASSERT_NE(BaddyScript::FindBaddy(kBob), nullptr);
    // The 54th frame takes the timer to about -5.07, the first value below the limit.
    Frames(1);
    EXPECT_EQ(BaddyScript::FindBaddy(kBob), nullptr);
    // The registry has already dropped Bob; the check that his object has left the world too is
    // made one frame later.
    Frames(1);
    EXPECT_TRUE(world().FindObjectsOfType<BaddyButterflyScript>().empty());
    // A later broadcast brings the player back, announced again.
    Arrive(kBob, "Bob");
    EXPECT_EQ(Message(0), "Bob has joined ");
    EXPECT_EQ(Message(1), "Bob has joined ");
}

// The smallest pTime counts as the oldest. The result is null both for an empty registry and when
// no creature has an age.
TEST_F(BaddyScriptTest, OldestCreature) {
    EXPECT_EQ(BaddyScript::GetOldestBaddy(), nullptr);
    BaddyScript* bob = Arrive(kBob, "Bob");
    BaddyScript* cara = Arrive(kCara, "Cara");
    BaddyScript* dan = Arrive(4, "Dan");
    EXPECT_EQ(BaddyScript::GetOldestBaddy(), nullptr) << "nobody has sent an age yet";
    // Bob still has no age here, so he is passed over although he is first in the registry.
    cara->pTime = 100;
    dan->pTime = 100;
    EXPECT_EQ(BaddyScript::GetOldestBaddy(), cara) << "ties go to the earlier one";
    bob->pTime = 101;
    EXPECT_EQ(BaddyScript::GetOldestBaddy(), cara);
    dan->pTime = 99;
    EXPECT_EQ(BaddyScript::GetOldestBaddy(), dan);
    // The number is the creature's place in order of arrival, counted from 0: Bob 0, Cara 1, Dan
    // 2. Removing Cara moves Dan down to 1, and an id that is no longer registered gives -1.
    EXPECT_EQ(BaddyScript::GetBadNumber(4), 2);
    BaddyScript::RemoveMe(cara);
    EXPECT_EQ(BaddyScript::GetBadNumber(4), 1);
    EXPECT_EQ(BaddyScript::GetBadNumber(kCara), -1);
}

TEST_F(BaddyScriptTest, AKindChangeRemakesTheCreatureWhereItIsWithoutAnotherWelcome) {
    BaddyScript* bob = Arrive(kBob, "Bob", {0, 0, 0});
    Hashtable state = Where("Bob", {10, 0, 0});
    state.Set("age", "77");
    Dispatch(MUSScript::WHERE, kBob, state);
    Frames(1);
    // Copied before the kind changes, because bob must not be used once he has been replaced.
    // After one frame towards 10 this is x = 3, well away from the 20 sent next, so the two cannot
    // be confused.
    const eng::Vector3 reached = bob->pPos;
    Hashtable pupa = Where("Bob", {20, 0, 0});
    // Bob arrived without a kind, yet "pupa" still remakes him: a creature with no kind given
    // counts as the butterfly it was made as.
    pupa.Set("type", "pupa");
    Dispatch(MUSScript::WHERE, kBob, pupa);
    BaddyScript* again = BaddyScript::FindBaddy(kBob);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, bob);
    EXPECT_NE(dynamic_cast<TestPupaScript*>(again), nullptr);
    EXPECT_EQ(again->pName, "Bob");
    EXPECT_EQ(again->transform().position(), reached) << "made at the butterfly's smoothed position";
    // The new creature takes the old one's place under the same id; a second entry would make this
    // 2.
    EXPECT_EQ(BaddyScript::gBaddies.size(), 1u);
    EXPECT_EQ(MessageCount(), 1) << "only the first arrival is announced";
    Frames(1);
    EXPECT_TRUE(world().FindObjectsOfType<BaddyButterflyScript>().empty());
}

// A newcomer's first broadcasts often carry no kind: the butterfly it was made as is kept when
// "butterfly" arrives, and only a real change of kind remakes it.
TEST_F(BaddyScriptTest, TheFirstKindGivenIsTakenWithoutARemake) {
    BaddyScript* bob = Arrive(kBob, "Bob", {0, 0, 0});
    ASSERT_EQ(bob->pType, "");
    // Taken before the broadcast, so that fireworks set off by an unwanted remake would show as a
    // difference.
    const std::size_t fireworks = FireworksCount();
    Hashtable butterfly = Where("Bob", {5, 0, 0});
    butterfly.Set("type", "butterfly");
    Dispatch(MUSScript::WHERE, kBob, butterfly);
    EXPECT_EQ(BaddyScript::FindBaddy(kBob), bob);
    EXPECT_EQ(bob->pType, "butterfly");
    // The frame lets a replaced butterfly leave the world and a new one settle before both counts
    // are taken.
    Frames(1);
    EXPECT_EQ(FireworksCount(), fireworks);
    EXPECT_EQ(world().FindObjectsOfType<BaddyButterflyScript>().size(), 1u);

    Hashtable pupa = Where("Bob", {6, 0, 0});
    pupa.Set("type", "pupa");
    Dispatch(MUSScript::WHERE, kBob, pupa);
    EXPECT_NE(dynamic_cast<TestPupaScript*>(BaddyScript::FindBaddy(kBob)), nullptr);
}

// A jump has to move the smoothed position as well as the transform, or the next frames would
// glide in from the old place.
TEST_F(BaddyScriptTest, ATeleportJumpsAndTheNextBroadcastDoesNotSlideBack) {
    BaddyScript* bob = Arrive(kBob, "Bob", {0, 0, 0});
    Frames(2);
    Hashtable tele;
    const eng::Quaternion turned = eng::Quaternion::Euler(0, 90, 0);
    MUSScript::VecToHash(tele, {500, 0, 0}, "p");
    MUSScript::QuatToHash(tele, turned, "r");
    Dispatch(MUSScript::TELE, kBob, tele);
    // Checked before another frame runs: the jump is written to the transform while the event is
    // handled.
    EXPECT_EQ(bob->transform().position(), eng::Vector3(500, 0, 0));
    Hashtable where = Where("Bob", {501, 0, 0});
    where.Set("rotx", MUSScript::FloatToString(turned.x));
    where.Set("roty", MUSScript::FloatToString(turned.y));
    where.Set("rotz", MUSScript::FloatToString(turned.z));
    where.Set("rotw", MUSScript::FloatToString(turned.w));
    Dispatch(MUSScript::WHERE, kBob, where);
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        // Had smoothing still started from 0, the first frame would give 501 * 0.3 = 150.3.
        // Starting from 500 it gives 500.3 and creeps up towards 501.
        EXPECT_GE(bob->pPos.x, 500) << "frame " << i;
    }
    // The broadcast repeats the rotation of the jump, so smoothing has nothing to turn back.
    EXPECT_LT(eng::Quaternion::Angle(bob->transform().rotation(), turned), 1);
}

TEST_F(BaddyScriptTest, WingPicturesThatCannotBeShownChangeNothing) {
    BaddyScript* bob = Arrive(kBob, "Bob");
    // The hash is taken from the picture's content, so it would also reveal a change made inside
    // the same texture object.
    const std::string before = game::PlayerSnapshot::WingHash(*bob->pTexture);
    // Proper base64 that decodes to seven bytes, so it passes the text check and has to be turned
    // down by the image step.
    const std::string junk = eng::Base64::Encode(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    } cases[] = {
        {"not base64", "@@not base64@@", "is not base64"},
        {"not an image", junk, "not a usable image"},
        {"above the size limit", PictureText(2049, 1, eng::Color::red()), "not a usable image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases expect the same message, so without clearing the log the last one could pass
        // on the line left by the case before it.
        log_.clear();
        Hashtable state;
        state.Set("state", c.text);
        Dispatch(MUSScript::STATECHANGE, kBob, state);
        EXPECT_EQ(game::PlayerSnapshot::WingHash(*bob->pTexture), before);
        EXPECT_EQ(bob->pTexture->width(), 256);
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_EQ(FireworksCount(), 0u);
    }
}

TEST_F(BaddyScriptTest, AGoodWingPictureReachesBodyAndWingsOfThisButterflyOnly) {
    Hashtable info = Where("Bob", {});
    info.Set("type", "butterfly");
    // The picture comes with the very broadcast that creates Bob, so creation has to apply it too;
    // that sets off the first fireworks.
    info.Set("img", PictureText(8, 4, eng::Color::blue()));
    Dispatch(MUSScript::WHERE, kBob, info);
    BaddyButterflyScript* bob = Butterfly(BaddyScript::FindBaddy(kBob));
    BaddyButterflyScript* cara = Butterfly(Arrive(kCara, "Cara"));
    ASSERT_TRUE(bob && cara);
    EXPECT_EQ(bob->pTexture->width(), 8);
    EXPECT_EQ(FireworksCount(), 1u);
    // Set away from zero so that the reset made by the new picture can be seen.
    bob->pUpvoteTimer = 20;
    Hashtable state;
    state.Set("state", PictureText(16, 16, eng::Color::green()));
    Dispatch(MUSScript::STATECHANGE, kBob, state);
    EXPECT_EQ(bob->pTexture->width(), 16);
    EXPECT_FLOAT_EQ(bob->pUpvoteTimer, 0) << "a new picture can be upvoted at once";
    EXPECT_EQ(FireworksCount(), 2u);
    ASSERT_NE(bob->pBodyRenderer, nullptr);
    EXPECT_EQ(bob->pBodyRenderer->material()->mainTexture(), bob->pTexture);
    // Counted so that the loop cannot pass by finding no wings at all.
    int wings = 0;
    for (eng::Transform* child : bob->transform().children()) {
        auto* renderer = child->gameObject().GetComponent<eng::MeshRenderer>();
        // Children without a mesh renderer, and those not named as wings, are left out of the
        // count.
        if (!renderer || child->gameObject().name().find("wing") == std::string::npos) continue;
        ++wings;
        EXPECT_EQ(renderer->material()->mainTexture(), bob->pTexture);
    }
    EXPECT_EQ(wings, 4);
    // The other butterfly's wings still show its own picture.
    for (eng::Transform* child : cara->transform().children()) {
        if (auto* renderer = child->gameObject().GetComponent<eng::MeshRenderer>()) {
            // Compares texture objects: if the two butterflies shared a material, Bob's new
            // picture would turn up here.
            EXPECT_NE(renderer->material()->mainTexture(), bob->pTexture);
        }
    }
}

TEST_F(BaddyScriptTest, WingShapesApplyOncePerChange) {
    // Fills five shapes of four meshes each, every one a separate object, so that comparing
    // pointers tells exactly which shape and part was applied. This has to be done before the
    // first broadcast that names a shape.
    auto* core = world().CreateObject("Core")->AddComponent<GameScript>();
    for (int shape = 0; shape < 5; ++shape)
        for (int part = 0; part < 4; ++part)
            core->pW[static_cast<std::size_t>(shape)].push_back(std::make_shared<eng::Mesh>());
    auto leftWingMesh = [](BaddyScript* b) {
        return b->transform().Find("leftwing")->gameObject().GetComponent<eng::MeshFilter>()->sharedMesh();
    };
    Hashtable first = Where("Bob", {});
    first.Set("w", "3");
    Dispatch(MUSScript::WHERE, kBob, first);
    BaddyScript* bob = BaddyScript::FindBaddy(kBob);
    ASSERT_NE(bob, nullptr);
    // Shapes are counted from 1 in broadcasts and from 0 in pW, so "3" picks pW[2]; part 0 is the
    // left wing.
    EXPECT_EQ(leftWingMesh(bob), core->pW[2][0]);
    // The same shape again is not re-applied (a mesh set meanwhile stays).
    auto marker = std::make_shared<eng::Mesh>();
    // The marker belongs to no shape, so it would be overwritten if the unchanged "3" were applied
    // again.
    bob->transform().Find("leftwing")->gameObject().GetComponent<eng::MeshFilter>()->SetSharedMesh(marker);
    Dispatch(MUSScript::WHERE, kBob, first);
    EXPECT_EQ(leftWingMesh(bob), marker);
    Hashtable fourth = Where("Bob", {});
    fourth.Set("w", "4");
    Dispatch(MUSScript::WHERE, kBob, fourth);
    EXPECT_EQ(leftWingMesh(bob), core->pW[3][0]);
    EXPECT_EQ(bob->pWing, 4);
}

TEST_F(BaddyScriptTest, AnimationNamesDriveWingsAndBody) {
    BaddyButterflyScript* bob = Butterfly(Arrive(kBob, "Bob"));
    ASSERT_TRUE(bob && bob->pBodyAnim);
    // Wings and body have separate Animation components: the wings' sits on the butterfly itself,
    // the body's is pBodyAnim, with clip names that start with "b".
    auto* wings = bob->gameObject().GetComponent<eng::Animation>();
    Hashtable walk = Where("Bob", {});
    walk.Set("anim", "walk");
    Dispatch(MUSScript::WHERE, kBob, walk);
    Frames(1);
    EXPECT_FLOAT_EQ(wings->GetState("walk")->speed(), 2);
    EXPECT_EQ(wings->GetState("walk")->wrapMode(), eng::WrapMode::PingPong);
    EXPECT_TRUE(wings->IsPlaying("walk"));
    // One broadcast name sets both parts, each with its own speed and wrap mode: the wings beat
    // back and forth at 2 while the body loops at 0.1.
    EXPECT_FLOAT_EQ(bob->pBodyAnim->GetState("bwalk")->speed(), 0.1f);
    EXPECT_EQ(bob->pBodyAnim->GetState("bwalk")->wrapMode(), eng::WrapMode::Loop);
    EXPECT_TRUE(bob->pBodyAnim->IsPlaying("bwalk"));
    Hashtable paint = Where("Bob", {});
    paint.Set("anim", "paint");
    Dispatch(MUSScript::WHERE, kBob, paint);
    Frames(1);
    EXPECT_EQ(wings->GetState("paint")->wrapMode(), eng::WrapMode::ClampForever);
    // While the wings play "paint", the body goes over to its idle clip.
    EXPECT_TRUE(bob->pBodyAnim->IsPlaying("bidle"));
    // An unknown name leaves everything as it is.
    Hashtable odd = Where("Bob", {});
    odd.Set("anim", "moonwalk");
    Dispatch(MUSScript::WHERE, kBob, odd);
    Frames(1);
    EXPECT_TRUE(wings->IsPlaying("paint"));
}

TEST_F(BaddyScriptTest, AGestureRunsForthAndBackOnceThenStops) {
    BaddyButterflyScript* bob = Butterfly(Arrive(kBob, "Bob"));
    ASSERT_TRUE(bob && bob->pBodyAnim);
    // The frame counts below rest on this length: forth and back takes 2 * 0.5 = 1 s, or ten
    // frames of 0.1 s.
    ASSERT_FLOAT_EQ(bob->pBodyAnim->GetState("bwriggle")->length(), 0.5f);
    bob->Love("bwriggle");
    EXPECT_EQ(bob->pBodyAnim->GetState("bwriggle")->wrapMode(), eng::WrapMode::PingPong);
    // 0.9 s is still inside the gesture; three more frames make 1.2 s, past its end.
    Frames(9);
    EXPECT_TRUE(bob->pBodyAnim->IsPlaying("bwriggle"));
    Frames(3);
    EXPECT_FALSE(bob->pBodyAnim->isPlaying());
}

// Each gesture stops the whole body at its own end, wherever that falls among the others' ends: a
// short one played during a long one stops the body first, and the long one's end still stops the
// body after it was played anew (an idle remote plays one every frame).
TEST_F(BaddyScriptTest, EveryGestureStopsTheBodyAtItsOwnEnd) {
    BaddyButterflyScript* bob = Butterfly(Arrive(kBob, "Bob"));
    ASSERT_TRUE(bob && bob->pBodyAnim);
    const eng::Animation& body = *bob->pBodyAnim;
    ASSERT_FLOAT_EQ(body.GetState("bidle")->length(), 1);
    bob->AnimPlay("bidle", 1);  // ends in 2 s (frames are 0.1 s)
    Frames(5);
    bob->Love("bwriggle");  // ends in 1 s, at 1.5 s
    // The clock reads 1.4 s here and 1.6 s after the next two frames, on either side of the
    // wriggle's end at 1.5 s.
    Frames(9);
    EXPECT_TRUE(body.IsPlaying("bwriggle"));
    Frames(2);
    EXPECT_FALSE(body.isPlaying());
    bob->AnimPlay("bidle", 1);  // at 1.6 s: ends at 3.6 s
    // At 1.9 s the new idle is still running; at 2.1 s the stop left by the very first play has
    // ended it, long before its own end at 3.6 s.
    Frames(3);
    EXPECT_TRUE(body.IsPlaying("bidle"));
    Frames(2);  // past 2 s: the first one's end
    EXPECT_FALSE(body.isPlaying());
    Dispatch(MUSScript::WHERE, kBob, Where("Bob", {}));  // Bob is still there
    bob->AnimPlay("bidle", 1);                           // at 2.1 s: ends at 4.1 s
    // 2.1 + 1.4 = 3.5 s, just before the stop left by the play at 1.6 s; two more frames pass it.
    Frames(14);
    EXPECT_TRUE(body.IsPlaying("bidle"));
    Frames(2);  // past 3.6 s
    EXPECT_FALSE(body.isPlaying());
    bob->AnimPlay("bidle", 1);  // at 3.7 s: ends at 5.7 s
    // 3.7 + 0.5 = 4.2 s, past the stop due at 4.1 s.
    Frames(5);                  // past the end of the one played at 2.1 s
    EXPECT_FALSE(body.isPlaying());
}

TEST_F(BaddyScriptTest, FlamesStartOnceWhileBurningAndStopWhenItEnds) {
    BaddyButterflyScript* bob = Butterfly(Arrive(kBob, "Bob"));
    ASSERT_TRUE(bob && bob->pBurnParticles);
    EXPECT_FALSE(bob->pBurnParticles->isPlaying());
    Hashtable burning = Where("Bob", {});
    // The key "b" being present marks the creature as burning; a later broadcast without it puts
    // the flames out.
    burning.Set("b", "");
    Dispatch(MUSScript::WHERE, kBob, burning);
    Frames(1);
    ASSERT_TRUE(bob->pBurnParticles->isPlaying());
    // Moves the flames half a second on, so that a restart by the repeated broadcast would throw
    // their time back below the value kept here.
    bob->pBurnParticles->Simulate(0.5f);
    const float time = bob->pBurnParticles->time();
    Dispatch(MUSScript::WHERE, kBob, burning);
    Frames(1);
    EXPECT_GE(bob->pBurnParticles->time(), time) << "not restarted";
    Dispatch(MUSScript::WHERE, kBob, Where("Bob", {}));
    Frames(1);
    EXPECT_FALSE(bob->pBurnParticles->isPlaying());
}

}  // namespace
