// The legacy title menu through the real input and interface systems: presses land on its named
// controls as the last pass laid them out, typed text reaches its name field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/plain/GameScenes.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/InterfaceControls.h"
#include "engine/ui/InterfaceSystem.h"
#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"
#include "game/options/GV_Quality.h"
#include "game/title/BrowserLink.h"
#include "game/title/FrontCanvas.h"
#include "game/title/FrontMenuScript.h"
#include "game/title/TitleMenuChoice.h"
#include "tests/game/GameFixture.h"

namespace {

using game::FrontMenuScript;
using game::GameScript;
using game::MUSScript;

// An input source filled by the test: whatever is in pending goes to the input system at its next
// collection.
class HandInput : public eng::InputBackend {
  public:
    void Collect(double, std::vector<eng::InputEvent>& out) override {
        out.insert(out.end(), pending.begin(), pending.end());
        // Each event is delivered once; left in place, a mouse down would be repeated in every
        // later frame.
        pending.clear();
    }
    std::vector<eng::InputEvent> pending;
};

// Starts each test on the splash screen with the legacy menu, driven by hand-made events. The
// world, the preferences and the game's state are shared by the whole process, so they are reset
// around each test.
class LegacyMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        ResetGameState();
        eng::Prefs::OpenInMemory();
        // Stored before the splash scene loads, so that the scene comes up with the legacy menu;
        // the two assertions at the end of SetUp confirm it.
        eng::Prefs::SetString(game::TitleMenuChoice::kKey, game::TitleMenuChoice::kLegacy);
        game::BrowserLink::SetEnabled(false);
        eng::Time::SetFixedFrameTime(1.0f / 60);
        content::RegisterGameScenes();
        input_ = std::make_shared<eng::InputSystem>();
        hand_ = std::make_shared<HandInput>();
        input_->AddBackend(hand_);
        eng::World::Get().AddSystem(input_);
        eng::World::Get().AddSystem(std::make_shared<eng::InterfaceSystem>());
        eng::World::Get().LoadScene("splash");
        Frames(3);
        MUSScript::pServer = "127.0.0.1:1";  // nothing answers: only the attempt to connect shows
        menu_ = eng::World::Get().FindObjectOfType<FrontMenuScript>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use menu_
        // without checking it.
        ASSERT_NE(menu_, nullptr);
        ASSERT_EQ(eng::World::Get().FindObjectOfType<game::FrontCanvas>(), nullptr);
    }
    void TearDown() override {
        ResetGameState();
        game::TitleMenuChoice::SetOverride(std::nullopt);
        eng::Prefs::Close();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            eng::World::Get().Frame();
    }
    // Down over the named control in one frame, up in the next, then a frame for the new screen.
    void Press(const std::string& name) {
        // The rectangle comes from the last layout, so a changed screen needs a frame before its
        // controls can be pressed. A failed assertion returns from this helper only; the calling
        // test carries on.
        const auto rect = eng::InterfaceControls::Find(name);
        ASSERT_TRUE(rect.has_value()) << name << " is not shown on " << GameScript::gState;
        eng::InputEvent move, down, up;
        move.type = eng::InputEvent::Type::MouseMove;
        down.type = eng::InputEvent::Type::MouseDown;
        up.type = eng::InputEvent::Type::MouseUp;
        move.position = down.position = up.position = rect->center();
        // The move comes before the down, so the pointer is already over the control when the
        // button goes down.
        hand_->pending = {move, down};
        Frames(1);
        hand_->pending = {up};
        Frames(2);
    }
    // Sends the whole string as one text event, without clicking the name field first.
    void Type(const std::string& text) {
        eng::InputEvent typed;
        typed.type = eng::InputEvent::Type::Text;
        typed.text = text;
        hand_->pending = {typed};
        Frames(2);
    }
    std::shared_ptr<eng::InputSystem> input_;
    std::shared_ptr<HandInput> hand_;
    // Belongs to the world, not to the fixture. Once a test switches to the new menu this object
    // is gone, and the pointer must not be used again.
    FrontMenuScript* menu_ = nullptr;
};

TEST_F(LegacyMenuTest, NameEntryTakesLettersAndDigitsUpToFifteenAndRefusesRudeNames) {
    EXPECT_EQ(GameScript::gState, "Splash");
    Press("PLAY");
    ASSERT_EQ(GameScript::gState, "Choose name");
    Type("An-n !7");
    // The hyphen, the space and the exclamation mark are dropped and the rest is kept in order.
    EXPECT_EQ(menu_->pInputText, "Ann7");
    Type("abcdefghijklmnop");  // the sixteenth character overall and beyond are cut
    // Ann7 takes four of the fifteen places, so eleven of the sixteen new letters fit, a to k.
    EXPECT_EQ(menu_->pInputText, "Ann7abcdefghijk");
    EXPECT_EQ(menu_->pInputText.size(), 15u);

    // Set directly, past the typing filter. The rude word sits between other letters, so the check
    // has to find it inside a name. The refusal replaces the field's text, and only its first
    // fifteen characters are compared.
    menu_->pInputText = "Xshitx";
    Press("PLAY");
    EXPECT_EQ(menu_->pInputText.rfind("rudeness is ban", 0), 0u) << menu_->pInputText;
    EXPECT_EQ(GameScript::gState, "Choose name");
    EXPECT_FALSE(eng::Prefs::HasKey("ButterflyName"));

    // Overwrites the refusal message, which would otherwise be taken as the name.
    menu_->pInputText = "Ann";
    Press("PLAY");
    EXPECT_EQ(GameScript::gState, "Waiting");
    EXPECT_EQ(GameScript::gName, "Ann");
    EXPECT_EQ(eng::Prefs::GetString("ButterflyName"), "Ann");
    Press("STOP");
    EXPECT_EQ(GameScript::gState, "Splash");
}

TEST_F(LegacyMenuTest, OptionsFlipTouchAndQualityChangesAreAppliedAndStored) {
    Press("OPTIONS");
    ASSERT_EQ(GameScript::gState, "Options");
    // Reads the entry afresh at each call, since a press changes its text. The touch control is
    // named by that text, so after the flip it has to be pressed as TOUCH ON.
    const auto touchEntry = [this] { return menu_->pChoices.at(2); };
    EXPECT_EQ(touchEntry(), "TOUCH OFF");
    Press("TOUCH OFF");
    EXPECT_EQ(touchEntry(), "TOUCH ON");
    EXPECT_TRUE(GameScript::gAndroid);
    Press("TOUCH ON");
    EXPECT_FALSE(GameScript::gAndroid);

    Press("QUALITY");
    ASSERT_EQ(GameScript::gState, "Quality");
    EXPECT_EQ(menu_->pChoices.at(4), "Shadows:: Medium");
    struct Step {
        const char* control;
        const char* entry;   // the entry's text afterwards
        const char* stored;  // the stored choice afterwards
    };
    // The steps build on one another, so their order matters. Shadows is the fifth stored number:
    // from Medium, 2, a press gives High, 3, and the next wraps to Off, 0. Texture quality is the
    // third, which goes from 0 to 2 for Low. Defaults brings back 0 and 2 in these places.
    const Step steps[] = {{"Shadows", "Shadows:: High", "1;0;0;2;3;3"},
                          {"Shadows", "Shadows:: Off", "1;0;0;2;0;3"},
                          {"Texture Quality", "Texture Quality:: Low", "1;0;2;2;0;3"},
                          {"Antialiasing", "Antialiasing:: Off", "1;0;2;2;0;3"},
                          {"Defaults", "Shadows:: Medium", "1;0;0;2;2;3"}};
    for (const Step& step : steps) {
        Press(step.control);
        const auto& entries = menu_->pChoices;
        // Searched by full text, because the control is named only by the part before the colons.
        EXPECT_NE(std::find(entries.begin(), entries.end(), step.entry), entries.end()) << step.control;
        EXPECT_EQ(eng::Prefs::GetString(game::GV_Quality::gPrefsKey), step.stored) << step.control;
    }
    Press("Back");
    EXPECT_EQ(GameScript::gState, "Options");
}

TEST_F(LegacyMenuTest, RoomPagesReachEveryRoomAndFullRoomsCannotBeChosen) {
    // Set directly, which skips name entry and the connection, so the room counts have to be
    // filled in by hand.
    GameScript::gState = "Choose Room";
    // Sixteen players make room 1 full. It keeps its place among the seven entries but gets no
    // named control, so nothing can press it.
    MUSScript::pRoomCounts[1] = 16;
    MUSScript::gRoomCountsKnown = true;
    Frames(2);
    ASSERT_EQ(menu_->pChoices.size(), 7u);  // six rooms and BACK
    EXPECT_FALSE(menu_->pAllowed[1]);
    EXPECT_FALSE(eng::InterfaceControls::Find(FrontMenuScript::RoomControlName(1)).has_value());
    EXPECT_TRUE(eng::InterfaceControls::Find(FrontMenuScript::RoomControlName(0)).has_value());

    Press("RoomsUp");
    EXPECT_EQ(menu_->pRoomIndex, 0) << "up does nothing on the first page";
    // Each press moves the list by one room and presses at the end change nothing. Twelve are
    // enough for up to eighteen rooms; a longer list needs more.
    for (int i = 0; i < 12; ++i)
        Press("RoomsDown");
    // pRoomIndex is the first room shown, so it stops a page before the end: fourteen rooms would
    // give 8, showing rooms 8 to 13.
    const int lastPage = static_cast<int>(MUSScript::pRoomIDs.size()) - FrontMenuScript::kRoomsPerPage;
    EXPECT_EQ(menu_->pRoomIndex, lastPage);
    EXPECT_EQ(menu_->pChoices.at(5), MUSScript::ShowRooms1().back()) << "the last room is on the last page";

    // Room controls are numbered through the whole list, not by their place on the page, so the
    // last of the six is lastPage + 5.
    Press(FrontMenuScript::RoomControlName(lastPage + 5));
    EXPECT_EQ(menu_->pRoomIndexChosen, lastPage + 5);
    EXPECT_EQ(GameScript::gState, "LoadLevel") << "chosen, then loaded through the room connection";
}

// Goes to the new menu and back. From the first switch on, menus are looked up in the world,
// because menu_ no longer points to a living object.
TEST_F(LegacyMenuTest, TheChoiceBetweenTheTwoMenusIsStoredAndShownAtOnce) {
    Press("OPTIONS");
    Press("NEW MENU");
    Frames(2);
    EXPECT_EQ(eng::Prefs::GetString(game::TitleMenuChoice::kKey), game::TitleMenuChoice::kNew);
    ASSERT_NE(eng::World::Get().FindObjectOfType<game::FrontCanvas>(), nullptr);
    EXPECT_EQ(eng::World::Get().FindObjectOfType<FrontMenuScript>(), nullptr);

    Press("SplashPanel/ButtonHolder/Settings");
    Press("SettingsPanel/MenuButton");
    Frames(2);
    EXPECT_EQ(eng::Prefs::GetString(game::TitleMenuChoice::kKey), game::TitleMenuChoice::kLegacy);
    EXPECT_NE(eng::World::Get().FindObjectOfType<FrontMenuScript>(), nullptr);
    // The legacy menu starts again on its splash screen, not on the options it was left from.
    EXPECT_EQ(GameScript::gState, "Splash");
}

// Sets each state by hand, so that screens such as Waiting are laid out at all three sizes without
// a server or a window.
TEST_F(LegacyMenuTest, EveryScreenKeepsItsControlsInsideTheScreen) {
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1920, 1080}, std::pair{640, 480}}) {
        eng::Screen::Set(w, h, 96);
        for (const char* state : {"Awake", "Splash", "Help", "Discord", "Options", "Resolution", "Quality",
                                  "Choose name", "Waiting", "WaitingRoom", "Pre-lobby", "Choose Room"}) {
            GameScript::gState = state;
            Frames(2);
            // If the menu moved on by itself during the two frames, the checks below would measure
            // another screen under this name.
            ASSERT_EQ(GameScript::gState, state);
            const auto& shown = eng::InterfaceControls::shown();
            // With no controls listed, the loop below would pass without checking anything.
            EXPECT_FALSE(shown.empty()) << state;
            for (const eng::NamedControl& c : shown) {
                EXPECT_GE(c.rect.x, 0) << state << " " << c.name << " at " << w << "x" << h;
                EXPECT_GE(c.rect.y, 0) << state << " " << c.name;
                EXPECT_LE(c.rect.x + c.rect.width, w) << state << " " << c.name << " at " << w << "x" << h;
                EXPECT_LE(c.rect.y + c.rect.height, h) << state << " " << c.name << " at " << w << "x" << h;
            }
        }
    }
}

}  // namespace
