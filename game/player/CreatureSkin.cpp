// CreatureSkin: the caterpillar's and the cocoon's skin made from a wing picture.
#include "game/player/CreatureSkin.h"

#include <algorithm>

#include "engine/math/Color32.h"
#include "engine/render/Texture2D.h"

namespace game {

namespace {

// How much of the picture shows at a pixel: none where it is clear or near black, most of it once
// it is moderately bright.
float PictureWeight(const eng::Color& c) {
    const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    const float t = std::clamp((lum - 0.06f) / (0.3f - 0.06f), 0.0f, 1.0f);
    return c.a * t * t * (3 - 2 * t) * 0.9f;
}

template <typename Mix>
std::shared_ptr<eng::Texture2D> Skin(const std::shared_ptr<eng::Texture2D>& picture, const char* name, Mix mix) {
    if (!picture) return nullptr;
    auto skin = std::make_shared<eng::Texture2D>(picture->width(), picture->height(), true);
    skin->name = name;
    const auto& in = picture->pixels32();
    auto& out = skin->pixels32();
    for (std::size_t i = 0; i < in.size() && i < out.size(); ++i) {
        eng::Color c = mix(static_cast<eng::Color>(in[i]));
        c.a = 1;
        out[i] = eng::Color32(c);
    }
    skin->Apply();
    return skin;
}

}  // namespace

std::shared_ptr<eng::Texture2D> CreatureSkin::Caterpillar(const std::shared_ptr<eng::Texture2D>& picture) {
    return Skin(picture, "Caterpillar/skin", [](const eng::Color& c) {
        return eng::Color::Lerp(kCaterpillarBody, c, PictureWeight(c));
    });
}

std::shared_ptr<eng::Texture2D> CreatureSkin::Cocoon(const std::shared_ptr<eng::Texture2D>& picture) {
    return Skin(picture, "Pupa/skin", [](const eng::Color& c) {
        const eng::Color white = eng::Color::white();
        return eng::Color::Lerp(white * kCocoonFloor, white, PictureWeight(c) / 0.9f * std::max({c.r, c.g, c.b}));
    });
}

}  // namespace game
