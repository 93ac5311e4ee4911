// Material: named inputs and copies.
#include "engine/render/Material.h"

namespace eng {
namespace {

// Keeps a surface's shader kind, draw queue and inputs in three maps by name, where a lookup never
// adds a key. The queue follows the shader at construction and on SetShader, so a queue of the
// caller's own must be set after the shader. Getters answer a missing name with a default, and the
// Has calls tell that apart from a stored value.
int DefaultQueue(ShaderKind shader) {
    return shader == ShaderKind::Transparent || shader == ShaderKind::Additive || shader == ShaderKind::Water
               ? Material::kQueueTransparent
               : Material::kQueueGeometry;
}

}  // namespace

Material::Material(ShaderKind shader, std::string name_)
    : name(std::move(name_)), shader_(shader), renderQueue_(DefaultQueue(shader)) {}

void Material::SetShader(ShaderKind shader) {
    shader_ = shader;
    renderQueue_ = DefaultQueue(shader);
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view key) const {
    const auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}
void Material::SetTexture(std::string key, std::shared_ptr<Texture2D> texture) {
    textures_[std::move(key)] = std::move(texture);
}
// True for a key that was set to nullptr as well, though GetTexture gives nullptr for it.
bool Material::HasTexture(std::string_view key) const {
    return textures_.find(key) != textures_.end();
}

Color Material::GetColor(std::string_view key) const {
    const auto it = colors_.find(key);
    return it == colors_.end() ? Color::white() : it->second;
}
void Material::SetColor(std::string key, const Color& color) {
    colors_[std::move(key)] = color;
}
bool Material::HasColor(std::string_view key) const {
    return colors_.find(key) != colors_.end();
}

float Material::GetFloat(std::string_view key) const {
    const auto it = floats_.find(key);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetFloat(std::string key, float value) {
    floats_[std::move(key)] = value;
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(shader_, name + " (Instance)");
    // The constructor has just chosen the shader's default queue; this restores one set by
    // SetRenderQueue.
    copy->renderQueue_ = renderQueue_;
    copy->twoSided_ = twoSided_;
    copy->textures_ = textures_;
    copy->colors_ = colors_;
    copy->floats_ = floats_;
    return copy;
}

}  // namespace eng
