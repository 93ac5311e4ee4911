// QualityScenes: applies the quality choice when the game starts (the defaults, then the stored
// choice) and gives every newly loaded scene's directional lights the chosen shadow type.
#pragma once

#include "engine/core/System.h"

namespace game {

class QualityScenes : public eng::System {
  public:
    void AfterSceneLoad() override;
    // Adds the system to the world; once per process.
    static void Install();

  private:
    bool applied_ = false;
};

}  // namespace game
