// AnimationSystem: steps every Animation player and ParticleSystem once a frame at the start of
// frame step 5, so LateUpdate code reads (and may override) this frame's bone poses, then rebuilds
// the effects' camera-facing geometry. The game moves its camera in the physics step, before this.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/System.h"

namespace eng {

class Animation;
class LineRenderer;
class ParticleSystem;
class World;

class AnimationSystem : public System {
  public:
    // The world's AnimationSystem, added on first use (players and particle systems call this).
    static AnimationSystem& Install(World& world);

    void BeforeLateUpdate() override;

    void Register(Animation& animation);
    void Register(ParticleSystem& particles);
    void Register(LineRenderer& line);

    // Steps everything registered by deltaTime (BeforeLateUpdate passes Time::deltaTime).
    void Step(float deltaTime);
    // Rebuilds particle quads and line strips to face the main camera; nothing without one.
    void UpdateDrawing();

  private:
    std::vector<Ref<Animation>> animations_;
    std::vector<Ref<ParticleSystem>> particles_;
    std::vector<Ref<LineRenderer>> lines_;
};

}  // namespace eng
