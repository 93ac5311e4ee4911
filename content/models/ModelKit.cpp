// Model helpers.
#include "content/models/ModelKit.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

namespace content {

// Creates scene objects, materials and keyed animation clips for the model builders. AddPart
// attaches only the components it has data for, so a call without mesh and material yields a bare
// node that can serve as a group or pivot. ClipMaker writes its tracks straight into one clip and
// returns itself, so calls can be chained. Make hands out that same shared clip, so calls on the
// maker after Make still change a clip already given away.
eng::GameObject* AddPart(eng::World& world, eng::Transform* parent, const std::string& name,
                         const eng::Vector3& localPosition, const eng::Quaternion& localRotation,
                         std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material) {
    eng::GameObject* part = world.CreateObject(name);
    if (parent) part->transform().SetParent(parent, false);
    part->transform().SetLocalPosition(localPosition);
    part->transform().SetLocalRotation(localRotation);
    if (mesh) part->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
    if (material) part->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return part;
}

std::shared_ptr<eng::Material> MakeMaterial(eng::ShaderKind shader, const std::string& name,
                                            std::shared_ptr<eng::Texture2D> texture,
                                            const eng::Color& color) {
    auto material = std::make_shared<eng::Material>(shader, name);
    // The main texture falls back to the white resource, so the colour alone decides the look of
    // an untextured part.
    if (!texture) texture = eng::Resources::Load<eng::Texture2D>("Textures/White");
    material->SetMainTexture(std::move(texture));
    material->SetColor(color);
    // Additive materials get the colour under a second property name as well, so that both hold
    // the same value.
    if (shader == eng::ShaderKind::Additive) material->SetColor("_TintColor", color);
    return material;
}

ClipMaker::ClipMaker(std::string name, float length, eng::WrapMode wrap)
    : clip_(std::make_shared<eng::AnimationClip>(std::move(name), length)) {
    clip_->SetWrapMode(wrap);
}

ClipMaker& ClipMaker::Rotate(const std::string& path, std::initializer_list<AngleKey> keys) {
    std::vector<eng::RotationKey> out;
    // Keys are written in degrees for readability and become quaternions here. They keep the order
    // given, as nothing sorts them.
    for (const AngleKey& k : keys)
        out.push_back({k.time, eng::Quaternion::Euler(k.euler)});
    clip_->SetRotationCurve(path, eng::RotationCurve(std::move(out)));
    return *this;
}

ClipMaker& ClipMaker::Move(const std::string& path, std::initializer_list<VectorKeyAt> keys) {
    std::vector<eng::VectorKey> out;
    for (const VectorKeyAt& k : keys)
        out.push_back({k.time, k.value, {}, {}});
    // The keys bring only time and value; their other two fields stay value-initialised, and
    // Smooth makes the curve from the list.
    clip_->SetPositionCurve(path, eng::VectorCurve::Smooth(std::move(out)));
    return *this;
}

ClipMaker& ClipMaker::Scale(const std::string& path, std::initializer_list<VectorKeyAt> keys) {
    std::vector<eng::VectorKey> out;
    for (const VectorKeyAt& k : keys)
        out.push_back({k.time, k.value, {}, {}});
    clip_->SetScaleCurve(path, eng::VectorCurve::Smooth(std::move(out)));
    return *this;
}

ClipMaker& ClipMaker::Event(float time, std::string function) {
    clip_->AddEvent(time, std::move(function));
    return *this;
}

}  // namespace content
