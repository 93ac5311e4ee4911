// The title flow through the real interface: pointer presses and typed text reach the title
// canvas of the "titles" scene through the input and interface systems, as a player's would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "content/plain/GameScenes.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/net/Protocol.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InterfaceSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameScript.h"
#include "game/core/GameTile.h"
#include "game/net/LiteLobbyPeer.h"
#include "game/net/MUSScript.h"
#include "game/title/BrowserLink.h"
#include "game/title/FrontCanvas.h"
#include "game/title/FrontMenuScript.h"
#include "game/title/TitleAutopilot.h"
#include "server/EmbeddedServer.h"
#include "tests/game/GameFixture.h"

namespace {

using game::FrontCanvas;
using game::GameScript;
using game::MUSScript;

// Input the test hands over frame by frame.
class HandInput : public eng::InputBackend {
  public:
    // Hands over the whole batch and empties it, so a batch assigned to pending reaches the game
    // in the next frame exactly once; a frame with nothing assigned sees no input. The time
    // argument is ignored: timing comes only from which frame a batch is set before.
    void Collect(double, std::vector<eng::InputEvent>& out) override {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    }
    std::vector<eng::InputEvent> pending;
};

class TitleFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        Reset();
        eng::Prefs::OpenInMemory();
        eng::Time::SetFixedFrameTime(1.0f / 60);
        content::RegisterGameScenes();
        input_ = std::make_shared<eng::InputSystem>();
        hand_ = std::make_shared<HandInput>();
        input_->AddBackend(hand_);
        world().AddSystem(input_);
        world().AddSystem(std::make_shared<eng::InterfaceSystem>());
        world().LoadScene("splash");
        Frames(3);
        MUSScript::pServer = "127.0.0.1:1";  // nothing answers: only the attempt to connect shows
        canvas_ = world().FindObjectOfType<FrontCanvas>();
        ASSERT_NE(canvas_, nullptr);
    }
    void TearDown() override {
        Reset();
        eng::Prefs::Close();
    }
    static void Reset() { ResetGameState(); }
    static eng::World& world() { return eng::World::Get(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world().Frame();
    }
    eng::GameObject* At(const std::string& path) const {
        eng::Transform* t = canvas_->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // Down over the element's centre in one frame, up in the next (handled in that frame's pass),
    // then a frame in which whatever the click showed is laid out.
    void Click(eng::GameObject* target) {
        Press(target);
        Release(target);
    }
    // The two halves of a click: down over the element's centre in one frame, up in the next.
    void Press(eng::GameObject* target) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->activeInHierarchy()) << target->name();
        hand_->pending = {Pointer(eng::InputEvent::Type::MouseMove, *target),
                          Pointer(eng::InputEvent::Type::MouseDown, *target)};
        Frames(1);
    }
    void Release(eng::GameObject* target) {
        ASSERT_NE(target, nullptr);
        hand_->pending = {Pointer(eng::InputEvent::Type::MouseUp, *target)};
        Frames(2);
    }
    static eng::InputEvent Pointer(eng::InputEvent::Type type, eng::GameObject& target) {
        eng::InputEvent e;
        e.type = type;
        e.position = target.GetComponent<eng::RectTransform>()->rect().center();
        return e;
    }
    void TypeName(const std::string& name) {
        Click(&canvas_->NameInputField->gameObject());
        eng::InputEvent text;
        text.type = eng::InputEvent::Type::Text;
        text.text = name;
        hand_->pending = {text};
        Frames(1);
    }
    std::string Hint() const { return canvas_->NameInputField->placeholder->text; }
    eng::Button* RoomButton(int i) const {
        eng::GameObject* holder = At(FrontCanvas::kRoomHolderPath);
        for (eng::Transform* child : holder->transform().children())
            if (child->gameObject().name() == "Level" + std::to_string(i) && child->gameObject().activeSelf())
                return child->gameObject().GetComponent<eng::Button>();
        return nullptr;
    }
    void OpenRoomMenu() {
        Click(At("SplashPanel/ButtonHolder/Name"));
        TypeName("Ann");
        Click(At("NamePanel/OkButton"));
        ASSERT_EQ(canvas_->menuState, "Room");
        Frames(2);
    }

    std::shared_ptr<eng::InputSystem> input_;
    // Shared with input_, so the test can go on filling pending after the input system has taken
    // the backend.
    std::shared_ptr<HandInput> hand_;
    // Not owned: it points into the loaded scene and is no longer valid once another scene has
    // replaced that one.
    FrontCanvas* canvas_ = nullptr;
};

TEST_F(TitleFlowTest, NamesAreCheckedBeforeAnythingIsStoredOrConnected) {
    EXPECT_EQ(canvas_->menuState, "Splash");
    Click(At("SplashPanel/ButtonHolder/Name"));
    ASSERT_EQ(canvas_->menuState, "Name");
    EXPECT_FALSE(At("SplashPanel")->activeSelf());
    EXPECT_TRUE(At("NamePanel")->activeSelf());

    struct Case {
        const char* typed;
        const char* hint;
    };
    // " a " counts as blank although it holds a letter: without its spaces one character is left,
    // and that is too short, while the two letters of "Al" are accepted further down.
    for (const Case& c : {Case{"", "No blank name"}, Case{" a ", "No blank name"},
                          Case{"  \t", "No blank name"}, Case{"SHITHEAD", "No bads words"}}) {
        // The first case presses OK on an untouched field. The later ones can type straight away
        // because each refusal leaves the field empty, so nothing is appended to the name before.
        if (*c.typed) TypeName(c.typed);
        Click(At("NamePanel/OkButton"));
        EXPECT_EQ(Hint(), c.hint) << '"' << c.typed << '"';
        EXPECT_EQ(canvas_->NameInputField->text(), "");
        EXPECT_EQ(canvas_->menuState, "Name");
        // A refused name must leave no trace in any of the three places that an accepted one
        // reaches: the stored preferences, the connection state and the game's own player name.
        EXPECT_FALSE(eng::Prefs::HasKey(FrontCanvas::kNameKey));
        EXPECT_EQ(MUSScript::STATE_CURRENT, "");
        EXPECT_EQ(GameScript::gName, "");
    }

    TypeName("Al");
    Click(At("NamePanel/OkButton"));
    EXPECT_EQ(canvas_->menuState, "Room");
    EXPECT_EQ(eng::Prefs::GetString(FrontCanvas::kNameKey), "Al");
    EXPECT_EQ(GameScript::gName, "Al");
    EXPECT_EQ(MUSScript::STATE_CURRENT, "connecting");
    Frames(2);
    EXPECT_EQ(GameScript::gState, "waiting");  // the room list was rebuilt on opening
}

TEST_F(TitleFlowTest, RoomListFollowsTheLobbyWhileShownAndLocksFullRooms) {
    OpenRoomMenu();
    ASSERT_NE(RoomButton(1), nullptr);
    // Nothing has answered: no counts are offered before the lobby sends them.
    EXPECT_EQ(RoomButton(1)->label()->text, "Golden Pond1_____?/16 >      1");
    EXPECT_EQ(canvas_->roomChoices.size(), 17u);

    // Takes the place of the lobby's answer, as room name and player count, so no service is
    // needed. With 16 places in a room, 16 players turn the label to "FULL" and 3 show as "3/16".
    eng::net::Hashtable report;
    report.Set("Golden Pond1", 16);
    report.Set("Old Sycamore1", 3);
    MUSScript::RoomsToLists(report);
    Frames(1);  // the first counts show at once
    EXPECT_EQ(RoomButton(1)->label()->text, "FULL");
    EXPECT_FALSE(RoomButton(1)->interactable);
    EXPECT_FALSE(canvas_->roomAllowed[1]);
    EXPECT_EQ(RoomButton(0)->label()->text, "Old Sycamore1_____3/16 >      0");
    Frames(2);

    Click(&RoomButton(1)->gameObject());  // full: no reaction
    Frames(2);
    EXPECT_EQ(world().activeSceneName(), "titles");
    EXPECT_NE(GameScript::gState, "LoadLevel");

    // With another menu open the list is left alone.
    Click(At("RoomPanel/BackButton"));
    ASSERT_EQ(canvas_->menuState, "Name");
    // The time of the last rebuild is the evidence here: new counts arrive and five seconds of
    // game time pass, yet it must stay the same while the name menu is open.
    const double built = canvas_->lastRoomListTime();
    report.Set("Golden Pond1", 2);
    MUSScript::RoomsToLists(report);
    Frames(300);
    EXPECT_EQ(canvas_->lastRoomListTime(), built);
}

// The room list is rebuilt every few seconds while it shows; a rebuild that falls due in the frame
// that takes the click on a room must not undo the choice (the garden would never load, or load and
// never lead back when the service cannot be reached).
TEST_F(TitleFlowTest, ARoomListRebuildDueAsARoomIsChosenLeavesTheChoiceAlone) {
    OpenRoomMenu();
    eng::GameObject* room = &RoomButton(0)->gameObject();
    Press(room);
    canvas_->pingTime = 0;  // the next rebuild is due now
    Release(room);
    EXPECT_EQ(GameScript::gState, "wait");
    EXPECT_EQ(GameScript::gLevel, "Old Sycamore");
}

// Real-time frames (the network keeps its own clock) until `done`, at most `seconds`.
// How long to wait for the room service's answers: a connect attempt gives up after four seconds,
// but a busy machine may run few frames in that time; the bound only ends a failing wait.
constexpr int kServiceWaitSeconds = 60;

bool RealFramesUntil(const std::function<bool()>& done, int seconds = kServiceWaitSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        eng::World::Get().Frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A garden that cannot be entered leads back to the room list with the reason, never to an empty
// garden that waits for ever: a room service that does not answer, and a full room.
TEST_F(TitleFlowTest, AGardenThatCannotBeEnteredLeadsBackToTheRoomListSayingWhy) {
    OpenRoomMenu();
    ASSERT_TRUE(RealFramesUntil([] { return !GameScript::gRoomNotice.empty(); }));
    EXPECT_EQ(GameScript::gRoomNotice, "Cannot reach 127.0.0.1:1");
    Frames(1);
    EXPECT_EQ(At("RoomPanel/Notice")->GetComponent<eng::Text>()->text, "Cannot reach 127.0.0.1:1");

    Click(&RoomButton(0)->gameObject());
    ASSERT_EQ(GameScript::gState, "wait");
    ASSERT_TRUE(RealFramesUntil([] { return world().activeSceneName() == "titles"; }));
    canvas_ = world().FindObjectOfType<FrontCanvas>();
    Frames(2);
    ASSERT_NE(canvas_, nullptr);
    EXPECT_EQ(canvas_->menuState, "Room");
    EXPECT_EQ(GameScript::gRoomNotice, "Cannot reach 127.0.0.1:1");

    // Rooms of one, and Golden Pond1 taken.
    rooms::ServerSettings small;
    small.roomCapacity = 1;
    rooms::EmbeddedServer server;
    ASSERT_TRUE(server.Start(0, small));
    MUSScript::pServer = "127.0.0.1:" + std::to_string(server.Port());
    struct Player : eng::net::RoomPeerListener {
        Player() : peer(*this) {}
        void OnStatusChanged(int code) override {
            if (code == eng::net::StatusCode::Connect)
                peer.OpJoinFromLobby("Golden Pond1", MUSScript::LobbyForGame, nullptr, false);
        }
        void OnOperationResponse(const eng::net::OperationResponse& r) override {
            joined = r.parameters.FindInt(eng::net::ParamKey::ActorNr) != nullptr;
        }
        void OnEvent(const eng::net::EventData&) override {}
        bool joined = false;
        game::LiteLobbyPeer peer;
    } other;
    ASSERT_TRUE(other.peer.Connect(MUSScript::pServer, MUSScript::kApplication));
    ASSERT_TRUE(RealFramesUntil([&] {
        other.peer.Service();
        return other.joined;
    }));
    MUSScript::ConnectToServer();
    ASSERT_TRUE(RealFramesUntil([&] {
        other.peer.Service();
        return MUSScript::gRoomCountsKnown;
    }));
    EXPECT_EQ(GameScript::gRoomNotice, "") << "reaching the service again clears what could not be reached";
    Frames(1);
    Click(&RoomButton(1)->gameObject());  // 1/16 is shown: the service's own limit refuses the join
    ASSERT_EQ(GameScript::gState, "wait");
    ASSERT_TRUE(RealFramesUntil([&] {
        other.peer.Service();
        return world().activeSceneName() == "titles";
    }));
    Frames(2);
    canvas_ = world().FindObjectOfType<FrontCanvas>();
    ASSERT_NE(canvas_, nullptr);
    EXPECT_EQ(canvas_->menuState, "Room");
    EXPECT_EQ(GameScript::gRoomNotice, "That room is full: choose another one");
    MUSScript::ForceQuit();
}

TEST_F(TitleFlowTest, EscapeReturnsToTheTitleFromTheMenusAndAGardenBeingEntered) {
    eng::InputEvent escape;
    escape.type = eng::InputEvent::Type::KeyDown;
    escape.key = eng::KeyCode::Escape;
    eng::InputEvent release = escape;
    release.type = eng::InputEvent::Type::KeyUp;
    OpenRoomMenu();
    hand_->pending = {escape, release};
    Frames(2);
    EXPECT_EQ(canvas_->menuState, "Splash");

    // Passes only if Escape really led back to the first screen, since the Name button must be
    // active to be clicked.
    OpenRoomMenu();
    // No service answers at this address, so the garden is still in "wait" when Escape arrives.
    Click(&RoomButton(2)->gameObject());
    Frames(2);
    ASSERT_EQ(world().activeSceneName(), "Jardin de Nuit");
    ASSERT_EQ(GameScript::gState, "wait");
    hand_->pending = {escape};
    Frames(3);
    EXPECT_EQ(world().activeSceneName(), "titles");
    canvas_ = world().FindObjectOfType<FrontCanvas>();
    ASSERT_NE(canvas_, nullptr);
    EXPECT_EQ(canvas_->menuState, "Splash");
}

TEST_F(TitleFlowTest, ChoosingARoomLoadsItsGarden) {
    OpenRoomMenu();
    // The gardens repeat in threes: 4 % 3 = 1 is Golden Pond, and 4 / 3 + 1 = 2 is its number,
    // which makes "Golden Pond2".
    Click(&RoomButton(4)->gameObject());
    EXPECT_EQ(canvas_->pRoomIndexChosen, 4);
    EXPECT_EQ(MUSScript::gRoomName, "Golden Pond2");
    EXPECT_EQ(GameScript::gLevel, "Golden Pond");
    EXPECT_EQ(GameScript::gState, "wait");  // the core took "LoadLevel" in the frame after the press
    Frames(1);
    EXPECT_EQ(world().activeSceneName(), "Golden Pond");
}

TEST_F(TitleFlowTest, HelpAndSettingsScreens) {
    Click(At("SplashPanel/ButtonHolder/Help"));
    ASSERT_EQ(canvas_->menuState, "Help");
    EXPECT_NE(At("HelpPanel/HelpText")->GetComponent<eng::Text>()->text.find("nectar"), std::string::npos);
    Click(At("HelpPanel/WebButton"));
    EXPECT_EQ(game::BrowserLink::lastOpened(), FrontCanvas::kDefaultMakerAddress);
    EXPECT_EQ(canvas_->menuState, "Help");  // the web page changes no menu
    Click(At("HelpPanel/BackButton"));
    EXPECT_EQ(canvas_->menuState, "Splash");  // "Help" goes back to the first screen

    Click(At("SplashPanel/ButtonHolder/Settings"));
    ASSERT_EQ(canvas_->menuState, "Settings");
    auto* field = At("SettingsPanel/ServerField")->GetComponent<eng::InputField>();
    // In turn: no port at all, port 0, a port above 65535, a space in the host, and an empty host.
    // After each one the Save button must still be active for the next click, so a refusal also
    // has to keep the settings open.
    for (const char* bad : {"no port", "host:0", "host:70000", "a b:5055", ":5055"}) {
        field->SetText(bad);
        Click(At("SettingsPanel/SaveButton"));
        EXPECT_EQ(MUSScript::pServer, "127.0.0.1:1") << bad;
    }
    EXPECT_FALSE(eng::Prefs::HasKey(MUSScript::kServerKey));
    field->SetText("rooms.example.org:5055");
    Click(At("SettingsPanel/SaveButton"));
    EXPECT_EQ(MUSScript::pServer, "rooms.example.org:5055");
    EXPECT_EQ(eng::Prefs::GetString(MUSScript::kServerKey), "rooms.example.org:5055");
}

TEST(BrowserLinkTest, OnlyPlainWebAddressesAreOpened) {
    for (const char* ok : {"https://www.example.com/lumiwing", "http://example.org", "https://a.b/c?d=e&f=g"})
        EXPECT_TRUE(game::BrowserLink::IsSafeWebAddress(ok)) << ok;
    // Refused are other schemes, addresses without a host, a leading dash that a program could
    // read as an option, and spaces, quotes, backquotes or line ends that could break up a command
    // line.
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "https://", "https:///x", "-https://x", "https://x y",
          "https://x\"; rm -rf /", "https://x`id`", "ftp://x", "https://x\n"})
        EXPECT_FALSE(game::BrowserLink::IsSafeWebAddress(bad)) << bad;
}

// The --name/--room driver against a real room service: it types the name, waits for the lobby's
// counts and presses the room; the garden's plant colliders are built and the room is joined.
TEST_F(TitleFlowTest, DriverPlaysTheTitleToAGarden) {
    rooms::EmbeddedServer server;
    ASSERT_TRUE(server.Start(0));
    MUSScript::pServer = "127.0.0.1:" + std::to_string(server.Port());
    eng::Time::ClearFixedFrameTime();  // real time, so the service answers within the frames
    auto driver = std::make_shared<game::TitleAutopilot>("Ann", 4);
    // Works beside hand_, which stays empty here, so all input comes from the driver.
    input_->AddBackend(driver);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Running out of time is not a failure in itself; the checks after the loop then show how far
    // the driver came.
    while (GameScript::gState != "Play" && std::chrono::steady_clock::now() < end) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Done says only that the driver has stopped, which it also does after a refused name, so the
    // game state is checked as well.
    EXPECT_EQ(driver->step(), game::TitleAutopilot::Step::Done);
    EXPECT_EQ(GameScript::gState, "Play");
    EXPECT_EQ(world().activeSceneName(), "Golden Pond");
    EXPECT_EQ(MUSScript::gRoomName, "Golden Pond2");
    EXPECT_TRUE(MUSScript::gMUSConnected);
    EXPECT_EQ(eng::Prefs::GetString(FrontCanvas::kNameKey), "Ann");
    EXPECT_NE(world().Find("PlantCollider"), nullptr);
    MUSScript::ForceQuit();
}

TEST_F(TitleFlowTest, DriverStopsAtTheNameScreenWhenTheNameIsRefused) {
    auto driver = std::make_shared<game::TitleAutopilot>("x", 0);
    input_->AddBackend(driver);
    // Half a second of game time, enough for the driver to type, be refused and give up. The
    // connection state staying empty shows that it never got as far as a room.
    Frames(30);
    EXPECT_EQ(driver->step(), game::TitleAutopilot::Step::Done);
    EXPECT_EQ(canvas_->menuState, "Name");
    EXPECT_EQ(Hint(), "No blank name");
    EXPECT_EQ(MUSScript::STATE_CURRENT, "");
}

}  // namespace
