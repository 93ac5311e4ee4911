// Name labels: one per remote creature, following it on screen, hidden while it is behind the camera.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameCanvas.h"
#include "tests/game/player/PlayersFixture.h"

namespace {

using game::BaddyScript;
using game::MUSScript;

class GameCanvasTest : public PlayersTest {
  protected:
    game::GameCanvas* canvas_ = nullptr;
    void SetUp() override {
        PlayersTest::SetUp();
        content::AddPlayerLabels(world());
        canvas_ = world().FindObjectOfType<game::GameCanvas>();
        ASSERT_NE(canvas_, nullptr);
    }
};

TEST_F(GameCanvasTest, LabelsFollowTheRegistryAndTheCreatures) {
    Frames(1);
    EXPECT_TRUE(canvas_->playerNames.empty());
    Arrive(kBob, "Bob", {0, 0, 10});
    Arrive(kCara, "Cara", {0, 0, -10});
    Frames(1);
    ASSERT_EQ(canvas_->playerNames.size(), 2u);
    eng::Text* bob = canvas_->playerNames[0];
    eng::Text* cara = canvas_->playerNames[1];
    EXPECT_EQ(bob->text, "Bob");
    EXPECT_TRUE(bob->gameObject().activeSelf());
    EXPECT_FALSE(cara->gameObject().activeSelf()) << "Cara is behind the camera";
    const eng::Vector3 screen = eng::Camera::main()->WorldToScreenPoint(BaddyScript::FindBaddy(kBob)->pPos);
    const auto* rect = bob->gameObject().GetComponent<eng::RectTransform>();
    EXPECT_EQ(rect->anchoredPosition, eng::Vector2(screen.x, -screen.y));
    // On screen the label's centre is the creature's screen point, counted from the top.
    const eng::Rect placed = rect->GetScreenRect();
    EXPECT_NEAR(placed.center().x, screen.x, 1e-3);
    EXPECT_NEAR(placed.center().y, static_cast<float>(eng::Screen::height) - screen.y, 1e-3);

    // Cara comes round in front with a new name: her label shows it at her new place.
    eng::net::Hashtable where = Where("Cara B", {2, 1, 10});
    MUSScript::HandleGameEvent(MUSScript::WHERE, kCara, where);
    BaddyScript::FindBaddy(kCara)->Teleport({2, 1, 10}, eng::Quaternion::identity());
    Frames(1);
    EXPECT_TRUE(cara->gameObject().activeSelf());
    EXPECT_EQ(cara->text, "Cara B");

    // A leave takes one label away on the next frame.
    MUSScript::HandleGameEvent(MUSScript::LEAVEROOM, kBob, {});
    Frames(1);
    ASSERT_EQ(canvas_->playerNames.size(), 1u);
    EXPECT_EQ(canvas_->playerNames[0]->text, "Cara B");
    Frames(1);
    auto* holder = canvas_->transform().Find(game::GameCanvas::kPlayerNames);
    EXPECT_EQ(holder->childCount(), 1);
}

}  // namespace
