// Small helpers the model builders share: parts with a mesh and material, materials by kind, and
// animation clips from keyed angles.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace eng {
class AnimationClip;
class GameObject;
class Mesh;
class Texture2D;
class Transform;
class World;
enum class WrapMode;
}  // namespace eng

namespace content {

// A child object named `name` under `parent` (a root object when parent is null), with a mesh and
// material when given.
eng::GameObject* AddPart(eng::World& world, eng::Transform* parent, const std::string& name,
                         const eng::Vector3& localPosition,
                         const eng::Quaternion& localRotation = eng::Quaternion::identity(),
                         std::shared_ptr<eng::Mesh> mesh = nullptr,
                         std::shared_ptr<eng::Material> material = nullptr);

// A material of `shader` named `name` with a texture (white when null) and colour.
std::shared_ptr<eng::Material> MakeMaterial(eng::ShaderKind shader, const std::string& name,
                                            std::shared_ptr<eng::Texture2D> texture = nullptr,
                                            const eng::Color& color = eng::Color::white());

// A key of a rotation clip: time and Euler angles in degrees.
struct AngleKey {
    float time;
    eng::Vector3 euler;
};
// A key of a position or scale clip.
struct VectorKeyAt {
    float time;
    eng::Vector3 value;
};

// Builds clips track by track.
class ClipMaker {
  public:
    ClipMaker(std::string name, float length, eng::WrapMode wrap);
    ClipMaker& Rotate(const std::string& path, std::initializer_list<AngleKey> keys);
    ClipMaker& Move(const std::string& path, std::initializer_list<VectorKeyAt> keys);
    ClipMaker& Scale(const std::string& path, std::initializer_list<VectorKeyAt> keys);
    ClipMaker& Event(float time, std::string function);
    std::shared_ptr<eng::AnimationClip> Make() const { return clip_; }

  private:
    std::shared_ptr<eng::AnimationClip> clip_;
};

}  // namespace content
