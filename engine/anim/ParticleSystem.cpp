// ParticleSystem: emission (rate and bursts per cycle), shapes, and the per-step particle update.
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/SoftSprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/Material.h"

namespace eng {

namespace {
// Particles live in one array: emission appends to it, Simulate ages, moves and prunes it, and
// UpdateDrawing turns it into camera-facing quads for the mesh. Play only arms emission; Simulate
// does the timed births, after the living particles have moved, so a newborn first moves one step
// later. World-space particles take the object's transform at birth, local ones when they are
// drawn. Random values come from one generator, so changing the order of draws changes the whole
// effect for a given seed.
const Vector3 kGravity{0.0f, -9.81f, 0.0f};
}

void ParticleSystem::Awake() {
    AnimationSystem::Install(gameObject().world()).Register(*this);
}

void ParticleSystem::Start() {
    // Play and Stop both set commanded_, so a Stop made before Start keeps the system from playing
    // by itself.
    if (settings_.playOnAwake && !commanded_) Play();
}

float ParticleSystem::Uniform() {
    // Zero is the one state these shifts can never leave, so it doubles as the mark for "not
    // seeded yet".
    if (rng_ == 0) rng_ = settings_.seed ? settings_.seed : 0x9E3779B9u;
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

float ParticleSystem::Draw(const ParticleRange& range) {
    // A fixed range takes no number from the generator, so widening it shifts every later draw.
    return range.min == range.max ? range.min : range.min + (range.max - range.min) * Uniform();
}

void ParticleSystem::Play() {
    commanded_ = true;
    // Playing again while emitting changes nothing; after a stop, the clock and the rate's
    // remainder restart but living particles stay.
    if (emitting_) return;
    emitting_ = true;
    startPending_ = true;
    time_ = 0;
    rateCarry_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    commanded_ = true;
    // Without clear, the living particles go on moving and ageing in Simulate until their
    // lifetimes run out.
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    // Births over the cap are dropped, not postponed.
    if (static_cast<int>(particles_.size()) >= settings_.maxParticles) return;
    Vector3 position, direction;
    if (settings_.shape == ParticleShape::Sphere) {
        // A uniform direction, and a radius that fills the ball evenly.
        const float z = 2.0f * Uniform() - 1.0f;
        const float a = 2.0f * Mathf::PI * Uniform();
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = Vector3(r * std::cos(a), r * std::sin(a), z);
        // The cube root matches volume: a draw of 0.125 gives half the radius, and the inner half
        // holds an eighth of the ball.
        position = direction * (settings_.shapeRadius * std::cbrt(Uniform()));
    } else {
        // A point on the base disc; the direction leans outwards with its distance from the axis.
        const float a = 2.0f * Mathf::PI * Uniform();
        const float d = std::sqrt(Uniform());
        // The clamp keeps the tangent finite and positive. At 45 degrees spread is 1, so a
        // particle at the rim leaves at 45 degrees and one on the axis goes straight along z.
        const float spread = std::tan(std::clamp(settings_.shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
        const Vector3 radial(std::cos(a) * d, std::sin(a) * d, 0.0f);
        position = radial * settings_.shapeRadius;
        direction = Vector3(radial.x * spread, radial.y * spread, 1.0f).normalized();
    }
    Particle p;
    const float speed = Draw(settings_.startSpeed);
    if (settings_.simulationSpace == SimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(position);
        p.velocity = t.TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    // The floor keeps the age / lifetime division in SizeOf and ColorOf away from zero.
    p.lifetime = std::max(Draw(settings_.startLifetime), 1e-4f);
    p.startSize = Draw(settings_.startSize);
    p.startColor = settings_.startColor;
    particles_.push_back(p);
}

void ParticleSystem::EmitBursts(double from, double to) {
    const double cycle = settings_.duration;
    for (const ParticleBurst& b : settings_.bursts) {
        if (!settings_.looping || cycle <= 0.0) {
            // The span excludes its start and includes its end, so a burst on the border of two
            // steps fires once.
            if (b.time > from && b.time <= to) Emit(b.count);
            continue;
        }
        // Visits each cycle the step touches. With a duration of 2 and a burst at 0.5, a step from
        // 3.9 to 4.6 tries k = 1 (2.5, already past) and k = 2 (4.5, fires).
        for (double k = std::floor(from / cycle); k <= std::floor(to / cycle); ++k) {
            const double at = k * cycle + b.time;
            if (at > from && at <= to) Emit(b.count);
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that NaN is turned away along with negative steps.
    if (!(dt >= 0.0f)) return;
    const Vector3 gravityStep = kGravity * (settings_.gravityModifier * dt);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();  // order does not matter for additive or sorted drawing
            particles_.pop_back();
            // The index stays put, because the particle moved in from the end has not been updated
            // yet.
            continue;
        }
        p.velocity = p.velocity + gravityStep;
        p.position = p.position + p.velocity * dt;
        ++i;
    }
    if (!emitting_) return;
    if (startPending_) {
        // Started since the last step: this step is its time 0, where only the bursts at 0 are due.
        startPending_ = false;
        // EmitBursts leaves out the start of its span, so bursts at 0 would be missed if they were
        // not sent here.
        for (const ParticleBurst& b : settings_.bursts)
            if (b.time <= 0.0f) Emit(b.count);
        return;
    }

    const double from = time_;
    double to = time_ + dt;
    // A one-shot system emits only up to its duration: at time 0.95 of 1, a step of 0.1 counts as
    // 0.05.
    if (!settings_.looping) to = std::min(to, static_cast<double>(settings_.duration));
    if (to <= from) return;
    EmitBursts(from, to);
    rateCarry_ += settings_.rateOverTime * static_cast<float>(to - from);
    // Whole particles are emitted and the fraction is carried over: at 10 per second and steps of
    // 0.016, the seventh step reaches 1.12, emits one and keeps 0.12.
    const int count = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(count);
    Emit(count);
    time_ = time_ + dt;
    if (!settings_.looping && time_ >= settings_.duration) emitting_ = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return settings_.simulationSpace == SimulationSpace::World ? p.position
                                                               : transform().TransformPoint(p.position);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return p.startSize * settings_.sizeOverLifetime.Evaluate(p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return p.startColor * settings_.colorOverLifetime.Evaluate(p.age / p.lifetime);
}

void ParticleSystem::BuildBillboards(const Vector3& cameraRight, const Vector3& cameraUp,
                                     std::vector<BillboardQuad>& out) const {
    out.resize(particles_.size());
    const bool local = settings_.simulationSpace == SimulationSpace::Local;
    const Matrix4x4& toWorld = transform().localToWorldMatrix();
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const Vector3 c = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        const float half = 0.5f * SizeOf(p);
        const Vector3 r = cameraRight * half, u = cameraUp * half;
        // Corners run lower left, lower right, upper right, upper left; the UV tables and triangle
        // indices in UpdateDrawing rely on this order.
        out[i].corners[0] = c - r - u;
        out[i].corners[1] = c + r - u;
        out[i].corners[2] = c + r + u;
        out[i].corners[3] = c - r + u;
        out[i].color = ColorOf(p);
    }
}

}  // namespace eng

namespace eng {

void ParticleSystem::UpdateDrawing(const Vector3& cameraRight, const Vector3& cameraUp) {
    if (!material_) {
        // Soft round sprites added to what lies behind: sparks glow and overlap without edges.
        material_ = std::make_shared<Material>(ShaderKind::Additive, "Default-Particle");
        material_->SetMainTexture(SoftSprite());
    }
    BuildBillboards(cameraRight, cameraUp, quads_);
    // The last Upload left these positions in the child's local space, so they cannot be reused.
    drawing_.Clear();
    static constexpr float kCornerU[4] = {0, 1, 1, 0};
    static constexpr float kCornerV[4] = {0, 0, 1, 1};
    for (const BillboardQuad& q : quads_) {
        // Read before the corners are added: the second quad has base 4 and gives triangles 4, 5,
        // 6 and 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(drawing_.positions.size());
        const Color32 color = Color32(q.color);
        for (int c = 0; c < 4; ++c) {
            drawing_.positions.push_back(q.corners[c]);
            drawing_.colors.push_back(color);
            drawing_.uvs.emplace_back(kCornerU[c], kCornerV[c]);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            drawing_.triangles.push_back(base + i);
    }
    drawing_.Upload(*this, material_);
}

}  // namespace eng
