// The event dispatcher: who gets a creature, which messages each event shows, and how a payload of
// the wrong form stops its handling without undoing what was done.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/image/Base64.h"
#include "engine/net/Protocol.h"
#include "engine/render/Texture2D.h"
#include "game/player/PlayerSnapshot.h"
#include "game/remote/BaddyButterflyScript.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using eng::net::Hashtable;
using game::BaddyScript;
using game::GameScript;
using game::GoodyScript;
using game::MUSScript;

// A local butterfly that remembers who it made a caterpillar with.
class LoverScript : public game::PlainButterflyScript {
  public:
    std::vector<std::int32_t> partners;
    // Records the id and doesn't call the base method, so the test sees exactly which calls the
    // dispatcher made and in what order.
    void MakeLove(std::int32_t nID) override { partners.push_back(nID); }
};

class MUSEventsTest : public PlayersTest {
  protected:
    LoverScript* MakeLover() {
        eng::GameObject* goody = world().CreateObject("Goody");
        return goody->AddComponent<LoverScript>();
    }
    // The presence of "bb" turns a wriggle into a caterpillar; its value is left empty. The id
    // goes in as an integer, the same form the votes use below.
    static Hashtable Love(std::int32_t id, bool baby) {
        Hashtable data;
        data.Set("id", id);
        if (baby) data.Set("bb", "");
        return data;
    }
    // A null creature, one that isn't a butterfly and one without a body animation all give false,
    // because dynamic_cast passes null through and the conditions stop at the first failure.
    static bool Gesturing(BaddyScript* baddy, const char* clip) {
        auto* butterfly = dynamic_cast<game::BaddyButterflyScript*>(baddy);
        return butterfly && butterfly->pBodyAnim && butterfly->pBodyAnim->IsPlaying(clip);
    }
};

TEST_F(MUSEventsTest, FirstWhereMakesANamedButterflyAndAnnouncesIt) {
    MakeLocalButterfly();
    BaddyScript* bob = Arrive(kBob, "Bob", {5, 6, 7});
    ASSERT_NE(bob, nullptr);
    EXPECT_NE(dynamic_cast<game::BaddyButterflyScript*>(bob), nullptr) << "no \"type\" means a butterfly";
    EXPECT_EQ(bob->pID, kBob);
    EXPECT_EQ(bob->pName, "Bob");
    // The first broadcast puts the creature straight at its position. For the second one the test
    // looks at pTarPos instead, the target that a known creature is given.
    EXPECT_EQ(bob->transform().position(), eng::Vector3(5, 6, 7));
    EXPECT_EQ(Message(0), "Bob has joined ");
    // The second broadcast updates the same creature.
    Arrive(kBob, "Bob", {8, 6, 7});
    EXPECT_EQ(BaddyScript::gBaddies.size(), 1u);
    EXPECT_EQ(bob->pTarPos, eng::Vector3(8, 6, 7));
    EXPECT_EQ(MessageCount(), 1);
}

TEST_F(MUSEventsTest, WhereMakesNoCreatureInTheTitleSceneOrWithoutASender) {
    // Sender 0 stands for no player. This runs before the title scene is entered, so the missing
    // sender is the only reason for the refusal.
    Dispatch(MUSScript::WHERE, 0, Where("Nobody", {}));
    EXPECT_TRUE(BaddyScript::gBaddies.empty());
    EXPECT_TRUE(Logged("without a sender"));
    EnterScene(GameScript::kTitleScene);
    EXPECT_EQ(Arrive(kBob, "Bob"), nullptr);
    EXPECT_TRUE(BaddyScript::gBaddies.empty());
}

// Three things decide the outcome: whether the event is aimed at the local player, at a creature
// that is here or at an unseen one; whether "bb" is set; and the local player's own modus. The
// sender's gesture plays in every case, even when no message appears.
TEST_F(MUSEventsTest, LoveVariants) {
    struct Case {
        const char* what;
        std::string modus;
        std::int32_t to;
        bool baby;
        std::string message;  // "" for none
        eng::Color colour;
        const char* gesture;
        bool madeLove;
    };
    const eng::Color red(1, 0, 0, 1), pink(1, 0.733f, 0.733f, 1);
    const Case cases[] = {
        {"caterpillar with me", "butterfly", kMe, true, "You have made a catepillar with Bob", red, "begg",
         true},
        {"caterpillar with me while I am a caterpillar", "caterpillar", kMe, true, "", red, "begg", false},
        {"caterpillar with Cara", "butterfly", kCara, true, "Bob makes a caterpillar with Cara", pink, "begg",
         false},
        {"caterpillar with someone unseen", "butterfly", 9, true, "", red, "begg", false},
        {"wriggle at me", "butterfly", kMe, false, "Bob gives you a cheeky wriggle", red, "bwriggle", false},
        {"wriggle at Cara", "butterfly", kCara, false, "Bob gives Caraa cheeky wriggle", pink, "bwriggle",
         false},
        {"wriggle at someone unseen", "butterfly", 9, false, "", red, "bwriggle", false},
    };
    LoverScript* me = MakeLover();
    // Cara must be here before the cases run, since messages about her need her creature's name.
    // Number 9 never arrives and so stays the unseen target.
    Arrive(kCara, "Cara");
    // Incremented before each use, so the seven cases use senders 11 to 17 and none of them
    // collides with the unseen number 9.
    std::int32_t sender = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh sender each time, so no gesture or timer carries over.
        BaddyScript* bob = Arrive(++sender, "Bob");
        GameScript::gModus = c.modus;
        me->partners.clear();
        // The "-" is a marker for "no new message". It has to follow Arrive, whose own "has
        // joined" message would otherwise be the newest one.
        GoodyScript::Feedback("-", eng::Color());
        Dispatch(MUSScript::LOVE, sender, Love(c.to, c.baby));
        if (c.message.empty()) {
            EXPECT_EQ(Message(0), "-");
        } else {
            EXPECT_EQ(Message(0), c.message);
            EXPECT_EQ(MessageColour(0), c.colour);
        }
        EXPECT_TRUE(Gesturing(bob, c.gesture));
        // Comparing the whole list also catches a second call for the same event, not just a
        // missing one.
        EXPECT_EQ(me->partners, c.madeLove ? std::vector<std::int32_t>{sender} : std::vector<std::int32_t>{});
        // Only a wriggle aimed at the local player opens the 30 window. A caterpillar with me
        // leaves it at 0, as does a wriggle at Cara.
        EXPECT_FLOAT_EQ(bob->pHotForYou, !c.baby && c.to == kMe ? 30.0f : 0.0f);
    }
}

TEST_F(MUSEventsTest, ASecondWriggleResetsTheWindowAndStrangersAreIgnored) {
    MakeLocalButterfly();
    BaddyScript* bob = Arrive(kBob, "Bob");
    Dispatch(MUSScript::LOVE, kBob, Love(kMe, false));
    Frames(50);
    // Fifty frames take the window from 30 to 25, which is 0.1 a frame. The tolerance allows for
    // the rounding that builds up over repeated float subtraction.
    EXPECT_NEAR(bob->pHotForYou, 25, 1e-3);
    Dispatch(MUSScript::LOVE, kBob, Love(kMe, false));
    // The second wriggle sets the window back to 30 and doesn't add to the 25 that was left.
    EXPECT_FLOAT_EQ(bob->pHotForYou, 30);
    // Events that need a sender creature change nothing without one.
    const int before = MessageCount();
    for (std::uint8_t code : {MUSScript::LOVE, MUSScript::UPVOTE})
        Dispatch(code, kCara, Love(kMe, false));
    // The payload is complete, with both position and rotation, so the missing creature is what
    // makes the event ineffective and not a wrong form.
    Hashtable tele;
    MUSScript::VecToHash(tele, {1, 2, 3}, "p");
    MUSScript::QuatToHash(tele, eng::Quaternion::identity(), "r");
    Dispatch(MUSScript::TELE, kCara, tele);
    Hashtable me;
    me.Set("id", "3");
    me.Set("age", "5");
    me.Set("name", "Cara");
    Dispatch(MUSScript::ME, kCara, me);
    Dispatch(MUSScript::LEAVEROOM, kCara, {});
    EXPECT_EQ(MessageCount(), before);
    EXPECT_EQ(GameScript::gUpvotes, 0);
    EXPECT_EQ(BaddyScript::gBaddies.size(), 1u);
}

TEST_F(MUSEventsTest, Upvotes) {
    MakeLocalButterfly();
    Arrive(kBob, "Bob");
    Hashtable vote;
    // The id is the player voted for, while the sender is the voter. Only a vote for the local
    // player raises gUpvotes, so the two votes for Cara further down leave it at 1.
    vote.Set("id", kMe);
    Dispatch(MUSScript::UPVOTE, kBob, vote);
    EXPECT_EQ(GameScript::gUpvotes, 1);
    EXPECT_EQ(Message(0), "Bob just upvoted you :)");
    EXPECT_EQ(MessageColour(0), eng::Color(0.733f, 1, 1, 1));
    // Cara has no creature here yet: no message.
    vote.Set("id", kCara);
    Dispatch(MUSScript::UPVOTE, kBob, vote);
    EXPECT_EQ(Message(0), "Bob just upvoted you :)");
    Arrive(kCara, "Cara");
    Dispatch(MUSScript::UPVOTE, kBob, vote);
    EXPECT_EQ(Message(0), "Bob upvoted by Cara");
    EXPECT_EQ(GameScript::gUpvotes, 1);
}

TEST_F(MUSEventsTest, TalkMeAndLeave) {
    Hashtable talk;
    talk.Set("talk", "Bob> hello");
    // The team text holds red, green and blue, so "1;0;0" shows as opaque red; alpha is filled in
    // as 1.
    talk.Set("team", "1;0;0");
    Dispatch(MUSScript::TALK, kBob, talk);
    EXPECT_EQ(MessageCount(), 0) << "no local creature, no message";
    MakeLocalButterfly();
    BaddyScript* bob = Arrive(kBob, "Bob");
    Dispatch(MUSScript::TALK, kBob, talk);
    EXPECT_EQ(Message(0), "Bob> hello");
    EXPECT_EQ(MessageColour(0), eng::Color(1, 0, 0, 1));

    Hashtable me;
    me.Set("id", "2");
    // ME carries its age as text, and "42" arrives in pTime as the number 42.
    me.Set("age", "42");
    me.Set("name", "Robert");
    Dispatch(MUSScript::ME, kBob, me);
    EXPECT_EQ(bob->pTime, 42);
    EXPECT_EQ(bob->pName, "Robert");

    // Player 7 has no creature here, so the departure shows nothing and the talk line remains the
    // newest message.
    Dispatch(MUSScript::LEAVEROOM, 7, {});
    EXPECT_EQ(Message(0), "Bob> hello");
    Dispatch(MUSScript::LEAVEROOM, kBob, {});
    // The farewell uses the creature's current name, which ME changed from Bob to Robert above.
    EXPECT_EQ(Message(0), "Robert exits");
    EXPECT_TRUE(BaddyScript::gBaddies.empty());
    // Codes nobody handles are ignored.
    for (std::uint8_t code : {MUSScript::DEAD, MUSScript::HEART, MUSScript::JOINROOM, std::uint8_t{99}})
        Dispatch(code, kBob, talk);
    EXPECT_EQ(Message(0), "Robert exits");
}

TEST_F(MUSEventsTest, AWrongFormStopsTheHandlingWhereItIsAndSaysWhich) {
    MakeLocalButterfly();
    BaddyScript* bob = Arrive(kBob, "Bob", {1, 1, 1});
    // The name is applied before the position is read. "Bobby" therefore sticks, while the
    // unreadable posx leaves the target at (1, 1, 1).
    Hashtable where = Where("Bobby", {});
    where.Set("posx", "abc");
    Dispatch(MUSScript::WHERE, kBob, where);
    EXPECT_EQ(bob->pName, "Bobby") << "steps before the bad value stay done";
    EXPECT_EQ(bob->pTarPos, eng::Vector3(1, 1, 1));
    EXPECT_TRUE(Logged("event 19 from player 2 abandoned"));

    Hashtable vote;
    // The id is text here, where a vote needs an integer. It isn't converted, so the handling
    // stops before the count goes up.
    vote.Set("id", "1");
    Dispatch(MUSScript::UPVOTE, kBob, vote);
    EXPECT_EQ(GameScript::gUpvotes, 0);
    EXPECT_TRUE(Logged("event 26 from player 2 abandoned"));

    Hashtable tele;
    // Only the position is given and no "r" rotation. The creature must not move to (50, 50, 50),
    // so a teleport takes effect only when both can be read.
    MUSScript::VecToHash(tele, {50, 50, 50}, "p");
    Dispatch(MUSScript::TELE, kBob, tele);
    EXPECT_NE(bob->transform().position(), eng::Vector3(50, 50, 50));
    EXPECT_TRUE(Logged("event 28 from player 2 abandoned"));

    Hashtable ask;
    ask.Set("id", 1);
    Dispatch(MUSScript::GETINFO, kBob, ask);
    EXPECT_TRUE(Logged("event 36 from player 2 abandoned"));

    // A newcomer whose first broadcast cannot be read leaves no half-made creature behind.
    Hashtable first = Where("Cara", {});
    // An integer where the rotation is sent as text makes this broadcast unreadable.
    first.Set("rotw", 0);
    Dispatch(MUSScript::WHERE, kCara, first);
    EXPECT_EQ(BaddyScript::FindBaddy(kCara), nullptr);
    Frames(1);
    // FindBaddy covers only the creatures known by number, so the world's objects are counted as
    // well. The one that remains is Bob.
    EXPECT_EQ(world().FindObjectsOfType<game::BaddyButterflyScript>().size(), 1u);
}

// The other tests hand sender and payload over separately through Dispatch. This one passes a
// whole event, so both have to be taken out of its parameters.
TEST_F(MUSEventsTest, OnEventReadsTheSenderStampAndThePayload) {
    MakeLocalButterfly();
    eng::net::EventData event;
    event.code = MUSScript::WHERE;
    event.parameters.Set(eng::net::ParamKey::ActorNr, kBob);
    event.parameters.Set(eng::net::ParamKey::Data, Where("Bob", {3, 0, 0}));
    auto* mus = world().CreateObject("Room connection")->AddComponent<MUSScript>();
    mus->OnEvent(event);
    ASSERT_NE(BaddyScript::FindBaddy(kBob), nullptr);
    // Without a payload the table is empty: LEAVEROOM needs nothing but the service's numbers.
    eng::net::EventData leave;
    leave.code = MUSScript::LEAVEROOM;
    leave.parameters.Set(eng::net::ParamKey::ActorNr, kBob);
    // The list's presence marks the departure as the service's. It names only player 1, yet Bob is
    // removed, so the actor number decides who leaves.
    leave.parameters.Set(eng::net::ParamKey::ActorList, eng::net::IntArray{1});
    mus->OnEvent(leave);
    EXPECT_EQ(BaddyScript::FindBaddy(kBob), nullptr);
    EXPECT_EQ(Message(0), "Bob exits");
}

}  // namespace
