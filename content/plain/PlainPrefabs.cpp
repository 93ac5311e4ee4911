// The plain templates: low-poly shapes in the garden palette, built in code.
#include "content/plain/PlainPrefabs.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/gardens/GardenNames.h"
#include "content/skin/BSkin.h"
#include "content/testscenes/TestShapes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceScale.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/items/FlowerScript.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;
using eng::Vector3;

// Outline of one wing as (along the span, across it) points, for a right front wing; the others
// are mirrored and shortened from it.
struct WingShape {
    // Span reaches outward along x and chord runs along z. Sweep pushes the outline further out as
    // it runs from the leading point to the last, and tail lengthens rear wings only.
    float span, chord, sweep, tail;
};
// The position in this table is the shape index of PlainWingMeshes, and GameWingMeshes falls back
// to the same index, so reordering rows changes which wing a butterfly wears.
constexpr std::array<WingShape, 5> kWingShapes = {{
    {4.0f, 2.6f, 0.6f, 0.0f},  // rounded
    {4.4f, 2.0f, 1.4f, 0.0f},  // pointed
    {3.6f, 3.0f, 0.2f, 0.0f},  // broad
    {4.0f, 2.2f, 0.8f, 1.6f},  // swallowtail
    {4.8f, 1.6f, 1.8f, 0.6f},  // long
}};

// A flat fan of triangles from the wing root, both faces, UVs over the wing's own box.
std::shared_ptr<eng::Mesh> MakeWing(const WingShape& s, bool left, bool rear) {
    // Ten steps give eleven outline points; with the root that is 12 vertices and 20 triangles,
    // counting both faces. Keep the number even, so that steps / 2 falls on the outermost point of
    // the arc.
    const int steps = 10;
    // Left wings flip x and rear wings flip z, so one outline serves the four wings.
    const float side = left ? -1.0f : 1.0f;
    const float along = rear ? -1.0f : 1.0f;
    const float span = rear ? s.span * 0.8f : s.span;
    std::vector<Vector3> outline;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        const float angle = t * eng::Mathf::PI;
        // The arc starts at (0, chord), bulges outward and ends at (sweep, 0). For the rounded
        // front wing the middle point is x = 4.0 + 0.5 * 0.6 = 4.3 and z = 1.3, and the last is x
        // = 0.6, z = 0.
        float x = std::sin(angle) * span + t * s.sweep;
        float z = (std::cos(angle) * 0.5f + 0.5f) * s.chord;
        // One point is pulled out to form the tail. On the swallowtail this gives 3.2 + 0.4 + 1.6
        // = 5.2, while its neighbours keep their place on the arc.
        if (rear && i == steps / 2) x += s.tail;
        outline.push_back({side * x, 0, along * z});
    }
    // The root is vertex 0, which every triangle of the fan uses, so it must stay first.
    std::vector<Vector3> vertices = {{0, 0, 0}};
    for (const Vector3& p : outline)
        vertices.push_back(p);
    // Absolute values make mirrored wings show the same part of the picture. The divisor is the
    // sum of span, sweep and tail, which x can't exceed, so u stays within 0 to 1; the rounded
    // front wing reaches 4.3 / 4.6, about 0.93.
    std::vector<Vector2> uvs;
    for (const Vector3& v : vertices)
        uvs.push_back({std::abs(v.x) / (span + s.sweep + s.tail), std::abs(v.z) / s.chord});
    std::vector<std::uint32_t> triangles;
    // Each pair of neighbouring outline points makes two triangles with opposite winding, so the
    // flat wing shows from above and below.
    for (std::uint32_t i = 1; i + 1 < vertices.size(); ++i) {
        triangles.insert(triangles.end(), {0, i, i + 1});
        triangles.insert(triangles.end(), {0, i + 1, i});
    }
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = std::string(left ? "left" : "right") + (rear ? "rear" : "front") + "wing";
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

// The default pattern: orange with dark veins and pale spots, inviting a repaint.
std::shared_ptr<eng::Texture2D> MakeWingTexture() {
    const int size = 128;
    auto texture = std::make_shared<eng::Texture2D>(size, size);
    texture->name = "DefaultWing";
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps u and v above zero, so the angle below is defined
            // for every pixel.
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            Color c(0.93f, 0.52f, 0.16f, 1);
            // Veins radiate from the wing root at u = v = 0. The angle covers 0 to 90 degrees, and
            // nine times it crosses a zero of the sine at 0, 20, 40, 60 and 80 degrees, which
            // gives five dark rays.
            const float vein = std::abs(std::sin(std::atan2(v, u) * 9.0f));
            if (vein < 0.08f || u > 0.92f || v > 0.92f) c = Color(0.16f, 0.10f, 0.08f, 1);
            // The pale spot is tested last so that it covers any vein beneath it. Its radius is
            // the square root of 0.006, about 0.077 or ten pixels.
            const float dx = u - 0.78f, dy = v - 0.72f;
            if (dx * dx + dy * dy < 0.006f) c = Color(0.98f, 0.93f, 0.80f, 1);
            texture->SetPixel(x, y, c);
        }
    }
    texture->Apply();
    return texture;
}

// Parents before placing, so position and scale are relative to the parent. Mesh and material are
// shared pointers, which lets many objects use one copy.
eng::GameObject* AddShape(eng::World& world, eng::GameObject* parent, const char* name,
                          std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material,
                          const Vector3& localPosition, const Vector3& localScale) {
    eng::GameObject* go = world.CreateObject(name);
    go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalPosition(localPosition);
    go->transform().SetLocalScale(localScale);
    go->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return go;
}

// Makes a new material on each call, so the builders below keep the result in statics instead of
// calling it for every object.
std::shared_ptr<eng::Material> Lit(const Color& color, const char* name) {
    auto m = std::make_shared<eng::Material>(eng::ShaderKind::Lit, name);
    m->SetColor(color);
    return m;
}

eng::GameObject* BuildButterfly(eng::World& world) {
    // The statics are made on the first call and shared by later butterflies, so changing this
    // material in place would change them too.
    static const auto body = MakeLowPolySphere(1, Color(0.17f, 0.12f, 0.20f, 1), 0.06f);
    static const auto bodyMaterial = [] {
        auto m = Lit(Color(1, 1, 1, 1), "ButterflyBody");
        m->SetMainTexture(MakeWingTexture());
        return m;
    }();
    eng::GameObject* root = world.CreateObject("Butterfly");
    // The visible parts hang under Model rather than the root, so the whole look can be moved or
    // turned apart from the root.
    eng::GameObject* model = world.CreateObject("Model");
    model->transform().SetParent(&root->transform(), false);
    AddShape(world, model, "body", body, bodyMaterial, {0, 0, 0}, {0.5f, 0.5f, 2.2f});
    // The wings share the body's material, so its main texture is the wing picture.
    const auto& wings = PlainWingMeshes()[0];
    // These names pair by position with the mesh list: left front, left rear, right front, right
    // rear. The same four names end the mesh paths in GameWingMeshes.
    const char* names[] = {"leftwing", "leftwingrear", "rightwing", "rightwingrear"};
    for (int i = 0; i < 4; ++i)
        AddShape(world, model, names[i], wings[static_cast<std::size_t>(i)], bodyMaterial, {0, 0.1f, 0},
                 {1, 1, 1});
    return root;
}

struct FlowerLook {
    Color petal;
    float stemHeight, headRadius;
};
// Indexed by kind. Raising kFlowerKinds without adding a row still compiles, but the new kind gets
// a stem height and head radius of zero.
constexpr std::array<FlowerLook, kFlowerKinds> kFlowerLooks = {{
    {{0.98f, 0.85f, 0.25f, 1}, 30.0f, 7.0f},  // yellow daisy-like
    {{0.80f, 0.68f, 0.92f, 1}, 42.0f, 9.0f},  // lilac
    {{0.97f, 0.96f, 0.92f, 1}, 22.0f, 6.0f},  // white
}};

// The game's parts of a flower, on the root of a flower's look.
void AddFlowerParts(eng::World& world, eng::GameObject& flower, const FlowerShape& shape) {
    flower.SetTag("flower");
    auto* script = flower.AddComponent<game::FlowerScript>();
    script->pNectar = shape.nectar;
    script->pFoliage = shape.foliage;
    auto* stemCollider = flower.AddComponent<eng::CapsuleCollider>();
    stemCollider->SetRadius(shape.stemRadius);
    stemCollider->SetHeight(shape.stemHeight);
    // Half the height as centre puts the capsule's foot at the flower's origin: a 42 high stem is
    // centred at 21.
    stemCollider->SetCenter({0, shape.stemHeight * 0.5f, 0});
    eng::GameObject* nectar = world.CreateObject("Nectar");
    nectar->SetTag("nectar");
    nectar->transform().SetParent(&flower.transform(), false);
    // The nectar sphere sits one unit above the stem's top. For kind 0 that is y = 31, and a
    // radius of 7 makes it reach from 24 to 38.
    nectar->transform().SetLocalPosition({0, shape.stemHeight + 1.0f, 0});
    auto* trigger = nectar->AddComponent<eng::SphereCollider>();
    trigger->SetRadius(shape.headRadius);
    // A trigger reports contact without blocking, so visitors can enter the nectar; the solid part
    // is the stem capsule.
    trigger->SetIsTrigger(true);
}

// The kind indexes the tables directly, so it must be 0 to kFlowerKinds - 1. FlowerTemplate clamps
// before calling, and RegisterPlainPrefabs loops within that range.
eng::GameObject* BuildFlower(eng::World& world, int kind) {
    const FlowerLook& look = kFlowerLooks[static_cast<std::size_t>(kind)];
    static const auto stemMaterial = Lit(Color(0.36f, 0.62f, 0.27f, 1), "Stem");
    // The stem is built one unit high and stretched by the object's y scale, so a single mesh
    // serves stems of 30, 42 and 22.
    static const auto stemMesh = MakeStem(0.6f, 1.0f, 6, Color(0.36f, 0.62f, 0.27f, 1));
    static const auto headMesh = MakeLowPolySphere(1, Color(1, 1, 1, 1), 0.08f);
    static std::array<std::shared_ptr<eng::Material>, kFlowerKinds> petals;
    auto& petal = petals[static_cast<std::size_t>(kind)];
    // The petal material is made when a kind is first built and reused afterwards, so flowers of
    // one kind share one.
    if (!petal) petal = Lit(look.petal, "Petal");

    eng::GameObject* flower = world.CreateObject("Flower" + std::to_string(kind));
    AddShape(world, flower, "Stem", stemMesh, stemMaterial, {0, 0, 0}, {1, look.stemHeight, 1});
    // The head is a sphere flattened to 0.45 of its width: kind 1 is scaled 9 across but about 4
    // upward.
    AddShape(world, flower, "Head", headMesh, petal, {0, look.stemHeight, 0},
             {look.headRadius, look.headRadius * 0.45f, look.headRadius});
    // Stem radius, nectar and foliage keep the defaults of FlowerShape; the plain kinds differ in
    // size and colour only.
    FlowerShape shape;
    shape.stemHeight = look.stemHeight;
    shape.headRadius = look.headRadius;
    AddFlowerParts(world, *flower, shape);
    return flower;
}

// Paints back to front for each pixel: a later test that matches replaces the colour chosen before
// it, so the order of the tests is the order of the layers.
std::shared_ptr<eng::Texture2D> MakePicture(int garden) {
    const int w = 96, h = 72;
    auto texture = std::make_shared<eng::Texture2D>(w, h, false);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;  // v = 0 at the bottom
            Color c;
            if (garden == 0) {  // sky, hills, a great tree
                c = v > 0.4f ? Color::Lerp({0.70f, 0.86f, 0.98f, 1}, {0.42f, 0.66f, 0.93f, 1}, v)
                             : Color(0.40f, 0.66f, 0.30f, 1);
                // The trunk ends at 0.7 and the crown, drawn next, begins at about 0.56, so the
                // leaves hide the trunk's top.
                if (std::abs(u - 0.62f) < 0.04f && v < 0.7f) c = Color(0.45f, 0.31f, 0.20f, 1);
                const float dx = u - 0.62f, dy = v - 0.75f;
                if (dx * dx + dy * dy * 0.8f < 0.03f) c = Color(0.30f, 0.55f, 0.25f, 1);
            } else if (garden == 1) {  // peach sky, low sun, water with its colour
                c = v > 0.45f ? Color::Lerp({0.99f, 0.78f, 0.60f, 1}, {0.96f, 0.62f, 0.48f, 1}, v)
                              : Color(0.55f, 0.62f, 0.70f, 1);
                // The sun's radius is about 0.11, so its lower edge at 0.44 just dips below the
                // waterline at 0.45.
                const float dx = u - 0.3f, dy = v - 0.55f;
                if (dx * dx + dy * dy < 0.012f) c = Color(1.0f, 0.74f, 0.30f, 1);
                // The reflection has no width at the waterline and widens toward the viewer: its
                // half width is 0.48 * (0.45 - v), so 0.096 at v = 0.25.
                if (v < 0.45f && std::abs(u - 0.3f) < 0.08f * (0.45f - v) * 6)
                    c = Color(0.95f, 0.70f, 0.45f, 1);
            } else {  // moonlit night, glowing flowers
                c = Color::Lerp({0.10f, 0.12f, 0.30f, 1}, {0.05f, 0.05f, 0.16f, 1}, v);
                const float dx = u - 0.78f, dy = v - 0.78f;
                if (dx * dx + dy * dy < 0.008f) c = Color(0.92f, 0.94f, 1.0f, 1);
                if (v < 0.25f) c = Color(0.16f, 0.12f, 0.28f, 1);
                // The picture is divided into cells of 12 by 9 pixels, and the weighted sum picks
                // a slanting selection of them. Below v = 0.35 this lights six single pixels: (6,
                // 4), (66, 4), (18, 13), (78, 13), (30, 22) and (90, 22).
                const int cell = (x / 12) * 7 + (y / 9) * 3;
                if (v < 0.35f && (cell % 5 == 0) && (x % 12 == 6) && (y % 9 == 4))
                    c = Color(0.45f, 0.95f, 0.95f, 1);
            }
            texture->SetPixel(x, y, c);
        }
    }
    texture->Apply();
    return texture;
}

}  // namespace

const std::array<std::vector<std::shared_ptr<eng::Mesh>>, 5>& PlainWingMeshes() {
    // Built once on first use and returned by reference. Callers that copy a list still share its
    // meshes, so editing a mesh affects every wearer.
    static const auto lists = [] {
        std::array<std::vector<std::shared_ptr<eng::Mesh>>, 5> out;
        for (std::size_t n = 0; n < kWingShapes.size(); ++n)
            out[n] = {MakeWing(kWingShapes[n], true, false), MakeWing(kWingShapes[n], true, true),
                      MakeWing(kWingShapes[n], false, false), MakeWing(kWingShapes[n], false, true)};
        return out;
    }();
    return lists;
}

// The builder captures look and shape by value, so the template keeps the look alive and stays
// valid after the caller's own copies are gone.
std::shared_ptr<eng::Prefab> MakeFlowerTemplate(std::string path, std::shared_ptr<eng::Prefab> look,
                                                FlowerShape shape) {
    return std::make_shared<eng::Prefab>(std::move(path),
                                         [look, shape](eng::World& world) -> eng::GameObject* {
                                             // With no look, or a look that builds nothing, the
                                             // result is null and no flower parts are added, so
                                             // code that builds this template must expect null.
                                             eng::GameObject* flower = look ? look->Build(world) : nullptr;
                                             if (flower) AddFlowerParts(world, *flower, shape);
                                             return flower;
                                         });
}

std::shared_ptr<eng::Prefab> FlowerTemplate(int kind) {
    static std::array<std::shared_ptr<eng::Prefab>, kFlowerKinds> templates;
    // Out of range kinds are clamped rather than refused: -1 gives kind 0 and 7 gives kind 2.
    const int k = eng::Mathf::Clamp(kind, 0, kFlowerKinds - 1);
    // The cached pointer is handed out again on later calls, so a garden's plant prototypes and
    // its TerrainAddGOS list refer to the same template.
    auto& t = templates[static_cast<std::size_t>(k)];
    if (!t)
        t = std::make_shared<eng::Prefab>("Prefabs/Flower" + std::to_string(k),
                                          [k](eng::World& world) { return BuildFlower(world, k); });
    return t;
}

std::shared_ptr<eng::CollisionMesh> FlowerCollisionMesh(int kind) {
    static std::array<std::shared_ptr<eng::CollisionMesh>, kFlowerKinds> meshes;
    const int k = eng::Mathf::Clamp(kind, 0, kFlowerKinds - 1);
    // Made on first request and then shared, so plants of one kind use a single collision mesh.
    auto& m = meshes[static_cast<std::size_t>(k)];
    if (m) return m;
    // A four-sided stem and a flat square head over it: enough to bump into and land on.
    const FlowerLook& look = kFlowerLooks[static_cast<std::size_t>(k)];
    const float s = 1.2f, h = look.stemHeight, r = look.headRadius;
    // Points 0 to 3 are the foot of the stem, 4 to 7 its top, and 8 to 11 the corners of the head
    // at the same height. The index list below depends on this order.
    std::vector<Vector3> p = {{-s, 0, -s}, {s, 0, -s}, {s, 0, s},   {-s, 0, s}, {-s, h, -s}, {s, h, -s},
                              {s, h, s},   {-s, h, s}, {-r, h, -r}, {r, h, -r}, {r, h, r},   {-r, h, r}};
    // Eight triangles form the stem's four sides. The last four are the head's two triangles in
    // both windings, so it can be hit from above as well as from below.
    std::vector<std::uint32_t> i = {0, 4, 5, 0, 5, 1, 1, 5,  6, 1, 6,  2,  2, 6, 7,  2, 7,  3,
                                    3, 7, 4, 3, 4, 0, 8, 10, 9, 8, 11, 10, 8, 9, 10, 8, 10, 11};
    m = eng::CollisionMesh::Create(std::move(p), std::move(i));
    return m;
}

// The room button: the garden's picture, the garden and room number in bold over the player count,
// each on one line; the label under them keeps the button's whole display text.
std::shared_ptr<eng::Prefab> RoomButtonTemplate() {
    static const auto prefab = std::make_shared<eng::Prefab>("RoomButton", [](eng::World& world) {
        eng::Button* button =
            eng::ui::CreateButton(world, nullptr, "RoomButton", eng::Rect(0, 0, 290, 110), "");
        eng::GameObject* go = &button->gameObject();
        if (auto* image = go->GetComponent<eng::Image>()) {
            static const auto face = MakePanelTexture("RoomButton", 0.85f, false);
            image->texture = face;
            // Slicing keeps the 12 unit borders at their own size while the middle stretches, so
            // the panel's corners aren't distorted.
            image->type = eng::Image::Type::Sliced;
            image->border = {12, 12, 12, 12};
            image->color = eng::Color(1, 1, 1, 1);
        }
        if (eng::Text* label = button->label()) {
            auto* rect = label->gameObject().GetComponent<eng::RectTransform>();
            // The insets are left, top, right and bottom. The picture ends at 10 + 98 = 108, so
            // 118 leaves a gap of 10 before the text, whose width is 290 - 118 - 10 = 162.
            rect->Stretch(118, 6, 10, 6);
            label->wordWrap = true;
            label->alignment = eng::TextAnchor::MiddleLeft;
            label->fontSize = 15;
        }
        // Places one text line by its top and height within the 110 high button; the bottom inset
        // is what remains. Garden fills 22 to 52 with an inset of 58, and Count fills 58 to 86
        // with an inset of 24.
        const auto line = [&](const char* name, float top, float height, int size, bool bold,
                              const eng::Color& colour) {
            eng::GameObject* text = eng::ui::CreateText(world, go, name, eng::Rect(0, 0, 0, 0), "", size);
            text->GetComponent<eng::RectTransform>()->Stretch(118, top, 10, 110 - top - height);
            auto* t = text->GetComponent<eng::Text>();
            t->bold = bold;
            t->wordWrap = false;
            t->alignment = eng::TextAnchor::MiddleLeft;
            t->color = colour;
            // The text ignores the pointer, so a click on it reaches the button behind; the
            // picture does the same.
            t->raycastTarget = false;
        };
        line("Garden", 22, 30, 17, true, eng::Color(0.22f, 0.38f, 0.16f, 1));
        line("Count", 58, 28, 16, false, eng::Color(0.23f, 0.17f, 0.11f, 1));
        eng::GameObject* picture = eng::ui::CreateElement(world, go, "Picture", eng::Rect(10, 10, 98, 90));
        auto* image = picture->AddComponent<eng::Image>();
        image->raycastTarget = false;
        return go;
    });
    return prefab;
}

// The art's picture of each garden; the plain one where the art registered none.
std::array<std::shared_ptr<eng::Texture2D>, 3> RoomPictures() {
    std::array<std::shared_ptr<eng::Texture2D>, 3> pictures;
    for (Garden garden : kGardens) {
        // The garden's enum value is the picture's slot, so it has to stay within 0 to 2.
        const auto index = static_cast<std::size_t>(garden);
        const std::string path = "Textures/Rooms/" + std::string(GardenFolder(garden));
        if (eng::Resources::Has(path)) pictures[index] = eng::Resources::Load<eng::Texture2D>(path);
        // Covers both a picture that isn't registered and one that fails to load. The plain
        // pictures are painted together the first time one is needed, then kept.
        if (!pictures[index]) {
            static const std::array<std::shared_ptr<eng::Texture2D>, 3> plain = {
                MakePicture(0), MakePicture(1), MakePicture(2)};
            pictures[index] = plain[index];
        }
    }
    return pictures;
}

std::array<std::vector<std::shared_ptr<eng::Mesh>>, 5> GameWingMeshes() {
    // The order must match PlainWingMeshes, since a shape from either source is read by position.
    static const char* const kParts[] = {"leftwing", "leftwingrear", "rightwing", "rightwingrear"};
    std::array<std::vector<std::shared_ptr<eng::Mesh>>, 5> shapes;
    for (std::size_t n = 0; n < shapes.size(); ++n) {
        for (const char* part : kParts) {
            // Paths count from 1 while the array counts from 0, so shape 0 loads
            // "Meshes/Wing1/leftwing" first.
            const std::string path = "Meshes/Wing" + std::to_string(n + 1) + "/" + part;
            std::shared_ptr<eng::Mesh> mesh =
                eng::Resources::Has(path) ? eng::Resources::Load<eng::Mesh>(path) : nullptr;
            // One missing part replaces the whole shape, including parts already loaded, so art
            // and plain wings don't mix on one butterfly. Leaving the loop also limits the
            // warnings to one per shape.
            if (!mesh) {
                eng::Log::Warning("no wing mesh \"" + path + "\"; the plain wing shape stands in");
                shapes[n] = PlainWingMeshes()[n];
                break;
            }
            shapes[n].push_back(std::move(mesh));
        }
    }
    return shapes;
}

// Registers builders under names, so objects are made when something asks for them.
// RegisterGameScenes calls this before registering the scenes.
void RegisterPlainPrefabs() {
    eng::Resources::Register<eng::GUISkin>("BSkin", [] {
        auto skin = eng::GUISkin::CreateDefault();
        skin->name = "BSkin";
        skin->referenceResolution = eng::InterfaceScale::kReference;
        return skin;
    });
    eng::Resources::RegisterPrefab("Prefabs/ButterflyPrefab", BuildButterfly);
    // These names match the paths used by FlowerTemplate and by the terrain's plant prototypes,
    // and BuildFlower makes the object in either case, so a flower looks the same whichever way it
    // is created.
    for (int k = 0; k < kFlowerKinds; ++k)
        eng::Resources::RegisterPrefab("Prefabs/Flower" + std::to_string(k),
                                       [k](eng::World& world) { return BuildFlower(world, k); });
}

}  // namespace content
