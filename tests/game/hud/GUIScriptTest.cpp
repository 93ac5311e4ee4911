// The heads-up display pass by pass with hand-made pointer and typing: what it draws (by control
// name and by texture), and what its buttons and chat do.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Screen.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUIPass.h"
#include "game/hud/GUIScript.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using eng::test::DrawnQuad;
using game::BaddyScript;
using game::GameScript;
using game::GoodyScript;
using game::GUIScript;

// Runs the display's OnGUI by hand and checks what it draws and what its controls do. PassAt and
// Typed set up one frame of input and then call Pass, which wraps OnGUI between BeginPass and
// EndPass and returns the draw list. Tests pick quads out of that list by texture and read control
// names from the GUI's own record, so Controls describes the latest pass. Other players arrive as
// dispatched messages, and several tests then write their fields directly to reach a state without
// waiting. The GUI, the screen size and much of the game state are static, so SetUp puts them in a
// known state.
std::shared_ptr<eng::Texture2D> Swatch() {
    auto texture = std::make_shared<eng::Texture2D>(4, 4);
    texture->Apply();
    return texture;
}

class GUIScriptTest : public PlayersTest {
  protected:
    void SetUp() override {
        PlayersTest::SetUp();
        eng::GUI::Reset();
        ScreenSize(1280, 720);
        eng::GameObject* object = world().CreateObject("HUD");
        hud = object->AddComponent<GUIScript>();
        hud->SetEnabled(false);  // the test runs its passes
        // Each slot gets a texture of its own, because QuadsOf tells quads apart by texture
        // pointer; a shared one would mix hearts with upvotes.
        for (GUIScript::TextureRef* t : {&hud->pTexUpvote, &hud->pLoveTex, &hud->pChatTex, &hud->pTickTex,
                                         &hud->pCrossTex, &hud->pRainBowTex})
            *t = Swatch();
        MakeLocalButterfly();
        Frames(1);
        GameScript::gName = "Ann";
    }
    void TearDown() override {
        eng::GUI::Reset();
        PlayersTest::TearDown();
    }

    static void ScreenSize(int w, int h) { eng::Screen::Set(w, h, 96); }
    // Read at each call, since a test may change the screen size after SetUp.
    static float H() { return static_cast<float>(eng::Screen::height); }

    // A frame of input with the pointer at (x, y), held or not, then one display pass.
    eng::DrawList2D PassAt(float x, float y, bool held) {
        eng::test::PointerFrame(x, y, held, 0.1f);
        return Pass();
    }
    eng::DrawList2D Typed(const std::string& text) {
        eng::test::TypedFrame(text, 0.1f);
        return Pass();
    }
    // OnGUI needs an open pass, and the list is filled by EndPass, so the three calls must keep
    // this order. The pass uses whatever input was set last.
    eng::DrawList2D Pass() {
        eng::GUI::BeginPass();
        hud->OnGUI();
        eng::DrawList2D list;
        eng::GUI::EndPass(list);
        return list;
    }
    // A press and release at (x, y).
    void Click(float x, float y) {
        // A pass sees a single pointer state, so a click takes two, both at the same point.
        PassAt(x, y, true);
        PassAt(x, y, false);
    }
    static std::set<std::string> Controls() {
        std::set<std::string> names;
        for (const auto& [id, name] : eng::GUIPass::Raw().lastNames)
            names.insert(name);
        return names;
    }
    static std::vector<DrawnQuad> QuadsOf(const eng::DrawList2D& list, const GUIScript::TextureRef& texture) {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : eng::test::Quads(list))
            if (q.texture == texture.get()) out.push_back(q);
        return out;
    }

    // A remote butterfly `ahead` units in front of the local one, in view of the trailing camera.
    BaddyScript* RemoteAhead(std::int32_t id, const std::string& name, float ahead) {
        eng::net::Hashtable data = Where(name, GoodyScript::gTrans->position() + eng::Vector3(0, 0, ahead));
        data.Set("type", "butterfly");
        // The WHERE message is what brings the player into the world. FindBaddy returns a pointer
        // that callers assert before use, so a player that failed to appear stops the test there.
        Dispatch(game::MUSScript::WHERE, id, data);
        Frames(2);
        return BaddyScript::FindBaddy(id);
    }
    static eng::Vector2 UpvoteCentre(const BaddyScript& baddy) {
        // Both button centres hang from the corner of the name, 62 pixels down: the upvote 20 to
        // the right, the heart 23 to the left.
        return GUIScript::NameCorner(baddy, H()) + eng::Vector2(20, 62);
    }
    static eng::Vector2 HeartCentre(const BaddyScript& baddy) {
        return GUIScript::NameCorner(baddy, H()) + eng::Vector2(-23, 62);
    }

    GUIScript* hud = nullptr;
};

TEST_F(GUIScriptTest, TheDeathScreenIsDrawnAloneAndCountsDownWhileItFades) {
    GUIScript::gDeathReason = "...a frog's dinner...";
    struct Case {
        float dead;
        bool shown;
        const char* count;
    };
    // The count is rounded to the nearest second, neither up nor down: 7.6 gives 8 and 3.4 gives
    // 3. At 8 and at 0 the normal display is back, so both ends lie outside the range.
    for (const Case& c : {Case{8, false, ""}, Case{7.6f, true, "8"}, Case{3.4f, true, "3"},
                          Case{0.4f, true, "0"}, Case{0, false, ""}}) {
        GoodyScript::gDead = c.dead;
        const eng::DrawList2D list = Pass();
        const auto overlay = QuadsOf(list, hud->pRainBowTex);
        if (!c.shown) {
            EXPECT_TRUE(overlay.empty()) << c.dead;
            EXPECT_TRUE(Controls().count(GUIScript::kChatButton)) << c.dead;
            continue;
        }
        EXPECT_EQ(GUIScript::DeathText(), std::string("...a frog's dinner...\n") + c.count);
        ASSERT_EQ(overlay.size(), 1u) << c.dead;
        // Opacity is a tenth of the remaining time, from 0.76 at 7.6 down to 0.04 at 0.4.
        EXPECT_NEAR(overlay[0].color.a, c.dead / 10, 1e-4);
        EXPECT_EQ(overlay[0].corner[2].x, 1280);
        EXPECT_TRUE(Controls().empty()) << "drawn beside the death screen at " << c.dead;
    }
}

TEST_F(GUIScriptTest, ChatLinesLoseTheirLineBreakAndRudeOrShortLinesAreReplacedOrDropped) {
    struct Case {
        const char* typed;
        // Empty when the typed text yields no line to send.
        std::optional<std::string> line;
    };
    // A break inside the text goes as well, so its two halves join into one word. A rude line is
    // replaced as a whole, and one made of blanks counts as empty.
    for (const Case& c :
         {Case{"hello\n", "hello"}, Case{"hel\nlo", "hello"}, Case{"you ass\n", "rudeness detected"},
          Case{"a\n", std::nullopt}, Case{"   \n", std::nullopt}})
        EXPECT_EQ(GUIScript::ChatLine(c.typed), c.line) << c.typed;
}

TEST_F(GUIScriptTest, TheChatOpensTypesSendsOnEnterAndTheCrossCancels) {
    const float w = 1280, h = 720;
    // The button's centre is 6% of the height above the bottom edge, here at y = 720 - 43.2 =
    // 676.8.
    Click(w / 2, h - 0.06f * h);  // the chat button
    ASSERT_TRUE(GoodyScript::gTalkTog);
    Typed("hello");
    EXPECT_EQ(hud->pInputText, "hello");
    EXPECT_TRUE(Controls().count(GUIScript::kChatSend));
    // Enter arrives as a typed line break. It closes the chat, sends the line under the name set
    // in SetUp and clears the input, so the next chat starts empty.
    Typed("\n");
    EXPECT_FALSE(GoodyScript::gTalkTog);
    EXPECT_EQ(Message(0), "Ann> hello");
    EXPECT_TRUE(hud->pInputText.empty());

    Click(w / 2, h - 0.06f * h);
    Typed("never mind");
    Click(w / 2 + 245, h - 75);  // the cross
    EXPECT_FALSE(GoodyScript::gTalkTog);
    EXPECT_TRUE(hud->pInputText.empty());
    // The cancelled text left no message: the newest is still the first one, and the count below
    // shows that nothing was added.
    EXPECT_EQ(Message(0), "Ann> hello");
    EXPECT_EQ(MessageCount(), 1);
}

TEST_F(GUIScriptTest, ButtonsAreOfferedOnlyWithin30UnitsAndOnlyBetweenButterflies) {
    struct Case {
        const char* what;
        float ahead;
        const char* remoteKind;
        const char* localKind;
        bool buttons;
    };
    // One id for each case, so no timer or kind left from an earlier player can affect the next.
    const std::int32_t ids[] = {kBob, kCara, 4, 5};
    int i = 0;
    for (const Case& c : {Case{"near butterflies", 15, "butterfly", "butterfly", true},
                          Case{"too far", 45, "butterfly", "butterfly", false},
                          Case{"a remote caterpillar", 15, "caterpillar", "butterfly", false},
                          Case{"a local pupa", 15, "butterfly", "pupa", false}}) {
        const std::string name = std::string("P") + std::to_string(i);
        BaddyScript* remote = RemoteAhead(ids[i++], name, c.ahead);
        ASSERT_TRUE(remote) << c.what;
        // Both kinds are written after RemoteAhead has run its frames, and the pass follows at
        // once, so no world update comes between to change them.
        remote->pType = c.remoteKind;
        GameScript::gModus = c.localKind;
        Pass();
        const std::set<std::string> controls = Controls();
        EXPECT_EQ(controls.count(GUIScript::UpvoteButtonName(name)) == 1, c.buttons) << c.what;
        EXPECT_EQ(controls.count(GUIScript::HeartButtonName(name)) == 1, c.buttons) << c.what;
        // Takes the player out before the next case, with a frame to let the removal go through.
        BaddyScript::RemoveMe(remote);
        Frames(1);
    }
}

// A player seen at the very edge of the screen still gets its buttons inside the screen.
TEST_F(GUIScriptTest, TheButtonsUnderANameStayOnTheScreenAtItsEdges) {
    BaddyScript* bob = RemoteAhead(kBob, "Bob", 15);
    ASSERT_TRUE(bob);
    // With the origin at the bottom left these are points at the bottom, left and right edges,
    // each 2 pixels inside the 1280 x 720 screen.
    for (const eng::Vector2 seen : {eng::Vector2(640, 2), eng::Vector2(2, 360), eng::Vector2(1278, 360)}) {
        // Written straight into the field and followed by a pass without a world frame, so the
        // player's own update does not replace it.
        bob->pScreenPos = eng::Vector3(seen.x, seen.y, 10);  // screen point, origin bottom-left
        const eng::DrawList2D list = Pass();
        // Without this check the loops below would pass when no button was drawn at all.
        ASSERT_TRUE(Controls().count(GUIScript::UpvoteButtonName("Bob"))) << seen.x << "," << seen.y;
        const auto hearts = QuadsOf(list, hud->pLoveTex);
        ASSERT_FALSE(hearts.empty());
        for (const auto& quads : {hearts, QuadsOf(list, hud->pTexUpvote)})
            for (const DrawnQuad& q : quads) {
                // Corner 0 is the top left and corner 2 the bottom right, so these four bounds
                // hold the whole quad inside the screen.
                EXPECT_GE(q.corner[0].x, 0) << seen.x << "," << seen.y;
                EXPECT_GE(q.corner[0].y, 0) << seen.x << "," << seen.y;
                EXPECT_LE(q.corner[2].x, 1280) << seen.x << "," << seen.y;
                EXPECT_LE(q.corner[2].y, 720) << seen.x << "," << seen.y;
            }
    }
}

TEST_F(GUIScriptTest, UpvoteAndHeartCoolDownAndAWriggledAtPlayerGetsTheRedHeartForMating) {
    BaddyScript* bob = RemoteAhead(kBob, "Bob", 12);
    ASSERT_TRUE(bob);
    // The test calls no Frames after Bob appears, so he stays put and the centres remain valid for
    // later clicks. The cool-downs can then be compared with their full values.
    const eng::Vector2 upvote = UpvoteCentre(*bob);
    Click(upvote.x, upvote.y);
    EXPECT_EQ(Message(0), "You upvoted Bob");
    EXPECT_FLOAT_EQ(bob->pUpvoteTimer, 60);
    EXPECT_FALSE(Controls().count("Upvote:Bob"));
    // Ending the cool-down by hand brings the button back in the next pass.
    bob->pUpvoteTimer = 0;
    Pass();
    EXPECT_TRUE(Controls().count("Upvote:Bob"));

    const eng::Vector2 heart = HeartCentre(*bob);
    Click(heart.x, heart.y);
    EXPECT_EQ(Message(0), "You gave Bob a cheeky wriggle");
    EXPECT_FLOAT_EQ(bob->pLoveTimer, 20);
    EXPECT_FALSE(Controls().count("Heart:Bob"));

    // Bob wriggles back: once the cool-down is over the heart is red, and pressing it mates.
    eng::net::Hashtable love;
    // Bob is the sender and the id names whom he wriggled at. With this player's id there,
    // pHotForYou rises above 0, which turns the heart red.
    love.Set("id", kMe);
    Dispatch(game::MUSScript::LOVE, kBob, love);
    ASSERT_GT(bob->pHotForYou, 0);
    // The heart is hidden while this timer runs, so it has to be cleared before the red one can be
    // seen.
    bob->pLoveTimer = 0;
    const auto hearts = QuadsOf(Pass(), hud->pLoveTex);
    ASSERT_EQ(hearts.size(), 1u);
    EXPECT_TRUE(hearts[0].color == eng::Color(1, 0, 0, 1));
    // The count is static, so the gain of 2 from mating is measured against its value just before
    // the click.
    const std::int32_t before = GameScript::gUpvotes;
    Click(heart.x, heart.y);
    EXPECT_EQ(GameScript::gUpvotes, before + 2);
    EXPECT_FLOAT_EQ(bob->pLoveTimer, 20);
}

TEST_F(GUIScriptTest, TheScoreTableListsMostUpvotesFirstAndMarksEveryRowWithThisPlayersName) {
    const struct {
        std::int32_t id;
        const char* name;
        std::int32_t upvotes;
    } others[] = {{kBob, "Bob", 0}, {kCara, "Cara", 5}, {4, "Ann", 2}};
    // The last of these players shares the local player's name, so the table has to tell two rows
    // called Ann apart by their upvotes alone.
    for (const auto& o : others) {
        BaddyScript* remote = RemoteAhead(o.id, o.name, 200);  // too far for buttons
        ASSERT_TRUE(remote);
        remote->pUpvotes = o.upvotes;
    }
    // The local row takes its count from here, which puts it between Cara with 5 and the other Ann
    // with 2.
    GameScript::gUpvotes = 3;
    std::vector<std::pair<std::string, std::int32_t>> rows;
    for (const GUIScript::Player& p : GUIScript::ScoreTable())
        rows.emplace_back(p.pName, p.pUpvotes);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::int32_t>>{
                        {"Cara", 5}, {"Ann", 3}, {"Ann", 2}, {"Bob", 0}}));

    const eng::DrawList2D list = PassAt(640, 52, true);  // holding the counter
    EXPECT_TRUE(hud->pShowScores);
    int markers = 0;
    // The counter draws the same texture near the top of the screen, so quads that start above y =
    // 90 are left out. Two remain, one for each Ann, because rows are matched by name and not by
    // id.
    for (const DrawnQuad& q : QuadsOf(list, hud->pTexUpvote))
        markers += q.corner[0].y >= 90 ? 1 : 0;  // below the counter, in the table
    EXPECT_EQ(markers, 2);
    PassAt(640, 52, false);
    EXPECT_FALSE(hud->pShowScores);
}

TEST_F(GUIScriptTest, TwentyFivePlayersOnASixHundredPixelScreenScrollTheTable) {
    ScreenSize(800, 600);
    // These 24 remote players and the local one make the 25 rows.
    for (std::int32_t id = 2; id <= 25; ++id)
        ASSERT_TRUE(RemoteAhead(id, "P" + std::to_string(id), 200));
    // Starts far beyond the end, so the pass has to pull it back to the limit.
    hud->pScroller = eng::Vector2(0, 10000);
    PassAt(400, 52, true);
    // 25 rows of 30 pixels in a view 0.6 x 600 high: it scrolls 750 - 360 pixels at most.
    EXPECT_NEAR(hud->pScroller.y, 390, 0.5);
}

TEST_F(GUIScriptTest, TheCompassPointsAtTheLeafAgainstTheCameraAndFadesOutAt2000Units) {
    struct Case {
        eng::Vector3 toLeaf;
        float yaw, angle;
    };
    // The angle is the leaf's bearing in the ground plane, clockwise from +z, less the camera's
    // yaw. Height plays no part, as the first case shows, and the last gives -90 - 45 = -135.
    for (const Case& c : {Case{{0, 5, 10}, 0, 0}, Case{{10, 0, 0}, 0, 90}, Case{{10, 0, 0}, 90, 0},
                          Case{{0, 0, -10}, 0, 180}, Case{{-10, 0, 0}, 45, -135}})
        EXPECT_NEAR(GUIScript::CompassAngle(c.toLeaf, c.yaw), c.angle, 1e-3) << c.toLeaf.x << " " << c.yaw;
    // Opacity falls in a straight line, 1 - 500 / 2000 = 0.75, and is held at 0 beyond 2000 so
    // that it does not turn negative at 9000.
    for (const auto& [distance, alpha] :
         {std::pair{0.0f, 1.0f}, {500.0f, 0.75f}, {2000.0f, 0.0f}, {9000.0f, 0.0f}})
        EXPECT_FLOAT_EQ(GUIScript::CompassAlpha(distance), alpha) << distance;
}

}  // namespace
