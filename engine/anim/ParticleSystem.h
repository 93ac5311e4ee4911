// ParticleSystem: a Component that emits and simulates point particles (bursts and a rate over time,
// sphere or cone shape, gravity, size and colour over life) in world or local space. Each particle
// is drawn as a camera-facing quad; BuildBillboards gives the quads for the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/EffectMesh.h"
#include "engine/anim/FloatCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace eng {

class Material;

// A value drawn uniformly between min and max for each new particle (equal for a constant).
struct ParticleRange {
    float min = 0;
    float max = 0;
    ParticleRange() = default;
    ParticleRange(float constant) : min(constant), max(constant) {}  // implicit: `startSize = 2` reads well
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle of `duration`
    int count = 0;
};

enum class ParticleShape { Sphere, Cone };
enum class SimulationSpace { Local, World };

struct ParticleSettings {
    float duration = 5;  // one emission cycle
    bool looping = true;
    ParticleRange startLifetime = 5;
    ParticleRange startSpeed = 5;
    ParticleRange startSize = 1;
    Color startColor = Color::white();
    float gravityModifier = 0;  // times the world gravity (0, -9.81, 0)
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1;        // sphere radius, or the cone's base radius
    float shapeAngle = 25;        // cone half-angle in degrees; the cone opens along local +z
    FloatCurve sizeOverLifetime;  // multiplies the start size over normalised age
    Gradient colorOverLifetime;   // multiplies the start colour over normalised age
    bool playOnAwake = true;
    std::uint32_t seed = 1;  // particles draw from their own generator, not the game's
};

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    Color startColor = Color::white();
};

struct BillboardQuad {
    Vector3 corners[4];  // world space, counter-clockwise seen from the camera
    Color color;
};

class ParticleSystem : public Component {
  public:
    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }

    // Starts emitting from the start of a cycle (nothing happens when already emitting).
    void Play();
    // Stops emitting; live particles finish their lives. With clear they go at once.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Emitting. Particles may still be alive after Stop: see IsAlive.
    bool isPlaying() const { return emitting_; }
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float time() const { return time_; }

    // Advances by dt: ages, removes expired and moves particles, then emits for the interval (bursts
    // when the cycle time reaches theirs). The first step after Play is the cycle's time 0: it emits
    // the bursts at 0 and its clock starts running from the next step, as animation clips do.
    void Simulate(float dt);

    Vector3 WorldPosition(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    // One quad per particle facing the camera (its right and up axes), replacing `out`'s contents.
    void BuildBillboards(const Vector3& cameraRight, const Vector3& cameraUp,
                         std::vector<BillboardQuad>& out) const;

    // Drawn with this material; without one, an additive material of the system's own.
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
    // Rebuilds the drawn quads facing a camera with these axes (the AnimationSystem does it each frame).
    void UpdateDrawing(const Vector3& cameraRight, const Vector3& cameraUp);

    void Awake() override;
    void Start() override;

  private:
    float Draw(const ParticleRange& range);
    float Uniform();  // 0..1
    void EmitOne();
    void EmitBursts(double from, double to);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool startPending_ = false;
    bool commanded_ = false;
    double time_ = 0;
    float rateCarry_ = 0;
    std::uint32_t rng_ = 0;
    std::shared_ptr<Material> material_;
    std::vector<BillboardQuad> quads_;
    EffectMesh drawing_;
};

}  // namespace eng
