// TransformRef: a hunted creature's transform, held so that it reads as null once the creature's
// object is gone (a remote player leaves, the local creature changes kind) instead of dangling.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class TransformRef {
  public:
    TransformRef() = default;
    TransformRef(eng::Transform* transform) : object_(transform ? &transform->gameObject() : nullptr) {}

    eng::Transform* Get() const {
        eng::GameObject* object = object_.Get();
        return object ? &object->transform() : nullptr;
    }
    operator eng::Transform*() const { return Get(); }
    eng::Transform* operator->() const { return Get(); }

  private:
    eng::Ref<eng::GameObject> object_;
};

}  // namespace game
