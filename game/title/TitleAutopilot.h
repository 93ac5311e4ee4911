// TitleAutopilot: plays the title screen as a player would, for --name and --room. It is an input
// source: it moves the pointer to the buttons the interface laid out, presses them and types the
// name into the name field, so the run goes through the same interface a player uses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputBackend.h"

namespace eng {
class GameObject;
}

namespace game {

class FrontCanvas;

class TitleAutopilot : public eng::InputBackend {
  public:
    enum class Step {
        OpenName,
        FocusField,
        TypeName,
        PressAccept,
        CheckAccepted,
        WaitForRooms,
        PressRoom,
        Done
    };

    // Without a room it stops at the room list.
    TitleAutopilot(std::string name, std::optional<int> room);

    void Collect(double gameTime, std::vector<eng::InputEvent>& out) override;
    Step step() const { return step_; }

    // Waited for the lobby's answer before a room is pressed anyway (the level connects again).
    static constexpr double kLobbyPatience = 4.0;

  private:
    // Pointer down over `target` this call, up the next; true once the click is complete.
    bool Click(eng::GameObject* target, std::vector<eng::InputEvent>& out);
    void Advance(Step next, double gameTime);
    static eng::GameObject* Visible(eng::GameObject* object);
    eng::GameObject* RoomButton(FrontCanvas& canvas) const;

    std::string name_;
    std::optional<int> room_;
    Step step_ = Step::OpenName;
    bool pressing_ = false;
    double stepSince_ = 0;
    double lobbyAnsweredAt_ = -1;
    int roomTries_ = 0;
};

}  // namespace game
