// SnakeOldSkool: a little snake toy. A head, a chain of body pieces and a tail crawl in the snake's
// x-y plane under the arrow or stick input, grow one piece for every meal and vanish when the head
// runs into one of the snake's own pieces. Part positions are in the snake's own space, so the toy
// can sit anywhere in a level.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
class Prefab;
}  // namespace eng

namespace game {

struct SnakePart {
    eng::Vector3 position;
    eng::Vector3 direction;
    SnakePart(const eng::Vector3& nPosition, const eng::Vector3& nDirection)
        : position(nPosition), direction(nDirection) {}
};

class SnakeOldSkool : public eng::Component {
  public:
    static constexpr int kStartParts = 5;
    static constexpr float kMouthRadius = 0.4f;

    eng::Ref<eng::GameObject> head;
    std::shared_ptr<eng::Prefab> body;
    eng::Ref<eng::GameObject> tail;
    std::vector<SnakePart> snake;
    std::vector<eng::Ref<eng::GameObject>> bodyparts;
    eng::Vector3 move;
    float nextTick = 0;
    float updateEvery = 1;
    // The physics layers the mouth looks in. A snake in a garden keeps itself and its food on a
    // layer of their own, so it never swallows the ground or a passing butterfly.
    int pFoodLayers = -1;

    void Start() override;
    void Update() override;

    void UpdateSnake();
    // True when the head at `point` (snake space) swallowed something; a piece of this snake there
    // ends the snake instead.
    bool isEatingFood(const eng::Vector3& point);
    void DrawSnake();

  private:
    void Place(eng::GameObject& piece, const SnakePart& part);
};

}  // namespace game
