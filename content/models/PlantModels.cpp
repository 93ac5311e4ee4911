// Plant recipes. Sizes follow the garden's scale: flowers 15 to 60 units tall with heads 10 to 30
// across, grass tufts 3 to 5, bushes about 25, the sycamore a few hundred.
#include "content/models/PlantModels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "content/models/FlowerHeadCollider.h"
#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "content/textures/TileNoise.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

// Grows plant meshes from recipes and keeps one set of parts for each path. A recipe fills mesh
// builders with tubes, blades, ellipsoids and cards, then returns named parts with a material and
// a collider tag. PlantParts runs the recipe on the first request, adds collision to the tagged
// parts and caches the result; BuildPlant turns that result into objects and PlantShapeOf measures
// it. The tag steers the later steps: empty means no collider, "flower" marks a head to land on,
// and another tag gets a plain collision mesh.
constexpr float kTau = 6.2831853f;
const Color kStem{0.30f, 0.52f, 0.20f, 1};

// Passes no texture or colour, so the material stays white and the tints given to the mesh builder
// supply the colour. That lets a brown trunk and green leaves share one material.
std::shared_ptr<eng::Material> Lit(const std::string& name) {
    return MakeMaterial(eng::ShaderKind::Lit, name);
}
// Night flowers glow: unlit, so they read as their own light in the dark garden.
std::shared_ptr<eng::Material> Glow(const std::string& name) {
    return MakeMaterial(eng::ShaderKind::Unlit, name);
}
// Parts made only of closed shapes (ellipsoids, tubes) are seen from outside only: one-sided.
std::shared_ptr<eng::Material> Closed(std::shared_ptr<eng::Material> material) {
    // Changes the material it was handed, not a copy, so pass one that no open blade or leaf card
    // also uses.
    material->SetTwoSided(false);
    return material;
}

// A gently curved stem to `height` with two leaves; returns the top.
Vector3 Stem(MeshBuilder& b, float height, float radius, std::uint32_t seed) {
    // A hash of 0.5 gives an upright stem. At height 30 a hash of 1 moves the top by 0.5 * 30 *
    // 0.12 = 1.8 in x and half that, 0.9, in z.
    const float lean = (Hash01(seed, 1) - 0.5f) * height * 0.12f;
    const Vector3 top(lean, height, lean * 0.5f);
    b.Tube({Vector3::zero(), Vector3(lean * 0.2f, height * 0.35f, 0),
            Vector3(lean * 0.6f, height * 0.7f, lean * 0.2f), top},
           {radius * 1.2f, radius, radius * 0.9f, radius * 0.8f}, {kStem, 0.05f, seed}, 6);
    for (int k = 0; k < 2; ++k) {
        // The two leaves start about half a turn apart, with a little jitter, so they don't grow
        // from the same side.
        const float a = kTau * (0.15f + 0.5f * k + 0.1f * Hash01(seed, 2 + k));
        const Vector3 out(std::cos(a), 0.5f, std::sin(a));
        // The leaves sit at 20% and 35% of the height and use the x offset of the tube's second
        // point, which keeps their feet close to the bending stem.
        b.Blade(Vector3(lean * 0.2f, height * (0.2f + 0.15f * k), 0), out, Vector3::up(), height * 0.35f,
                height * 0.1f, 0.25f, {Color(0.34f, 0.58f, 0.22f, 1), 0.06f, seed + 10u * k}, 4);
    }
    // Flower heads are placed at this point, so it must stay the same as the tube's last point or
    // the head would float off the stem.
    return top;
}

// A ring of petals around `centre`, facing `up`, and a centre boss.
void Petals(MeshBuilder& b, const Vector3& centre, int count, float length, float width, float cup,
            const Color& petal, const Color& boss, float bossSize, std::uint32_t seed) {
    for (int i = 0; i < count; ++i) {
        // Even spacing plus a small jitter. With 16 petals the step is about 0.39 radians, and for
        // hashes from 0 to 1 the jitter stays within 0.2, so petals keep their order round the
        // ring. The division runs only inside the loop, so a count of 0 leaves just the boss.
        const float a = kTau * static_cast<float>(i) / static_cast<float>(count) + 0.2f * Hash01(seed, i);
        b.Blade(centre, Vector3(std::cos(a), 0.15f, std::sin(a)), Vector3::up(), length, width, cup,
                {petal, 0.07f, seed + 3u * i}, 4);
    }
    b.Ellipsoid(centre + Vector3(0, bossSize * 0.3f, 0), Vector3(bossSize, bossSize * 0.6f, bossSize),
                Quaternion::identity(), {boss, 0.08f, seed + 99}, 5, 8);
}

using Recipe = std::function<std::vector<PlantPart>()>;

PlantPart Part(const std::string& name, const MeshBuilder& b, std::shared_ptr<eng::Material> m,
               const std::string& tag = "") {
    // The part and its mesh share one name. Collision starts null here and is filled in by
    // PlantParts once the tag is known.
    return {name, b.Build(name, false), std::move(m), tag, nullptr};
}

std::vector<PlantPart> Flower(const std::string& name, float height, int petals, float length, float width,
                              float cup, const Color& petal, const Color& boss, bool glow,
                              std::uint32_t seed) {
    // Stem and head need separate builders because only the head is tagged "flower", and it may
    // have a glowing material while the stem stays lit.
    MeshBuilder stem, head;
    // The stem thickens with height: 32 units tall gives 32 * 0.025 + 0.4 = 1.2.
    const Vector3 top = Stem(stem, height, height * 0.025f + 0.4f, seed);
    Petals(head, top, petals, length, width, cup, petal, boss, length * 0.3f, seed + 5);
    // The head is not passed through Closed, since its petals are open blades that can be seen
    // from both faces.
    return {Part(name + "/stem", stem, Lit("Stem")),
            Part(name + "/head", head, glow ? Glow(name) : Lit(name), "flower")};
}

std::vector<PlantPart> Allium(const std::string& name, const Color& colour, std::uint32_t seed) {
    MeshBuilder stem, head;
    const Vector3 top = Stem(stem, 45, 0.8f, seed);
    for (int i = 0; i < 40; ++i) {
        // Spreads 40 florets evenly over a sphere: y falls in equal steps from 0.975 to -0.975, r
        // is the sphere's radius at that height, and 2.4 radians is close to the golden angle, so
        // no columns form. The half step keeps the first and last floret off the poles.
        const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / 40.0f, r = std::sqrt(1 - y * y),
                    a = 2.4f * i;
        // Adding 1 to y before scaling by 6 puts the ball's centre 6 units above the stem's top,
        // so the lowest floret centre is still 0.15 above it.
        head.Ellipsoid(top + Vector3(std::cos(a) * r, y + 1.0f, std::sin(a) * r) * 6.0f,
                       Vector3(1.3f, 1.3f, 1.3f), Quaternion::identity(),
                       {colour, 0.08f, seed + static_cast<std::uint32_t>(i)}, 3, 5);
    }
    return {Part(name + "/stem", stem, Lit("Stem")), Part(name + "/head", head, Closed(Lit(name)), "flower")};
}

std::vector<PlantPart> Spire(const std::string& name, const Color& colour, bool glow, std::uint32_t seed) {
    MeshBuilder stem, head;
    const Vector3 top = Stem(stem, 50, 0.9f, seed);
    for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i) / 12.0f, a = 2.2f * i;
        // Florets wind round the upper stem from 18 units below the top (t = 0) to 1.5 below it (t
        // = 11/12), while the size factor below shrinks from 1.1 to about 0.64, giving a taper.
        const Vector3 at = top + Vector3(std::cos(a) * 2.2f, -18.0f * (1.0f - t), std::sin(a) * 2.2f);
        head.Ellipsoid(at, Vector3(2.4f, 3.0f, 2.4f) * (1.1f - 0.5f * t), Quaternion::Euler(0, 0, 20),
                       {colour, 0.08f, seed + i}, 4, 7);
    }
    return {Part(name + "/stem", stem, Lit("Stem")),
            Part(name + "/head", head, Closed(glow ? Glow(name) : Lit(name)), "flower")};
}

std::vector<PlantPart> Bush(const std::string& name, const Color& leaf, float size, bool clipped,
                            std::uint32_t seed) {
    MeshBuilder b;
    // Trunk and ball go into the same builder, so the topiary is still one part with one material;
    // only the tints tell wood from leaf.
    if (clipped) {  // topiary: a clipped ball on a short trunk
        b.Tube({Vector3::zero(), Vector3(0, size * 0.5f, 0)}, {size * 0.08f, size * 0.06f},
               {Color(0.35f, 0.26f, 0.16f, 1), 0.03f, seed}, 6);
        b.Ellipsoid(Vector3(0, size * 0.9f, 0), Vector3(size * 0.5f, size * 0.5f, size * 0.5f),
                    Quaternion::identity(), {leaf, 0.05f, seed + 1}, 8, 12);
    } else {
        for (int i = 0; i < 7; ++i) {
            const float a = kTau * Hash01(seed, i), r = size * 0.3f * Hash01(seed, i, 1);
            // Each lobe is lifted by the same s * 0.8 that is its vertical size, so large and
            // small lobes meet the ground alike. For size 14 and hashes from 0 to 1, s runs from
            // 4.2 to 7.
            const float s = size * (0.3f + 0.2f * Hash01(seed, i, 2));
            b.Ellipsoid(Vector3(std::cos(a) * r, s * 0.8f, std::sin(a) * r), Vector3(s, s * 0.8f, s),
                        Quaternion::identity(), {leaf, 0.08f, seed + static_cast<std::uint32_t>(i)}, 6, 9);
        }
    }
    return {Part(name, b, Closed(Lit(name)), "")};
}

std::vector<PlantPart> GrassClump(const std::string& name, const Color& blade, std::uint32_t seed) {
    MeshBuilder b;
    for (int i = 0; i < 12; ++i) {
        const float a = kTau * Hash01(seed, i);
        const Vector3 out(std::cos(a) * 0.3f, 1.0f, std::sin(a) * 0.3f);
        // Blades stand nearly upright, so they face sideways along their own angle; the up vector
        // used for petals would run almost along the blade.
        b.Blade(Vector3(std::cos(a) * 0.4f, 0, std::sin(a) * 0.4f), out, Vector3(std::cos(a), 0, std::sin(a)),
                3.0f + 2.0f * Hash01(seed, i, 1), 0.5f, 0.3f,
                {blade, 0.08f, seed + static_cast<std::uint32_t>(i)}, 3);
    }
    return {Part(name, b, Lit(name), "")};
}

std::vector<PlantPart> Reeds(const std::string& name, std::uint32_t seed) {
    // The seed heads are closed shapes and can be one-sided, but the leaves in the other builder
    // are open blades, so the two need different materials.
    MeshBuilder b, heads;
    for (int i = 0; i < 7; ++i) {
        const float a = kTau * Hash01(seed, i), r = 3.0f * Hash01(seed, i, 1),
                    h = 40.0f + 25.0f * Hash01(seed, i, 2);
        const Vector3 base(std::cos(a) * r, 0, std::sin(a) * r);
        const Vector3 top = base + Vector3(std::cos(a) * 2, h, std::sin(a) * 2);
        b.Tube({base, base + Vector3(std::cos(a), h * 0.5f, std::sin(a)), top}, {0.5f, 0.4f, 0.2f},
               {Color(0.45f, 0.56f, 0.26f, 1), 0.06f, seed + i}, 5);
        // Only even reeds get a head, four of the seven. At h = 50 it sits 1.6 out at height 41,
        // where the stem has drifted 1.64, so it stays threaded on the stem.
        if (i % 2 == 0)
            heads.Ellipsoid(base + Vector3(std::cos(a) * 1.6f, h * 0.82f, std::sin(a) * 1.6f),
                            Vector3(1.1f, 4.0f, 1.1f), Quaternion::identity(),
                            {Color(0.45f, 0.28f, 0.14f, 1), 0.05f, seed + 50u + i}, 4, 6);
        b.Blade(base, Vector3(std::cos(a + 1), 1.6f, std::sin(a + 1)),
                Vector3(std::cos(a + 1), 0, std::sin(a + 1)), h * 0.6f, 1.6f, 0.2f,
                {Color(0.50f, 0.62f, 0.30f, 1), 0.06f, seed + 80u + i}, 4);
    }
    return {Part(name, b, Lit(name), ""), Part(name + "/heads", heads, Closed(Lit(name + " heads")), "")};
}

// Declared ahead because the recipe table below refers to it before its definition.
std::vector<PlantPart> Sycamore();

// Built on the first call and never changed afterwards. Making the table builds no meshes; a
// recipe runs only when PlantParts looks up its path.
const std::map<std::string, Recipe>& Recipes() {
    static const std::map<std::string, Recipe> recipes = {
        {"Plants/OldSycamore/Sycamore", Sycamore},
        {"Plants/OldSycamore/YellowDaisy",
         [] {
             // In order: height 32, 16 petals, each 7 long and 1.8 wide, cup 0.1, then petal and
             // boss colours, the glow flag and the seed.
             return Flower("YellowDaisy", 32, 16, 7, 1.8f, 0.1f, Color(1.0f, 0.86f, 0.22f, 1),
                           Color(0.7f, 0.42f, 0.1f, 1), false, 101);
         }},
        {"Plants/OldSycamore/WhiteCosmos",
         [] {
             return Flower("WhiteCosmos", 40, 8, 9, 5, 0.2f, Color(0.98f, 0.96f, 0.92f, 1),
                           Color(1.0f, 0.8f, 0.2f, 1), false, 102);
         }},
        {"Plants/OldSycamore/LilacAllium",
         [] { return Allium("LilacAllium", Color(0.76f, 0.62f, 0.94f, 1), 103); }},
        {"Plants/OldSycamore/Bush",
         [] { return Bush("Bush", Color(0.28f, 0.50f, 0.20f, 1), 14, false, 104); }},
        {"Plants/OldSycamore/GrassClump",
         [] { return GrassClump("GrassClump", Color(0.46f, 0.70f, 0.26f, 1), 105); }},
        {"Plants/GoldenPond/CoralPoppy",
         [] {
             return Flower("CoralPoppy", 28, 5, 8, 8, 0.55f, Color(1.0f, 0.45f, 0.36f, 1),
                           Color(0.2f, 0.12f, 0.1f, 1), false, 201);
         }},
        {"Plants/GoldenPond/MagentaSpire",
         [] { return Spire("MagentaSpire", Color(0.88f, 0.24f, 0.62f, 1), false, 202); }},
        {"Plants/GoldenPond/CreamRose",
         [] {
             return Flower("CreamRose", 24, 10, 6, 6, 0.9f, Color(1.0f, 0.94f, 0.80f, 1),
                           Color(0.98f, 0.85f, 0.6f, 1), false, 203);
         }},
        {"Plants/GoldenPond/Reeds", [] { return Reeds("Reeds", 204); }},
        {"Plants/GoldenPond/Bush",
         [] { return Bush("Bush", Color(0.42f, 0.50f, 0.20f, 1), 13, false, 205); }},
        {"Plants/GoldenPond/GrassClump",
         [] { return GrassClump("GrassClump", Color(0.70f, 0.68f, 0.30f, 1), 206); }},
        {"Plants/JardinDeNuit/CyanGlow",
         [] {
             return Flower("CyanGlow", 30, 6, 8, 5, 0.7f, Color(0.35f, 0.95f, 1.0f, 1),
                           Color(0.9f, 1.0f, 1.0f, 1), true, 301);
         }},
        {"Plants/JardinDeNuit/PinkGlow",
         [] { return Spire("PinkGlow", Color(1.0f, 0.45f, 0.82f, 1), true, 302); }},
        {"Plants/JardinDeNuit/Moonflower",
         [] {
             return Flower("Moonflower", 36, 5, 10, 9, 0.8f, Color(0.95f, 0.96f, 1.0f, 1),
                           Color(0.85f, 0.95f, 0.8f, 1), true, 303);
         }},
        {"Plants/JardinDeNuit/Topiary",
         [] { return Bush("Topiary", Color(0.16f, 0.30f, 0.24f, 1), 22, true, 304); }},
        {"Plants/JardinDeNuit/GrassClump",
         [] { return GrassClump("GrassClump", Color(0.22f, 0.40f, 0.36f, 1), 305); }},
    };
    return recipes;
}

// The sycamore: a broad trunk, five main limbs with side branches, and leaf clusters at their ends.
std::vector<PlantPart> Sycamore() {
    MeshBuilder wood, leaves;
    const Tint bark{Color(0.44f, 0.30f, 0.19f, 1), 0.08f, 401};
    // The trunk starts 6 units below the plant's origin, so its open foot is sunk in the ground.
    wood.Tube({Vector3(0, -6, 0), Vector3(2, 40, 1), Vector3(-2, 90, 3), Vector3(0, 140, 0)}, {22, 15, 12, 9},
              bark, 14);
    const std::uint32_t seed = 402;
    // Six limbs, a sixth of a turn apart plus jitter. They start at heights 80, 94 and 108 in
    // turn, so opposite limbs such as 0 and 3 fork at the same height.
    for (int limb = 0; limb < 6; ++limb) {
        const float a = kTau * (static_cast<float>(limb) / 6.0f + 0.05f * Hash01(seed, limb));
        const float startY = 80.0f + 14.0f * static_cast<float>(limb % 3);
        const Vector3 out(std::cos(a), 0, std::sin(a));
        // The limb starts on the tree's axis, inside the trunk, which hides the joint. It ends 95
        // units out and 75 above its start.
        const Vector3 p0(0, startY, 0), p1 = p0 + out * 45 + Vector3(0, 35, 0),
                                        p2 = p1 + out * 50 + Vector3(0, 40, 0);
        // Thick enough at the fork to walk along.
        wood.Tube({p0, p1, p2}, {7, 5, 2.5f}, {bark.color, 0.07f, seed + limb}, 10);
        for (int twig = 0; twig < 3; ++twig) {
            const float b = a + (static_cast<float>(twig) - 1.0f) * 0.7f;
            // Twigs leave the limb's outer half at 0, 30% and 60% of the way from p1 to p2, turned
            // -0.7, 0 and +0.7 radians from the limb's direction.
            const Vector3 from = Vector3::Lerp(p1, p2, 0.3f * twig);
            const Vector3 to = from + Vector3(std::cos(b), 0.6f, std::sin(b)) * 40;
            wood.Tube({from, to}, {2.2f, 0.8f}, {bark.color, 0.07f, seed + 20u + limb * 3u + twig}, 6);
            // A cluster of broad leaf cards around each twig end, mostly level so butterflies can land.
            for (int k = 0; k < 20; ++k) {
                // Gives every card its own hash input: limb 2, twig 1, card 7 is 2107. This holds
                // while there are fewer than 100 cards to a twig and 10 twigs to a limb.
                const auto h = static_cast<std::uint32_t>(limb * 1000 + twig * 100 + k);
                const Vector3 at =
                    to + Vector3(Hash01(h, 1) - 0.5f, (Hash01(h, 2) - 0.5f) * 0.6f, Hash01(h, 3) - 0.5f) * 50;
                // The tilt stays within 0.125 either way for hashes from 0 to 1, which keeps the
                // cards close to level.
                const float turn = kTau * Hash01(h, 4), tilt = 0.25f * (Hash01(h, 5) - 0.5f);
                const Vector3 right(std::cos(turn) * 11, tilt * 11, std::sin(turn) * 11);
                const Vector3 forward(-std::sin(turn) * 11, -tilt * 11, std::cos(turn) * 11);
                // Both axes are normalized, so the factor 11 above drops out; the card's size, 32
                // by 32, comes from these corner points alone.
                leaves.Polygon(at, right.normalized(), forward.normalized(),
                               {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                               {Color::white(), 0.08f, h});
            }
        }
    }
    auto bark_material = Closed(Lit("Sycamore bark"));
    auto leaf_material = MakeMaterial(eng::ShaderKind::Transparent, "Sycamore leaves",
                                      eng::Resources::Load<eng::Texture2D>("Textures/SycamoreLeaves"));
    // Both parts are tagged "Tree", so the leaf cards get a collision mesh as well as the wood.
    return {Part("Sycamore/wood", wood, bark_material, "Tree"),
            Part("Sycamore/leaves", leaves, leaf_material, "Tree")};
}

}  // namespace

const std::vector<PlantPart>& PlantParts(const std::string& path) {
    // Callers keep references into this map. Entries are never erased and std::map doesn't move
    // its nodes, so those references stay valid as more kinds are added. It is filled without a
    // lock, so calls must not overlap on different threads.
    static std::map<std::string, std::vector<PlantPart>> built;
    static const std::vector<PlantPart> none;
    if (auto it = built.find(path); it != built.end()) return it->second;
    const auto& recipes = Recipes();
    const auto recipe = recipes.find(path);
    // An unknown path gets the shared empty list and is not cached.
    if (recipe == recipes.end()) return none;
    std::vector<PlantPart> parts = recipe->second();
    // One collision mesh per part, however many plants of the kind a garden builds. A flower's head
    // gets the landing dish over it as well.
    for (PlantPart& part : parts) {
        // Parts with an empty tag match neither branch and keep a null collision, which BuildPlant
        // skips by testing the same tag.
        if (part.colliderTag == "flower")
            part.collision = FlowerHeadCollider::Build(*part.mesh);
        else if (!part.colliderTag.empty())
            part.collision = eng::CollisionMesh::FromMesh(*part.mesh);
    }
    return built.emplace(path, std::move(parts)).first->second;
}

std::vector<std::string> PlantPaths() {
    std::vector<std::string> out;
    // Reads only the table's keys, so no plant is built, and the paths come out in sorted order.
    for (const auto& [path, recipe] : Recipes())
        out.push_back(path);
    return out;
}

// Builds the parts if they aren't cached yet. An unknown path has no parts and returns the
// defaults: no flower and all sizes zero.
PlantShape PlantShapeOf(const std::string& path) {
    PlantShape shape;
    for (const PlantPart& part : PlantParts(path)) {
        part.mesh->RecalculateBounds();
        const eng::Bounds& b = part.mesh->bounds();
        if (part.colliderTag == "flower") {
            shape.flower = true;
            shape.headRadius = std::max(b.extents.x, b.extents.z);
        } else if (part.name.ends_with("/stem") || !shape.flower) {
            shape.stemHeight = std::max(shape.stemHeight, b.center.y + b.extents.y);
            // The stem's mesh includes its leaves, which widen the bounds far beyond the stalk, so
            // only a quarter of the narrower half-width is used: half-widths of 6 and 4 give 1.
            shape.stemRadius = std::max(shape.stemRadius, 0.25f * std::min(b.extents.x, b.extents.z));
        }
    }
    return shape;
}

eng::GameObject* BuildPlant(eng::World& world, const std::string& path) {
    const auto& parts = PlantParts(path);
    // Tested before anything is created, so an unknown path leaves the world untouched and the
    // caller gets null.
    if (parts.empty()) return nullptr;
    // The root takes the text after the last slash: "Plants/GoldenPond/Reeds" becomes "Reeds".
    eng::GameObject* root = AddPart(world, nullptr, path.substr(path.rfind('/') + 1), Vector3::zero());
    for (const PlantPart& part : parts) {
        // Part names read "Kind/part" like their meshes; as object names the slash would read as a path.
        std::string name = part.name;
        // Works on a copy, since the cached part must keep its name: PlantShapeOf looks for the
        // "/stem" ending.
        std::replace(name.begin(), name.end(), '/', ' ');
        eng::GameObject* child = AddPart(world, &root->transform(), name, Vector3::zero(),
                                         Quaternion::identity(), part.mesh, part.material);
        if (part.colliderTag.empty()) continue;
        child->SetTag(part.colliderTag);
        // Hands over the collision mesh built once in PlantParts, so planting many of a kind
        // doesn't build it again.
        child->AddComponent<eng::MeshCollider>()->SetMesh(part.collision);
    }
    return root;
}

}  // namespace content
