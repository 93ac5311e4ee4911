// Object lifetime: the shared alive flag that Ref<T> reads turns false when the object is freed.
#include "engine/core/Object.h"

namespace eng {

Object::Object() : alive_(std::make_shared<bool>(true)) {}

Object::~Object() {
    MarkDead();
}

}  // namespace eng
