// The whole frame: a scripted click reaches OnGUI buttons and a retained button through the World's
// systems, and the frame's draw list holds the retained elements under the immediate-mode ones.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputBackend.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/DemoPanels.h"
#include "engine/ui/GUI.h"
#include "engine/ui/InterfaceControls.h"
#include "engine/ui/InterfaceSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

// Counts the passes in which its button reported a press; tints its button to find it in the list.
class HoldCounter : public Component {
  public:
    int pressedPasses = 0;
    Color tintSeen{0, 0, 0, 0};
    void OnGUI() override {
        tintSeen = GUI::color;  // must be white at the start of every pass
        GUI::color = Color(0, 1, 0, 1);
        if (GUI::Button(Rect(500, 100, 100, 40), "hold")) ++pressedPasses;
    }
};

class InterfaceSystemTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        World::Reset();
        Time::Reset();
        Screen::Reset();
        Input::Reset();
        GUI::Reset();
        InterfaceControls::Reset();
    }
};

TEST_F(InterfaceSystemTest, ScriptedClicksReachBothInterfacesThroughTheFrame) {
    auto script = std::make_shared<ScriptedInputBackend>();
    std::string error;
    ASSERT_TRUE(
        script->Load("0.2 mouse move 550 120\n"
                     "0.3 mouse down 0\n"
                     "0.6 mouse up 0\n"
                     "0.7 mouse move 150 120\n"
                     "0.8 mouse down 0\n"
                     "0.9 mouse up 0\n",
                     "clicks", error))
        << error;
    auto input = std::make_shared<InputSystem>();
    input->AddBackend(script);
    World& world = World::Get();
    world.AddSystem(input);
    world.AddSystem(std::make_shared<InterfaceSystem>());
    Time::SetFixedFrameTime(0.1f);

    auto* counter = world.CreateObject("HUD")->AddComponent<HoldCounter>();
    GameObject* canvas = ui::CreateCanvas(world);
    Button* button = ui::CreateButton(world, canvas, "Play", Rect(100, 100, 200, 40), "Play");
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    for (int frame = 0; frame < 10; ++frame) {
        world.Frame();
        EXPECT_EQ(counter->tintSeen, Color(1, 1, 1, 1)) << frame;
    }
    EXPECT_EQ(counter->pressedPasses, 3);  // frames at 0.3, 0.4 and 0.5
    EXPECT_EQ(clicks, 1);

    // The retained button comes first in the list; the immediate-mode button is drawn over it.
    const auto quads = test::Quads(ui::FrameDrawList());
    ASSERT_FALSE(quads.empty());
    std::size_t lastRetained = 0, firstImmediate = quads.size();
    for (std::size_t i = 0; i < quads.size(); ++i) {
        if (quads[i].corner[0].x >= 500) firstImmediate = std::min(firstImmediate, i);
        if (quads[i].corner[0].x < 300) lastRetained = i;
    }
    EXPECT_LT(lastRetained, firstImmediate);
}

// A named button inside a group and a hand-drawn one, as a paint window has them.
class NamedButtons : public Component {
  public:
    int heldPasses = 0;
    void OnGUI() override {
        GUI::BeginGroup(Rect(20, 10, 700, 300));
        GUI::SetNextControlName("Hold");
        if (GUI::Button(Rect(500, 100, 100, 40), "hold")) ++heldPasses;
        GUI::NameArea("Swatch", Rect(0, 0, 30, 30));
        GUI::EndGroup();
    }
};

TEST_F(InterfaceSystemTest, MouseAtFindsNamedControlsOfBothInterfaces) {
    auto script = std::make_shared<ScriptedInputBackend>();
    std::string error;
    ASSERT_TRUE(
        script->Load("0.1 mouse at Hold\n0.2 mouse down 0\n0.3 mouse up 0\n"
                     "0.4 mouse at Panel/Play\n0.5 mouse down 0\n0.6 mouse up 0\n",
                     "clicks", error))
        << error;
    script->SetQueries(nullptr, [](std::string_view name) -> std::optional<Vector2> {
        const auto r = InterfaceControls::Find(name);
        return r ? std::optional<Vector2>(r->center()) : std::nullopt;
    });
    auto input = std::make_shared<InputSystem>();
    input->AddBackend(script);
    World& world = World::Get();
    world.AddSystem(input);
    world.AddSystem(std::make_shared<InterfaceSystem>());
    Time::SetFixedFrameTime(0.1f);
    Screen::Set(800, 600, 96);

    auto* buttons = world.CreateObject("HUD")->AddComponent<NamedButtons>();
    GameObject* canvas = ui::CreateCanvas(world);
    GameObject* panel = ui::CreatePanel(world, canvas, "Panel", Rect(50, 200, 400, 200), Color(0, 0, 0, 1));
    Button* play = ui::CreateButton(world, panel, "Play", Rect(100, 100, 200, 40), "Play");
    int clicks = 0;
    play->onClick.AddListener([&] { ++clicks; });

    for (int frame = 0; frame < 9; ++frame)
        world.Frame();
    EXPECT_TRUE(script->finished()) << script->waitingFor();
    EXPECT_EQ(buttons->heldPasses, 1);
    EXPECT_EQ(clicks, 1);
    const auto hold = InterfaceControls::Find("Hold");
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->position(), Vector2(520, 110));  // on screen, not in the group
    ASSERT_TRUE(InterfaceControls::Find("Swatch"));
    EXPECT_FALSE(InterfaceControls::Find("Play/Panel"));
    EXPECT_FALSE(InterfaceControls::Find("lay"));
}

TEST_F(InterfaceSystemTest, DemoPanelsDrawAndAnswerThroughTheInterface) {
    auto script = std::make_shared<ScriptedInputBackend>();
    std::string error;
    // The retained panel sits in the top-right corner of 1280 x 720: field at y 84, button at y 128.
    ASSERT_TRUE(
        script->Load("0.2 mouse move 1100 84\n0.2 mouse down 0\n0.3 mouse up 0\n"
                     "0.4 text \"Ada\"\n"
                     "0.5 mouse move 1100 128\n0.5 mouse down 0\n0.6 mouse up 0\n",
                     "demo", error))
        << error;
    auto input = std::make_shared<InputSystem>();
    input->AddBackend(script);
    World& world = World::Get();
    world.AddSystem(input);
    world.AddSystem(std::make_shared<InterfaceSystem>());
    Time::SetFixedFrameTime(0.1f);
    const ui::DemoPanels panels = ui::BuildDemoPanels(world);
    for (int frame = 0; frame < 8; ++frame)
        world.Frame();

    Transform* answer = panels.canvas->transform().Find("RetainedPanel/Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->gameObject().GetComponent<Text>()->text, "Hello, Ada!");
    EXPECT_GT(ui::FrameDrawList().vertices().size(), 400u);  // both panels with their text
}

}  // namespace
}  // namespace eng
