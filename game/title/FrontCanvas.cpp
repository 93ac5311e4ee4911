// The title flow: menus, the name check and connect, and the room buttons.
#include "game/title/FrontCanvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/GameScript.h"
#include "game/items/LeafScript.h"
#include "game/net/MUSScript.h"
#include "game/title/BrowserLink.h"
#include "game/title/FrontMenuScript.h"
#include "game/title/RoomLabel.h"

namespace game {
namespace {

// A button with "Garden" and "Count" texts shows the display text's parts there; its label keeps
// the whole text but is not drawn.
void ShowRoomParts(eng::GameObject& button, eng::Text* label, const std::string& text) {
    // Both child objects have to exist before anything is touched; with either one absent the
    // button keeps its single label.
    eng::Transform* garden = button.transform().Find("Garden");
    eng::Transform* count = button.transform().Find("Count");
    if (!garden || !count) return;
    const RoomLabel parts = RoomLabel::Split(text);
    if (auto* t = garden->gameObject().GetComponent<eng::Text>()) t->text = parts.Heading();
    if (auto* t = count->gameObject().GetComponent<eng::Text>())
        t->text = parts.count.empty() ? parts.index : parts.count;
    if (label) label->SetEnabled(false);
}

}  // namespace

void FrontCanvas::Start() {
    // The word list is loaded first because CheckName tests typed names against it.
    FrontMenuScript::LoadRudeWords();
    // The leaves collected in earlier runs count towards wing shapes again.
    if (eng::Prefs::HasKey(LeafScript::kLeavesKey))
        GameScript::gLeaves = std::max(0, eng::Prefs::GetInt(LeafScript::kLeavesKey));
    // The direct children of the canvas are the screens. The list has to be filled before the
    // SetMenu call below, which walks it.
    menuScreens.clear();
    for (eng::Transform* child : transform().children())
        menuScreens.emplace_back(&child->gameObject());
    SetMenu("Splash");
    if (eng::Transform* holder = transform().Find(kSplashHolderPath)) {
        // A splash button's object name doubles as the menu it opens: a child called "Name" leads
        // to "NamePanel". The listener keeps its own copy of the name.
        for (eng::Transform* child : holder->children()) {
            auto* button = child->gameObject().GetComponent<eng::Button>();
            if (!button) continue;
            const std::string menu = child->gameObject().name();
            button->onClick.AddListener([this, menu] { SetMenu(menu); });
        }
    }
    BuildRoomList();
    // Back from a garden that could not be entered: straight to the room list, saying why.
    if (!GameScript::gRoomNotice.empty() && !GameScript::gName.empty()) {
        SetMenu("Room");
        // Set after BuildRoomList, which leaves gState at lower-case "waiting".
        GameScript::gState = "Waiting";
        MUSScript::ConnectToServer();
    }
}

void FrontCanvas::Update() {
    // Escape leads back to the title's first screen from every other menu.
    if (menuState != "Splash" && eng::Input::GetKeyDown(eng::KeyCode::Escape)) SetMenu("Splash");
    const double now = eng::Time::time;
    // Rebuilt every period, and at once when the lobby's first counts arrive; never once a room is
    // chosen, and not while a press is in progress (its button would be replaced under it and the
    // click lost).
    const bool pressing = eng::Input::GetMouseButton(0) || eng::Input::GetMouseButtonUp(0) ||
                          eng::Input::touchCount() > 0;
    // BuildRoomList copies gRoomCountsKnown into countsShown_, so the two differ just until the
    // next finished rebuild. pingTime starts at 0, which makes the list refresh soon after the
    // Room menu first opens.
    if (menuState == "Room" && !roomChosen_ && !pressing &&
        (now > pingTime || countsShown_ != MUSScript::gRoomCountsKnown)) {
        // A rebuild at 10 seconds sets the next one for after 13.
        pingTime = static_cast<float>(now) + kRoomListPeriod;
        BuildRoomList();
    }
    // The text is written only when it differs from the notice, so an unchanged notice costs one
    // comparison a frame.
    if (eng::Text* notice = roomNotice.Get(); notice && notice->text != GameScript::gRoomNotice)
        notice->text = GameScript::gRoomNotice;
}

void FrontCanvas::SetMenu(const std::string& menuButtonSelected) {
    menuState = menuButtonSelected;
    eng::Log::Info("menuState: " + menuState + "msc:" + std::to_string(menuScreens.size()));
    // menuState keeps the bare name, which Update compares, while the screens carry the suffix:
    // "Room" shows "RoomPanel". A name without a matching panel leaves all screens hidden.
    const std::string panel = menuState + "Panel";
    for (const auto& screen : menuScreens)
        if (screen) screen->SetActive(screen->name() == panel);
}

void FrontCanvas::CheckName() {
    eng::InputField* field = NameInputField.Get();
    if (!field) {
        eng::Log::Error("title: no name field");
        return;
    }
    const std::string name = field->text();
    const char* refusal = nullptr;
    // Length is tested before rudeness, and the blank-name message also covers a name with a
    // single visible character, such as "a".
    if (!FrontMenuScript::LongEnough(name))
        refusal = "No blank name";
    else if (FrontMenuScript::IsRude(name))
        refusal = "No bads words";
    if (refusal) {
        // The reason goes into the field's placeholder, so the typed text is cleared along with
        // it. Nothing is stored and no connection is made.
        if (eng::Text* hint = field->placeholder.Get()) hint->text = refusal;
        field->SetText("");
        return;
    }
    // The legacy menu reads the same key in its Awake, so a name accepted here is already filled
    // in there.
    eng::Prefs::SetString(kNameKey, name);
    GameScript::SetName(name);
    GameScript::gState = "Waiting";
    MUSScript::ConnectToServer();
    SetMenu("Room");
}

void FrontCanvas::RoomChosen(std::int32_t msg) {
    eng::Log::Info("room" + std::to_string(msg));
    pRoomIndexChosen = msg;
    // Stops Update from rebuilding the list while the garden is being entered.
    roomChosen_ = true;
    // An old notice would otherwise send the next Start straight back to the room list.
    GameScript::gRoomNotice.clear();
    GameScript::gState = "moo";
    MUSScript::LoadLevel(msg);
}

void FrontCanvas::BackButton(const std::string& where) {
    const std::string makerArgument = eng::Prefs::GetString(kMakerArgumentKey, kDefaultMakerArgument);
    // An empty stored argument turns the web page off. This test comes before the menu names, so a
    // stored argument of "Name" would open the page instead of the name menu.
    if (!makerArgument.empty() && where == makerArgument) {
        BrowserLink::Open(eng::Prefs::GetString(kMakerAddressKey, kDefaultMakerAddress));
        return;
    }
    SetMenu(where == "Name" ? "Name" : "Splash");
}

eng::Texture2D* FrontCanvas::PictureFor(const std::string& text) const {
    // A text that names none of the known gardens gets the first picture. The returned pointer is
    // borrowed from roomChoicePics.
    std::size_t index = 0;
    if (FrontMenuScript::ContainsString(text, "Old Sycamore"))
        index = 0;
    else if (FrontMenuScript::ContainsString(text, "Golden Pond"))
        index = 1;
    else if (FrontMenuScript::ContainsString(text, "Jardin de Nuit"))
        index = 2;
    return roomChoicePics[index].get();
}

void FrontCanvas::BuildRoomList() {
    eng::Transform* holder = transform().Find(kRoomHolderPath);
    if (!holder) {
        eng::Log::Error(std::string("title: no ") + kRoomHolderPath);
        return;
    }
    eng::World& world = gameObject().world();
    // Hidden at once, so this frame's layout already shows only the new buttons.
    for (eng::Transform* child : std::vector<eng::Transform*>(holder->children())) {
        child->gameObject().SetActive(false);
        world.Destroy(&child->gameObject());
    }

    const std::vector<std::string> texts = MUSScript::ShowRooms1();
    countsShown_ = MUSScript::gRoomCountsKnown;
    // One slot more than there are rooms; the last stays empty and not allowed.
    roomChoices.assign(texts.size() + 1, std::string());
    roomAllowed.assign(texts.size() + 1, false);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const int index = static_cast<int>(i);
        roomChoices[i] = texts[i];
        roomAllowed[i] = !FrontMenuScript::ContainsString(texts[i], "FULL");
        // Without a template the texts and permissions are still recorded, only no buttons appear.
        if (!buttonPrefab) continue;
        eng::GameObject* made = world.Instantiate(*buttonPrefab);
        if (!made) continue;
        made->SetName("Level" + std::to_string(index));
        made->transform().SetParent(holder, false);
        auto* button = made->GetComponent<eng::Button>();
        eng::Text* label = button ? button->label() : made->GetComponentInChildren<eng::Text>();
        // For room 2 the label reads as the display text followed by " >      2"; ShowRoomParts
        // then splits this whole text.
        if (label) label->text = texts[i] + " >      " + std::to_string(index);
        if (label) ShowRoomParts(*made, label, label->text);
        eng::Transform* pictureObject = made->transform().Find("Picture");
        // A template without a "Picture" child shows the picture on the button's own image.
        auto* picture = pictureObject ? pictureObject->gameObject().GetComponent<eng::Image>()
                                      : made->GetComponent<eng::Image>();
        if (picture) {
            // PictureFor gives a bare pointer, so the loop looks up the shared pointer that owns
            // it and the image shares the ownership.
            eng::Texture2D* texture = PictureFor(texts[i]);
            for (const auto& pic : roomChoicePics)
                if (pic.get() == texture) picture->texture = pic;
        }
        if (!button) continue;
        if (roomAllowed[i]) {
            button->onClick.AddListener([this, index] { RoomChosen(index); });
        } else {
            // ShowRoomParts has already switched the label off on buttons with both part texts, so
            // this word is drawn on buttons without them.
            if (label) label->text = "FULL";
            button->interactable = false;
        }
    }
    GameScript::gState = "waiting";
    // Reached only when the holder was found, so a failed rebuild does not count as one.
    lastRoomListTime_ = eng::Time::time;
    eng::Log::Info("Refreshed Roomlist" + std::to_string(eng::Time::time));
}

}  // namespace game
