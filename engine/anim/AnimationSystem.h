// AnimationSystem: steps every Animation player and ParticleSystem once a frame at the start of
// frame step 5, so LateUpdate code reads (and may override) this frame's bone poses.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/System.h"

namespace eng {

class Animation;
class ParticleSystem;
class World;

class AnimationSystem : public System {
  public:
    // The world's AnimationSystem, added on first use (players and particle systems call this).
    static AnimationSystem& Install(World& world);

    void BeforeLateUpdate() override;

    void Register(Animation& animation);
    void Register(ParticleSystem& particles);

    // Steps everything registered by deltaTime (BeforeLateUpdate passes Time::deltaTime).
    void Step(float deltaTime);

  private:
    std::vector<Ref<Animation>> animations_;
    std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace eng
