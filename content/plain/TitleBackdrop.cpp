// The title's backdrop picture.
#include "content/plain/TitleBackdrop.h"

#include <cmath>

#include "content/plain/PlainPrefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

constexpr float kDistance = 120;  // well behind the butterflies, well inside the far plane
constexpr float kWidestAspect = 2.4f;

// A quad facing the camera with the picture's frame cropped off (the room pictures have a rounded
// cream edge for the room buttons).
std::shared_ptr<eng::Mesh> MakeScreen() {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "TitleBackdrop";
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
    const float u0 = 0.04f, u1 = 0.96f, v0 = 0.07f, v1 = 0.93f;
    mesh->SetUVs({{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
    mesh->SetColors(std::vector<eng::Color32>(4, eng::Color32(eng::Color(1, 1, 1, 1))));
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace

void AddTitleBackdrop(eng::World& world, eng::GameObject& camera) {
    const auto pictures = RoomPictures();
    if (!pictures[0]) return;
    auto* cam = camera.GetComponent<eng::Camera>();
    const float fov = cam ? cam->fieldOfView : 60.0f;
    // Tall enough for the view's height and wide enough for the widest screen, keeping the picture's
    // shape: the sides are cut on narrower screens.
    const float height = 2 * kDistance * std::tan(fov * 0.5f * 3.14159265f / 180.0f) * 1.02f;
    const float aspect = static_cast<float>(pictures[0]->width()) / static_cast<float>(pictures[0]->height());
    const float width = std::max(height * kWidestAspect, height * aspect);
    auto material = std::make_shared<eng::Material>(eng::ShaderKind::Unlit, "Title backdrop");
    material->SetMainTexture(pictures[0]);
    eng::GameObject* screen = world.CreateObject("TitleBackdrop");
    screen->AddComponent<eng::MeshFilter>()->SetSharedMesh(MakeScreen());
    screen->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
    screen->transform().SetParent(&camera.transform(), false);
    screen->transform().SetLocalPosition(eng::Vector3(0, 0, kDistance));
    screen->transform().SetLocalScale(eng::Vector3(width, std::max(height, width / aspect), 1));
}

}  // namespace content
