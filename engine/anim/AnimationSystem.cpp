// AnimationSystem: the per-frame step of animation players and particle systems.
#include "engine/anim/AnimationSystem.h"

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace eng {

// Steps the registered animation players and particle systems, then rebuilds particle and line
// geometry to face the main camera. Components enter the lists through Register, and there is no
// matching removal: the lists hold Refs, so entries whose object is gone are tested for and erased
// during the passes. Install keeps to one system per world by returning the one already there.
AnimationSystem& AnimationSystem::Install(World& world) {
    if (AnimationSystem* existing = world.GetSystem<AnimationSystem>()) return *existing;
    auto system = std::make_shared<AnimationSystem>();
    // Taken before the move below empties the pointer; the object itself does not move.
    AnimationSystem& ref = *system;
    world.AddSystem(std::move(system));
    return ref;
}

void AnimationSystem::Register(Animation& animation) {
    animations_.emplace_back(&animation);
}

void AnimationSystem::Register(ParticleSystem& particles) {
    particles_.emplace_back(&particles);
}

void AnimationSystem::Register(LineRenderer& line) {
    lines_.emplace_back(&line);
}

void AnimationSystem::BeforeLateUpdate() {
    // Simulation goes first, so the geometry shows this frame's particle positions.
    Step(Time::deltaTime);
    UpdateDrawing();
}

void AnimationSystem::UpdateDrawing() {
    // Lines are pruned here because Step never touches them; a particle system lost since Step is
    // caught by the null test below.
    std::erase_if(lines_, [](const Ref<LineRenderer>& l) { return !l; });
    // Without a main camera the last built geometry stays as it was.
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Transform& eye = camera->transform();
    const Vector3 right = eye.right(), up = eye.up(), position = eye.position();
    const std::size_t particleCount = particles_.size();
    for (std::size_t i = 0; i < particleCount; ++i)
        if (ParticleSystem* p = particles_[i].Get(); p && p->isActiveAndEnabled())
            p->UpdateDrawing(right, up);
    const std::size_t lineCount = lines_.size();
    for (std::size_t i = 0; i < lineCount; ++i)
        if (LineRenderer* l = lines_[i].Get(); l && l->isActiveAndEnabled()) l->UpdateDrawing(position);
}

void AnimationSystem::Step(float deltaTime) {
    std::erase_if(animations_, [](const Ref<Animation>& a) { return !a; });
    std::erase_if(particles_, [](const Ref<ParticleSystem>& p) { return !p; });
    // By index and up to the count at the start: a clip event may create objects with players of
    // their own, which join the list and are first stepped next frame.
    const std::size_t animationCount = animations_.size();
    for (std::size_t i = 0; i < animationCount; ++i)
        if (Animation* a = animations_[i].Get(); a && a->isActiveAndEnabled()) a->Step(deltaTime);
    // Counted after the animations ran, so a particle system registered by a clip event is already
    // included in this call.
    const std::size_t particleCount = particles_.size();
    for (std::size_t i = 0; i < particleCount; ++i)
        if (ParticleSystem* p = particles_[i].Get(); p && p->isActiveAndEnabled()) p->Simulate(deltaTime);
}

}  // namespace eng
