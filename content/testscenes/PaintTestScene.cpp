// The "paint test" scene: a plain butterfly pinned in front of the camera with the wing painting
// component and stand-in brushes and icons, to paint by hand or from an --input script.
// Keys: n gives 16 nectar (a finer palette), F12 takes a photo.
#include "content/testscenes/PaintTestScene.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <string>

#include "content/testscenes/TestShapes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GUISkin.h"
#include "game/core/GameScript.h"
#include "game/paint/Paint3D.h"
#include "game/paint/PaintOwner.h"
#include "game/paint/PaintStandIns.h"

namespace content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Vector2;
using eng::Vector3;

// Sets up a butterfly with four flat wings in front of a fixed camera so that the wing painting
// can be tried without the game around it. BuildPaintTest prepares the global settings, player
// name and skin, builds body and wings around one shared wing texture, then attaches Paint3D and
// the component that answers for the creature. Paint3D reaches that component through pOwner, and
// messages, talk and finished wings come back through it to the screen or the log. Nectar flows
// the other way: the N key raises it and passes the new value to the palette.
constexpr const char* kSceneName = "paint test";

// The creature side of the painting window for this scene: always landed, keeps its own message
// lines and nectar, and logs what it would send to a room.
class PaintTestButterfly : public eng::Component, public game::PaintOwner {
  public:
    bool IsFlying() const override { return false; }
    bool IsUnderWater() const override { return false; }
    bool IsDead() const override { return false; }
    void SetNectar(float nectar) override { nectar_ = nectar; }
    // Dereferences the body without a check, so the caller must pass a real one. Turning gravity
    // off keeps the butterfly pinned in view.
    void TakeRigidbody(eng::Rigidbody* body) override { body->SetUseGravity(false); }
    void Feedback(const std::string& text, const Color& color) override {
        // The newest line goes to the front and the ninth pushes the oldest off the back, so at
        // most eight are kept.
        lines_.emplace_front(text, color);
        if (lines_.size() > 8) lines_.pop_back();
        eng::Log::Info("paint test: " + text);
    }
    void SendTalk(const std::string& text, const Color&) override {
        eng::Log::Info("paint test: would say " + text);
    }
    void SubmitWing(const std::string& base64Jpeg) override {
        eng::Log::Info("paint test: wing broadcast of " + std::to_string(base64Jpeg.size()) + " characters");
    }

    void Update() override {
        // Without a painting component there is no palette to change, so the key does nothing and
        // the nectar stays as it is.
        if (!eng::Input::GetKeyDown(eng::KeyCode::N) || !game::Paint3D::gThis) return;
        // Capped at 127. From zero, seven presses give 112 and the eighth would give 128, so it
        // stops at 127.
        nectar_ = std::min(nectar_ + 16.0f, 127.0f);
        game::Paint3D::gThis->SetPalette(static_cast<int>(nectar_));
        Feedback("Nectar " + std::to_string(static_cast<int>(nectar_)), Color(1, 0.9f, 0.4f, 1));
    }

    // Draws the lines from the top down, newest first and 22 units apart; eight lines start at y =
    // 10 to 164. The colour is shared GUI state, so it is put back to white to keep later drawing
    // untinted.
    void OnGUI() override {
        float y = 10;
        for (const auto& [text, color] : lines_) {
            eng::GUI::color = color;
            eng::GUI::Label(eng::Rect{12, y, 600, 24}, text);
            y += 22;
        }
        eng::GUI::color = Color::white();
    }

  private:
    float nectar_ = 0;
    std::deque<std::pair<std::string, Color>> lines_;
};

// A flat wing: a four-cornered blade from the body outward, mapped onto one quarter of the wing
// texture, drawn from both sides.
std::shared_ptr<eng::Mesh> WingMesh(const std::array<Vector3, 4>& corners, Vector2 uvMin, Vector2 uvMax) {
    // Corners and texture coordinates pair up by index: corner 0 gets uvMin, corner 1 the largest
    // u, corner 2 uvMax and corner 3 the largest v. The order in which a wing lists its corners
    // therefore decides how the picture lies on it.
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->SetVertices({corners[0], corners[1], corners[2], corners[3]});
    mesh->SetUVs({{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}});
    // Two triangles fill the blade, and the same two follow with reversed winding, so the wing
    // does not vanish when seen from behind.
    mesh->SetTriangles({0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// Attached without keeping the world position, so the child starts at its parent's origin and
// later local settings count from there.
GameObject* Child(eng::World& world, GameObject& parent, const char* name) {
    GameObject* child = world.CreateObject(name);
    child->transform().SetParent(&parent.transform(), false);
    return child;
}

void BuildPaintTest(eng::World& world) {
    eng::RenderSettings::Reset();
    eng::RenderSettings::ambientLight = Color(0.7f, 0.7f, 0.75f, 1);
    game::GameScript::gModus = "butterfly";
    // A skin that is already set is kept, and the lookup is made only when one has been
    // registered, so the scene also builds without it.
    if (!game::GameScript::gGUISkin && eng::Resources::Has("BSkin"))
        game::GameScript::gGUISkin = eng::Resources::Load<eng::GUISkin>("BSkin");
    // This scene plays a player who has chosen a name, so a saved wing comes back next time.
    if (!eng::Prefs::HasKey(game::Paint3D::kNameKey))
        eng::Prefs::SetString(game::Paint3D::kNameKey, "Painter");
    // A name chosen earlier in the session wins over the stored one. The stored one exists by now,
    // since the lines above write "Painter" when the key is missing.
    if (game::GameScript::gName.empty())
        game::GameScript::gName = eng::Prefs::GetString(game::Paint3D::kNameKey);

    GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({1.9f, 0.1f, -6.5f});
    auto* camera = cameraObject->AddComponent<eng::Camera>();
    camera->backgroundColor = Color(0.62f, 0.8f, 0.62f, 1);
    camera->fieldOfView = 50;

    GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetRotation(eng::Quaternion::Euler(30, 20, 0));
    auto* light = sun->AddComponent<eng::Light>();
    light->type = eng::LightType::Directional;
    light->intensity = 0.6f;

    // A single texture object serves the wing material and the body material. Paint3D finds it
    // through the body, and what is painted into it shows on the wings; separate copies would
    // break that link.
    auto wing = game::PaintStandIns::DefaultWing(256);
    wing->name = "wing";
    auto material = std::make_shared<eng::Material>(eng::ShaderKind::Unlit, "Butterfly wing");
    material->SetMainTexture(wing);

    GameObject* butterfly = world.CreateObject("Butterfly");
    // The body sits two levels down, in a "butterflybody" inside another of the same name. The
    // stretch is applied to the inner one, so the outer keeps a scale of one.
    GameObject* body = Child(world, *Child(world, *butterfly, "butterflybody"), "butterflybody");
    auto bodyMesh = MakeLowPolySphere(2, Color(0.25f, 0.18f, 0.12f, 1), 0.05f);
    body->transform().SetLocalScale({0.22f, 1.5f, 0.22f});
    body->AddComponent<eng::MeshFilter>()->SetSharedMesh(bodyMesh);
    // The body renderer's material is where the painting finds the wing texture.
    auto bodyMaterial = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Butterfly body");
    bodyMaterial->SetColor(Color(0.3f, 0.22f, 0.16f, 1));
    bodyMaterial->SetMainTexture(wing);
    body->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(bodyMaterial);
    GameObject* bodyCollider = Child(world, *butterfly, "bodymesh");
    bodyCollider->transform().SetLocalScale({0.22f, 1.5f, 0.22f});

    struct WingPart {
        const char* name;
        std::array<Vector3, 4> corners;
        Vector2 uvMin, uvMax;
    };
    // Each wing owns one quarter of the texture: left wings the lower half of u, front wings the
    // upper half of v. The corners run clockwise as the camera sees them. As a result the body
    // edge lies along the smallest u on the left wings but along the smallest v of their quarter
    // on the right ones.
    const WingPart parts[] = {
        {"leftwing",
         {{{-0.1f, 0.0f, 0}, {-2.6f, 0.3f, 0}, {-2.2f, 2.2f, 0}, {-0.2f, 1.2f, 0}}},
         {0, 0.5f},
         {0.5f, 1}},
        {"leftwingrear",
         {{{-0.1f, -1.3f, 0}, {-1.6f, -1.9f, 0}, {-2.0f, -0.2f, 0}, {-0.1f, 0.0f, 0}}},
         {0, 0},
         {0.5f, 0.5f}},
        {"rightwing",
         {{{0.1f, 0.0f, 0}, {0.2f, 1.2f, 0}, {2.2f, 2.2f, 0}, {2.6f, 0.3f, 0}}},
         {0.5f, 0.5f},
         {1, 1}},
        {"rightwingrear",
         {{{0.1f, -1.3f, 0}, {0.1f, 0.0f, 0}, {2.0f, -0.2f, 0}, {1.6f, -1.9f, 0}}},
         {0.5f, 0},
         {1, 0.5f}},
    };
    for (const WingPart& part : parts) {
        GameObject* w = Child(world, *butterfly, part.name);
        w->AddComponent<eng::MeshFilter>()->SetSharedMesh(WingMesh(part.corners, part.uvMin, part.uvMax));
        w->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    }

    // The owner is created before Paint3D so that pOwner can be set straight away. Equip then
    // works on a component that already knows its owner and body mesh.
    auto* creature = butterfly->AddComponent<PaintTestButterfly>();
    auto* paint = butterfly->AddComponent<game::Paint3D>();
    paint->pOwner = creature;
    paint->pBodyMeshMesh = bodyMesh;
    game::PaintStandIns::Equip(*paint);
    auto* rb = butterfly->AddComponent<eng::Rigidbody>();
    // With gravity on, the butterfly would drop out of the fixed camera's view.
    rb->SetUseGravity(false);
}

}  // namespace

void RegisterPaintTestScene() {
    eng::World::RegisterScene(kSceneName, BuildPaintTest);
}

}  // namespace content
