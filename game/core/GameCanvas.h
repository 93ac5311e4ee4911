// GameCanvas: the name of each other player over that player's creature. One text label per entry
// of the remote creature registry, moved to the creature's screen point every frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class GameObject;
class Prefab;
class Text;
}  // namespace eng

namespace game {

class GameCanvas : public eng::Component {
  public:
    static constexpr const char* kPlayerNames = "PlayerNames";
    static constexpr int kLabelFontSize = 16;

    // One name label (an element with a Text); a plain white label when the scene sets none.
    std::shared_ptr<eng::Prefab> nameOverlay;
    std::vector<eng::Text*> playerNames;

    // Replaces the labels by one per remote creature.
    void SetPlayerNames();

    void Start() override;
    void LateUpdate() override;

  private:
    eng::GameObject* NamesHolder();
    eng::GameObject* MakeLabel(eng::GameObject& holder);
    void PlaceLabels();
};

}  // namespace game
