// IntroButterflyScript: a decorative butterfly of the title scene; each idles at its own pace so
// that a group of them flaps out of step.
#pragma once

#include "engine/core/Component.h"

namespace game {

class IntroButterflyScript : public eng::Component {
  public:
    void Start() override;
};

}  // namespace game
