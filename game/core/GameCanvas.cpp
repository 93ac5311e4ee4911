// Name labels over remote creatures: rebuilt when the registry's size changes, placed every frame.
#include "game/core/GameCanvas.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/remote/BaddyScript.h"

namespace game {

// Keeps one text label for each remote creature and moves it over that creature every frame.
// LateUpdate compares the size of BaddyScript::gBaddies with `playerNames` and has SetPlayerNames
// rebuild the labels when they differ; PlaceLabels then pairs both lists by index. Names are
// written again on each placing, so a label follows whichever creature now has its index, even if
// the registry changed but kept its size.
void GameCanvas::Start() {
    playerNames.clear();
}

eng::GameObject* GameCanvas::NamesHolder() {
    // Found by name, so the holder is made once and used again by later rebuilds.
    if (eng::Transform* holder = transform().Find(kPlayerNames)) return &holder->gameObject();
    eng::GameObject* holder = eng::ui::CreateElement(gameObject().world(), &gameObject(), kPlayerNames, {});
    // Stretched over the canvas so that label anchors refer to the whole canvas and not to the
    // empty rectangle it was made with.
    holder->GetComponent<eng::RectTransform>()->Stretch();
    return holder;
}

eng::GameObject* GameCanvas::MakeLabel(eng::GameObject& holder) {
    eng::World& world = gameObject().world();
    // A template must hold exactly one Text: SetPlayerNames counts Texts, and any other number
    // would never match the registry and cause a rebuild every frame.
    if (nameOverlay) {
        eng::GameObject* label = world.Instantiate(*nameOverlay);
        if (label) label->transform().SetParent(&holder.transform(), false);
        return label;
    }
    eng::GameObject* label =
        eng::ui::CreateText(world, &holder, "NameOverlay", eng::Rect(0, 0, 200, 24), "", kLabelFontSize);
    auto* text = label->GetComponent<eng::Text>();
    text->color = eng::Color::white();
    text->alignment = eng::TextAnchor::MiddleCenter;
    // A name wider than the 200 unit box stays on one line.
    text->wordWrap = false;
    return label;
}

void GameCanvas::SetPlayerNames() {
    eng::GameObject* holder = NamesHolder();
    eng::World& world = gameObject().world();
    // Taken out of the holder at once: destroyed objects stay in the tree until the frame ends.
    const std::vector<eng::Transform*> old = holder->transform().children();
    for (eng::Transform* child : old) {
        child->SetParent(nullptr);
        world.Destroy(&child->gameObject());
    }
    for (std::size_t i = 0; i < BaddyScript::gBaddies.size(); ++i)
        MakeLabel(*holder);
    // Gathered only after the old labels have left the holder, or their Texts would be counted
    // too.
    playerNames = holder->GetComponentsInChildren<eng::Text>(true);
}

void GameCanvas::LateUpdate() {
    if (BaddyScript::gBaddies.size() != playerNames.size()) SetPlayerNames();
    PlaceLabels();
}

void GameCanvas::PlaceLabels() {
    const eng::Camera* camera = eng::Camera::main();
    // Both sizes bound the loop, since a rebuild may yield fewer labels than creatures.
    for (std::size_t i = 0; i < BaddyScript::gBaddies.size() && i < playerNames.size(); ++i) {
        eng::Text* label = playerNames[i];
        const BaddyScript& baddy = *BaddyScript::gBaddies[i];
        // Without a camera the depth is set to -1, which hides every label through the same test
        // as a creature behind the camera.
        const eng::Vector3 screen = camera ? camera->WorldToScreenPoint(baddy.pPos) : eng::Vector3(0, 0, -1);
        if (screen.z < 0) {
            label->gameObject().SetActive(false);
            continue;
        }
        label->text = baddy.pName;
        label->gameObject().SetActive(true);
        // Screen points count from the bottom-left; the interface counts from the top-left.
        if (auto* rect = label->gameObject().GetComponent<eng::RectTransform>()) {
            // With y counted downward, anchor (0, 1) is the holder's bottom-left corner: a
            // creature 200 above the bottom gets y -200. The centred pivot puts the middle of the
            // label on that point.
            rect->anchorMin = rect->anchorMax = eng::Vector2(0, 1);
            rect->pivot = eng::Vector2(0.5f, 0.5f);
            rect->anchoredPosition = eng::Vector2(screen.x, -screen.y);
        }
    }
}

}  // namespace game
