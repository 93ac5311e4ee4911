// FlowerScript: a flower's nectar (drunk by butterflies) and foliage (eaten by caterpillars). Each
// flower starts with its own share of the level's values; nectar never grows back.
#pragma once

#include "engine/core/Component.h"

namespace game {

class FlowerScript : public eng::Component {
  public:
    float pNectar = 0;
    float pFoliage = 0;

    // Both values times independent random factors in [0.6, 1].
    void Start() override;
};

}  // namespace game
