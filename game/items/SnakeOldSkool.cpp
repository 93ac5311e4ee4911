// Each frame runs one step, plus one for every updateEvery seconds that nextTick lags behind the
// game time. A step puts a new part in front of the head and drops the last one unless the head
// just ate, so the snake grows one part per meal however much it swallowed at once.
#include "game/items/SnakeOldSkool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

using eng::Vector3;

void SnakeOldSkool::Start() {
    snake.clear();
    bodyparts.clear();
    move = Vector3::up();
    for (int i = 0; i < kStartParts; ++i)
        snake.emplace_back(Vector3::zero(), Vector3::up());
    if (head) head->transform().SetParent(&transform(), false);
    if (tail) tail->transform().SetParent(&transform(), false);
}

void SnakeOldSkool::Update() {
    const Vector3 input(eng::Input::GetAxisRaw("Horizontal"), eng::Input::GetAxisRaw("Vertical"), 0);
    if (input != Vector3::zero()) move = input;
    if (eng::Time::timeScale == 0 && updateEvery <= 0) return;
    // Without a positive interval there is nothing to catch up with: one step a frame.
    if (updateEvery <= 0) {
        UpdateSnake();
        return;
    }
    for (;;) {
        const float now = eng::Time::time;
        const float due = nextTick;
        UpdateSnake();
        if (now <= due) break;
        nextTick += updateEvery;
    }
}

void SnakeOldSkool::UpdateSnake() {
    if (snake.empty()) return;
    const Vector3 newHead = snake.front().position + move * 1.0f * eng::Time::deltaTime;
    snake.insert(snake.begin(), SnakePart(newHead, move));
    if (!isEatingFood(newHead)) snake.pop_back();
    DrawSnake();
}

bool SnakeOldSkool::isEatingFood(const Vector3& point) {
    eng::Physics::SyncTransforms();
    const auto found = eng::Physics::OverlapSphere(transform().TransformPoint(point), kMouthRadius,
                                                   pFoodLayers, eng::QueryTriggerInteraction::Collide);
    if (found.empty()) return false;
    if (found.front()->gameObject().transform().parent() == &transform()) {
        gameObject().world().Destroy(&gameObject());
        return false;
    }
    for (eng::Collider* c : found)
        gameObject().world().Destroy(&c->gameObject());
    return true;
}

void SnakeOldSkool::Place(eng::GameObject& piece, const SnakePart& part) {
    piece.transform().SetLocalPosition(part.position);
    piece.transform().LookAt(transform().TransformPoint(part.position + part.direction),
                             transform().TransformDirection(Vector3::up()));
}

void SnakeOldSkool::DrawSnake() {
    const std::size_t n = snake.size();
    for (std::size_t i = 0; i < n; ++i) {
        eng::GameObject* piece = nullptr;
        if (i == 0) {
            piece = head.Get();
        } else if (i == n - 1) {
            piece = tail.Get();
        } else {
            if (bodyparts.size() < i && body) {
                eng::GameObject* made =
                    gameObject().world().Instantiate(*body, Vector3::zero(), eng::Quaternion::identity());
                made->transform().SetParent(&transform(), false);
                bodyparts.emplace_back(made);
            }
            if (i - 1 < bodyparts.size()) piece = bodyparts[i - 1].Get();
            if (piece) piece->SetActive(true);
        }
        if (piece) Place(*piece, snake[i]);
    }
    if (n >= 3)
        for (std::size_t j = n - 2; j < bodyparts.size(); ++j)
            if (bodyparts[j]) bodyparts[j]->SetActive(false);
}

}  // namespace game
