// Tests of particle emission (bursts, rate, cycles, cap), lifetime removal, simulation space and the
// line renderer's strip geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimFixture.h"
#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

using namespace eng;

namespace {

// Builds particle emitters and line renderers in a test world and checks particle counts, motion
// and the geometry made from them. The helper here hands over settings after the component is
// added, so they have to be in place before the first frame, which starts an emitter that plays on
// awake. Tests that need exact ages or birth states switch playOnAwake off and call Emit and
// Simulate themselves; the others advance the world with Frames. The mesh tests go one step
// further: with a tagged main camera present, they read the mesh from the effect's child object.
ParticleSystem* MakeEmitter(World& world, const ParticleSettings& settings) {
    GameObject* o = world.CreateObject("fx");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->settings() = settings;
    return ps;
}

TEST_F(AnimTest, BurstsAndRateEmitTheRightCounts) {
    struct Case {
        const char* what;
        float rate;
        std::vector<ParticleBurst> bursts;
        bool looping;
        int frames;  // of 1/8 s after the start frame
        int expected;
    };
    const Case cases[] = {
        {"burst at 0", 0, {{0, 30}}, true, 1, 30},
        {"bursts at 0 and 0.5, just before 0.5", 0, {{0, 30}, {0.5f, 10}}, true, 3, 30},
        {"bursts at 0 and 0.5, reaching 0.5", 0, {{0, 30}, {0.5f, 10}}, true, 4, 40},
        {"bursts repeat each cycle", 0, {{0, 30}, {0.5f, 10}}, true, 8, 70},
        {"bursts over two cycles", 0, {{0, 30}, {0.5f, 10}}, true, 12, 80},
        {"bursts do not repeat without looping", 0, {{0, 30}, {0.5f, 10}}, false, 16, 40},
        {"rate 20 for 2 s", 20, {}, true, 16, 40},
        {"rate 3 for 1 s keeps fractions", 3, {}, true, 8, 3},
        {"rate stops at the end of a single cycle", 20, {}, false, 16, 20},
    };
    for (const Case& c : cases) {
        // Frames of 1/8 s add up without rounding error in binary, so four of them reach the burst
        // at 0.5 s exactly and three stop at 0.375 s.
        Reset(0.125f);
        ParticleSettings s;
        s.duration = 1;
        s.looping = c.looping;
        s.rateOverTime = c.rate;
        s.bursts = c.bursts;
        // Far longer than the 2 s the longest case runs, so no particle dies and the live count
        // equals the number emitted.
        s.startLifetime = 100;
        ParticleSystem* ps = MakeEmitter(world(), s);
        // The extra frame starts the system at time 0. With bursts of 30 and 10 in a 1 s cycle, 8
        // further frames reach 1 s, where the next cycle's first burst fires: 30 + 10 + 30 = 70.
        // After 12 frames the second burst has repeated too, giving 80.
        Frames(1 + c.frames);
        EXPECT_EQ(ps->particleCount(), c.expected) << c.what;
    }
}

TEST_F(AnimTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSettings s;
    s.rateOverTime = 0;
    s.startLifetime = 0.5f;
    // No automatic start, so the particles from Emit are the only ones and their age is the sum of
    // the Simulate steps.
    s.playOnAwake = false;
    ParticleSystem* ps = MakeEmitter(world(), s);
    ps->Emit(5);
    ps->Simulate(0.375f);
    EXPECT_EQ(ps->particleCount(), 5);
    // The age is now 0.375 + 0.125 = 0.5 s, equal to the lifetime: reaching the lifetime is enough
    // to die, it need not be passed.
    ps->Simulate(0.125f);
    EXPECT_EQ(ps->particleCount(), 0);

    // A random lifetime range: every particle is gone by the longest, some before it.
    ps->settings().startLifetime = ParticleRange(0.25f, 1.0f);
    // With 200 particles spread over 0.25 to 1 s, some lifetimes fall on either side of the 0.5 s
    // check.
    ps->Emit(200);
    ps->Simulate(0.5f);
    EXPECT_GT(ps->particleCount(), 0);
    EXPECT_LT(ps->particleCount(), 200);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(AnimTest, ParticleCapPlayStopAndAlive) {
    ParticleSettings s;
    s.maxParticles = 50;
    // The burst asks for 80 against a cap of 50, so 30 are never created.
    s.bursts = {{0, 80}};
    s.startLifetime = 1;
    s.duration = 0.5f;
    s.looping = false;
    ParticleSystem* ps = MakeEmitter(world(), s);
    Frames(2);
    EXPECT_EQ(ps->particleCount(), 50);
    Frames(4);
    EXPECT_FALSE(ps->isPlaying());  // a single cycle of 0.5 s has ended
    EXPECT_TRUE(ps->IsAlive());     // its particles live on
    Frames(4);
    EXPECT_FALSE(ps->IsAlive());

    // Stopped before its first frame (as the game does with flames), playOnAwake does not start it.
    ParticleSystem* flames = MakeEmitter(world(), ParticleSettings{});
    flames->Stop();
    Frames(3);
    EXPECT_FALSE(flames->isPlaying());
    EXPECT_EQ(flames->particleCount(), 0);
    // Play works after an early Stop, so stopping before the first frame does not disable the
    // emitter for good.
    flames->Play();
    Frames(3);
    EXPECT_GT(flames->particleCount(), 0);
    // With true, Stop also removes the living particles at once; the count is read without a frame
    // in between.
    flames->Stop(true);
    EXPECT_EQ(flames->particleCount(), 0);
}

TEST_F(AnimTest, SimulationSpaceGravitySizeAndColourOverLife) {
    ParticleSettings s;
    s.playOnAwake = false;
    // No speed and no radius: the particle is born exactly at the emitter and gravity alone moves
    // it.
    s.startSpeed = 0;
    s.shapeRadius = 0;
    s.startLifetime = 1;
    s.gravityModifier = 1;
    s.sizeOverLifetime = FloatCurve({{0, 1}, {1, 0}});
    s.colorOverLifetime = Gradient({{0, Color::white()}, {1, Color(1, 1, 1, 0)}});
    ParticleSystem* local = MakeEmitter(world(), s);
    // The first emitter already has its own copy of the settings, so this change reaches the
    // second one alone.
    s.simulationSpace = SimulationSpace::World;
    ParticleSystem* global = MakeEmitter(world(), s);
    // Both particles are born while the emitters are at the origin; the move to x = 10 has to come
    // after this to tell the two spaces apart.
    local->Emit(1);
    global->Emit(1);
    local->transform().SetPosition(Vector3(10, 0, 0));
    global->transform().SetPosition(Vector3(10, 0, 0));
    local->Simulate(0.5f);
    global->Simulate(0.5f);
    // One step of 0.5 s updates the velocity first, to -4.905, and then moves by it for 0.5 s:
    // -2.4525. The exact formula with one half would give -1.226, and two steps of 0.25 s about
    // -1.839, so the step must stay undivided.
    const float fall = -9.81f * 0.5f * 0.5f;
    EXPECT_EQ(local->WorldPosition(local->particles()[0]), Vector3(10, fall, 0));   // follows the emitter
    EXPECT_EQ(global->WorldPosition(global->particles()[0]), Vector3(0, fall, 0));  // stays where it was born
    // Half of the 1 s life is over, so the size curve from 1 to 0 and the alpha ramp both give
    // 0.5. No start size is set here, so the value also depends on its default.
    EXPECT_FLOAT_EQ(local->SizeOf(local->particles()[0]), 0.5f);
    EXPECT_FLOAT_EQ(local->ColorOf(local->particles()[0]).a, 0.5f);

    std::vector<BillboardQuad> quads;
    local->BuildBillboards(Vector3::right(), Vector3::up(), quads);
    ASSERT_EQ(quads.size(), 1u);
    // Corners 0 and 2 are diagonal opposites: their difference is right times the size plus up
    // times the size.
    EXPECT_EQ(quads[0].corners[2] - quads[0].corners[0], Vector3(0.5f, 0.5f, 0));
}

TEST_F(AnimTest, EmissionShapesStayInsideTheirVolume) {
    ParticleSettings s;
    s.playOnAwake = false;
    s.startSpeed = 1;
    s.shape = ParticleShape::Sphere;
    s.shapeRadius = 2;
    ParticleSystem* sphere = MakeEmitter(world(), s);
    sphere->Emit(300);
    // No Simulate has run, so these are birth positions and velocities. The emitter sits at the
    // origin, so the length of a position is its distance from the sphere's centre.
    for (const Particle& p : sphere->particles()) {
        EXPECT_LE(p.position.magnitude(), 2.0f + 1e-4f);
        EXPECT_NEAR(p.velocity.magnitude(), 1.0f, 1e-4f);
    }
    s.shape = ParticleShape::Cone;
    s.shapeAngle = 30;
    ParticleSystem* cone = MakeEmitter(world(), s);
    cone->Emit(300);
    for (const Particle& p : cone->particles()) {
        // The cone starts from a flat base at z = 0 and opens along +z; the angle limits the
        // direction of the velocity.
        EXPECT_NEAR(p.position.z, 0.0f, 1e-6f);
        EXPECT_LE(Vector3::Angle(p.velocity, Vector3::forward()), 30.0f + 1e-2f);
    }
}

TEST_F(AnimTest, LineStripFacesTheCameraWithWidthAndColourRamps) {
    GameObject* o = world().CreateObject("tongue");
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, Vector3(0, 0, 0));
    line->SetPosition(1, Vector3(1, 0, 0));
    line->SetPosition(2, Vector3(2, 0, 0));
    line->SetPosition(7, Vector3(9, 9, 9));  // ignored
    line->SetWidth(1.0f, 0.0f);
    line->SetColors(Color::red(), Color::blue());
    std::vector<StripVertex> strip;
    // The line runs along x and the view along z, so the strip has to widen along y.
    line->BuildStrip(Vector3(1, 0, -10), strip);  // camera in front, looking down +z
    // Two vertices for each of the three positions. Index 7 was refused rather than making the
    // line longer, or there would be more.
    ASSERT_EQ(strip.size(), 6u);
    // The absolute value leaves open which edge comes first. Widths run from 1 to 0, so the middle
    // position has 0.5.
    EXPECT_NEAR(std::fabs(strip[0].position.y - strip[1].position.y), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(strip[2].position.y - strip[3].position.y), 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(strip[4].position.y - strip[5].position.y), 0.0f, 1e-5f);
    for (const StripVertex& v : strip)
        EXPECT_NEAR(v.position.z, 0.0f, 1e-5f);  // offsets across, not in depth
    EXPECT_EQ(strip[2].color, Color::Lerp(Color::red(), Color::blue(), 0.5f));

    // Local space moves with the object.
    line->SetUseWorldSpace(false);
    o->transform().SetPosition(Vector3(0, 5, 0));
    line->BuildStrip(Vector3(1, 5, -10), strip);
    // The two edge vertices lie on either side of the line, so their average is the line's own
    // point, now raised to y = 5.
    EXPECT_NEAR(0.5f * (strip[0].position.y + strip[1].position.y), 5.0f, 1e-5f);

    line->SetPositionCount(1);
    // One position makes no segment. The vector still holds vertices from the call before, so this
    // also shows that BuildStrip empties it first.
    line->BuildStrip(Vector3(0, 0, -10), strip);
    EXPECT_TRUE(strip.empty());
}

}  // namespace

namespace {

// What the renderer will draw: the hidden child mesh of each effect, facing the main camera.
TEST_F(AnimTest, EffectsBuildCameraFacingMeshesForTheRenderer) {
    GameObject* eye = world().CreateObject("camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->transform().SetPosition(Vector3(0, 0, -20));

    ParticleSettings s;
    s.rateOverTime = 0;
    s.bursts = {{0, 3}};
    s.startSpeed = 0;
    // All three particles sit on the emitter, so the corner positions below can be given exactly.
    s.shapeRadius = 0;
    GameObject* fx = world().CreateObject("sparks");
    fx->transform().SetPosition(Vector3(5, 0, 0));
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->settings() = s;

    GameObject* frog = world().CreateObject("frog");
    auto* tongue = frog->AddComponent<LineRenderer>();
    tongue->SetPositions({Vector3(0, 0, 0), Vector3(0, 4, 0)});
    tongue->SetWidth(0.5f, 0.5f);
    Frames(1);

    // An ASSERT cannot be used in a lambda that returns a value, so a missing child is reported by
    // EXPECT and returned as null, and the caller's ASSERT_TRUE ends the test.
    auto meshOf = [](GameObject* o) {
        Transform* child = o->transform().Find(EffectMesh::kChildName);
        EXPECT_NE(child, nullptr);
        return child ? child->gameObject().GetComponent<MeshFilter>()->sharedMesh() : nullptr;
    };
    auto sparks = meshOf(fx);
    ASSERT_TRUE(sparks);
    // Three particles give three quads: 3 x 4 = 12 vertices and 3 x 2 triangles x 3 = 18 indices.
    EXPECT_EQ(sparks->vertices().size(), 12u);
    EXPECT_EQ(sparks->GetTriangles(0).size(), 18u);
    EXPECT_EQ(sparks->vertices()[2] - sparks->vertices()[0], Vector3(1, 1, 0));  // 1 unit, facing -z
    // Vertices are relative to the emitter at x = 5; in world space this corner would be at 4.5.
    EXPECT_EQ(sparks->vertices()[0], Vector3(-0.5f, -0.5f, 0));                  // under the emitter
    EXPECT_NE(fx->GetComponentInChildren<MeshRenderer>()->sharedMaterial(), nullptr);

    auto line = meshOf(frog);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->vertices().size(), 4u);
    EXPECT_EQ(line->GetTriangles(0).size(), 6u);
    // This line runs along y, so its 0.5 width shows in x.
    EXPECT_NEAR(std::fabs(line->vertices()[1].x - line->vertices()[0].x), 0.5f, 1e-5f);

    // A frame later the burst has no new particles, so the mesh keeps three quads, not six.
    Frames(1);
    EXPECT_EQ(meshOf(fx)->vertices().size(), 12u);
}

// A stopped effect is left as it is (nothing drawn, nothing rewritten), yet shows again as soon as
// it plays, and takes a new material while it shows nothing.
TEST_F(AnimTest, AStoppedEffectDrawsNothingUntilItPlaysAgain) {
    GameObject* eye = world().CreateObject("camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    ParticleSystem* flames = MakeEmitter(world(), ParticleSettings{});
    flames->Stop();
    Frames(3);
    Transform* child = flames->transform().Find(EffectMesh::kChildName);
    ASSERT_NE(child, nullptr);
    // The same mesh object is read again after Play and Stop, so the effect must refill it in
    // place; a replacement mesh would leave this pointer with old data.
    const auto mesh = child->gameObject().GetComponent<MeshFilter>()->sharedMesh();
    EXPECT_TRUE(mesh->vertices().empty());
    auto other = std::make_shared<Material>(ShaderKind::Additive, "Other");
    flames->SetMaterial(other);
    Frames(1);
    EXPECT_EQ(child->gameObject().GetComponent<MeshRenderer>()->sharedMaterial(), other);
    flames->Play();
    Frames(3);
    EXPECT_EQ(mesh->vertices().size(), 4u * static_cast<std::size_t>(flames->particleCount()));
    EXPECT_FALSE(mesh->vertices().empty());
    flames->Stop(true);
    // Stop(true) clears the particles at once, but the mesh follows in the next frame.
    Frames(1);
    EXPECT_TRUE(mesh->vertices().empty());
}

TEST_F(AnimTest, SparksAreSoftRoundSpritesAddedToTheScene) {
    GameObject* eye = world().CreateObject("camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->transform().SetPosition(Vector3(0, 0, -20));
    ParticleSettings s;
    s.rateOverTime = 0;
    s.bursts = {{0, 1}};
    s.startSpeed = 0;
    auto* ps = MakeEmitter(world(), s);
    Frames(1);
    const auto& material = ps->material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->shader(), ShaderKind::Additive);
    const auto sprite = material->mainTexture();
    ASSERT_NE(sprite, nullptr) << "a bare quad draws a hard square";
    const int n = sprite->width();
    // Alpha from 0 to 1 becomes 0 to 255; adding 0.5 before the cut to int rounds to the nearest
    // step.
    const auto alpha = [&](int x, int y) { return static_cast<int>(sprite->GetPixel(x, y).a * 255 + 0.5f); };
    EXPECT_GE(alpha(n / 2, n / 2), 250) << "opaque at the centre";
    for (const auto& [x, y] :
         {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}, {n / 2, 0}, {0, n / 2}})
        EXPECT_EQ(alpha(x, y), 0) << "nothing at the rim: " << x << ", " << y;
    // Half way out the glow has fallen to well under half, smoothly (no step between neighbours).
    EXPECT_GT(alpha(n * 3 / 4, n / 2), 60);
    EXPECT_LT(alpha(n * 3 / 4, n / 2), 140);
    // Walks from the centre to the right edge; the bound x + 1 < n keeps the neighbour inside the
    // sprite.
    for (int x = n / 2; x + 1 < n; ++x)
        EXPECT_LE(std::abs(alpha(x + 1, n / 2) - alpha(x, n / 2)), 24) << x;

    // The quad carries the whole sprite, corner to corner.
    auto quad =
        ps->transform().Find(EffectMesh::kChildName)->gameObject().GetComponent<MeshFilter>()->sharedMesh();
    ASSERT_EQ(quad->uv().size(), 4u);
    // Corners 0 and 2 are the diagonal pair here as in the vertices, so these two values fix the
    // full 0 to 1 range on both axes.
    EXPECT_EQ(quad->uv()[0], Vector2(0, 0));
    EXPECT_EQ(quad->uv()[2], Vector2(1, 1));
}

}  // namespace
