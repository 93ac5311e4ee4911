// The --name/--room driver of the title screen: pointer and text events aimed at the laid-out
// interface, one step at a time.
#include "game/title/TitleAutopilot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"
#include "game/title/FrontCanvas.h"

namespace game {
namespace {

// Drives the title screen by emitting input events, never by calling the menu's code. Each Collect
// call handles the current step, and most steps move on only when the canvas or game state shows
// that the input took effect. Click spreads a press over two calls through pressing_, so a step
// that clicks must be run again to release the button. Advance records when a step began, which
// WaitForRooms uses for its time limit. Done is final: failures are logged and end there as well.
eng::InputEvent PointerEvent(eng::InputEvent::Type type, const eng::Vector2& at) {
    eng::InputEvent e;
    e.type = type;
    e.index = 0;
    e.position = at;
    return e;
}

}  // namespace

TitleAutopilot::TitleAutopilot(std::string name, std::optional<int> room)
    : name_(std::move(name)), room_(room) {}

// Null means "not clickable yet", which callers treat as a reason to try again on the next call.
// Accepts null itself, so a failed lookup can be passed straight in.
eng::GameObject* TitleAutopilot::Visible(eng::GameObject* object) {
    if (!object || !object->activeInHierarchy()) return nullptr;
    auto* rect = object->GetComponent<eng::RectTransform>();
    // Laid out by an interface pass since it was shown.
    if (!rect || rect->rect().width <= 0 || rect->rect().height <= 0) return nullptr;
    return object;
}

bool TitleAutopilot::Click(eng::GameObject* target, std::vector<eng::InputEvent>& out) {
    // The centre is worked out on both calls, so the release follows a target that moved after the
    // press. The target must have come through Visible, since the RectTransform is not checked
    // here.
    const eng::Vector2 centre = target->GetComponent<eng::RectTransform>()->rect().center();
    if (!pressing_) {
        out.push_back(PointerEvent(eng::InputEvent::Type::MouseMove, centre));
        out.push_back(PointerEvent(eng::InputEvent::Type::MouseDown, centre));
        pressing_ = true;
        return false;
    }
    out.push_back(PointerEvent(eng::InputEvent::Type::MouseUp, centre));
    pressing_ = false;
    return true;
}

void TitleAutopilot::Advance(Step next, double gameTime) {
    step_ = next;
    stepSince_ = gameTime;
}

eng::GameObject* TitleAutopilot::RoomButton(FrontCanvas& canvas) const {
    eng::Transform* holder = canvas.transform().Find(FrontCanvas::kRoomHolderPath);
    if (!holder) return nullptr;
    // Room 3 is looked up as the child "Level3". room_ must hold a value; CheckAccepted enters the
    // room steps only when it does.
    const std::string wanted = "Level" + std::to_string(*room_);
    for (eng::Transform* child : holder->children())
        if (child->gameObject().name() == wanted && child->gameObject().activeSelf())
            return &child->gameObject();
    return nullptr;
}

void TitleAutopilot::Collect(double gameTime, std::vector<eng::InputEvent>& out) {
    if (step_ == Step::Done) return;
    eng::World& world = eng::World::Get();
    if (world.activeSceneName() != GameScript::kTitleScene) return;
    auto* canvas = world.FindObjectOfType<FrontCanvas>();
    // Until the canvas exists and has chosen a menu state there is nothing to aim at, so the step
    // stays as it is.
    if (!canvas || canvas->menuState.empty()) return;
    eng::Transform& root = canvas->transform();

    switch (step_) {
        case Step::OpenName: {
            eng::Transform* button = root.Find(std::string(FrontCanvas::kSplashHolderPath) + "/Name");
            if (canvas->menuState == "Name") {
                Advance(Step::FocusField, gameTime);
            } else if (eng::GameObject* target = Visible(button ? &button->gameObject() : nullptr)) {
                // The result is ignored because the menu state, not the click, ends this step; the
                // button is clicked again until the name menu opens.
                Click(target, out);
            }
            break;
        }
        case Step::FocusField: {
            eng::InputField* field = canvas->NameInputField.Get();
            if (!field) return;
            // The field can be focused while the button is still down. Waiting for !pressing_
            // sends the release first, so the next step's click starts with a fresh press.
            if (field->isFocused() && !pressing_) {
                Advance(Step::TypeName, gameTime);
            } else if (eng::GameObject* target = Visible(&field->gameObject())) {
                Click(target, out);
            }
            break;
        }
        case Step::TypeName: {
            eng::InputEvent typed;
            typed.type = eng::InputEvent::Type::Text;
            typed.text = name_;
            out.push_back(typed);
            Advance(Step::PressAccept, gameTime);
            break;
        }
        case Step::PressAccept: {
            eng::Transform* button = root.Find("NamePanel/OkButton");
            eng::GameObject* target = Visible(button ? &button->gameObject() : nullptr);
            if (target && Click(target, out)) Advance(Step::CheckAccepted, gameTime);
            break;
        }
        case Step::CheckAccepted: {
            // The press was handled in the last frame's interface pass.
            if (canvas->menuState == "Room") {
                eng::Log::Info("title driver: name accepted");
                // Without a room the run ends at the room list.
                Advance(room_ ? Step::WaitForRooms : Step::Done, gameTime);
            } else {
                eng::Log::Warning("title driver: the name \"" + name_ + "\" was refused");
                Advance(Step::Done, gameTime);
            }
            break;
        }
        case Step::WaitForRooms: {
            // Records only the first moment the lobby is joined and an ID is present; -1 means not
            // yet.
            if (lobbyAnsweredAt_ < 0 && MUSScript::STATE_CURRENT == "joininglobby" && GameScript::gID > 0)
                lobbyAnsweredAt_ = gameTime;
            // The list a player would look at: rebuilt after the lobby's counts came in.
            const bool counted = lobbyAnsweredAt_ >= 0 && canvas->lastRoomListTime() > lobbyAnsweredAt_;
            // With an answer at 10.0, a list built at 9.8 does not count but one built at 10.5
            // does. If the step began at 8.0, it moves on after 12.0 in either case.
            if (counted || gameTime - stepSince_ > kLobbyPatience) Advance(Step::PressRoom, gameTime);
            break;
        }
        case Step::PressRoom: {
            // Tested before the button, so a click that has started the level is not repeated.
            if (GameScript::gState == "LoadLevel" || GameScript::gState == "wait") {
                Advance(Step::Done, gameTime);
                break;
            }
            eng::GameObject* target = Visible(RoomButton(*canvas));
            if (!target) break;
            auto* button = target->GetComponent<eng::Button>();
            if (button && !button->interactable) {
                eng::Log::Warning("title driver: room " + std::to_string(*room_) + " is full");
                Advance(Step::Done, gameTime);
                break;
            }
            // A rebuild between press and release loses the click; try again, as a player would.
            if (Click(target, out) && ++roomTries_ >= 20) {
                eng::Log::Warning("title driver: the room button did not respond");
                Advance(Step::Done, gameTime);
            }
            break;
        }
        case Step::Done:
            break;
    }
}

}  // namespace game
