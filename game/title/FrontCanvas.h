// FrontCanvas: the title scene's retained interface. It switches the menu panels, checks the typed
// name and connects, and keeps the room buttons in step with the lobby's player counts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class InputField;
class Prefab;
class Text;
class Texture2D;
}  // namespace eng

namespace game {

class FrontCanvas : public eng::Component {
  public:
    static constexpr const char* kNameKey = "ButterflyName";
    // Stored settings: the back-button argument that opens the maker's web page, and its address.
    static constexpr const char* kMakerArgumentKey = "MakerBackArgument";
    static constexpr const char* kMakerAddressKey = "MakerWebAddress";
    static constexpr const char* kDefaultMakerArgument = "Web";
    static constexpr const char* kDefaultMakerAddress = "https://www.example.com/lumiwing";
    static constexpr float kRoomListPeriod = 3;
    static constexpr const char* kRoomHolderPath = "RoomPanel/ButtonsPanel/ButtonHolder";
    static constexpr const char* kSplashHolderPath = "SplashPanel/ButtonHolder";

    // Set by the scene.
    std::shared_ptr<eng::Prefab> buttonPrefab;  // a button with a "Text" label and a "Picture" image
    eng::Ref<eng::InputField> NameInputField;
    eng::Ref<eng::Text> roomNotice;  // on the room list: why the last garden could not be entered
    std::array<std::shared_ptr<eng::Texture2D>, 3> roomChoicePics;

    std::vector<eng::Ref<eng::GameObject>> menuScreens;
    std::string menuState;
    std::vector<std::string> roomChoices;
    std::vector<bool> roomAllowed;
    std::int32_t pRoomIndexChosen = 0;
    float pingTime = 0;

    // Shows the panel named menu + "Panel" and hides every other one.
    void SetMenu(const std::string& menuButtonSelected);
    void CheckName();
    void RoomChosen(std::int32_t msg);
    // "Name" returns to the name menu, the maker argument opens the maker's page, anything else
    // returns to the first screen.
    void BackButton(const std::string& where);
    // Rebuilds the room buttons from the current display texts.
    void BuildRoomList();
    // Game time of the last rebuild (the driver of --room waits for one after the lobby answered).
    double lastRoomListTime() const { return lastRoomListTime_; }

    void Start() override;
    void Update() override;

  private:
    eng::Texture2D* PictureFor(const std::string& text) const;
    double lastRoomListTime_ = -1;
    bool countsShown_ = false;  // the list on show has the lobby's counts
    bool roomChosen_ = false;   // a room was chosen: the garden is being entered
};

}  // namespace game
