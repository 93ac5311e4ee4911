// The particles' soft round sprite.
#include "engine/anim/SoftSprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/render/Texture2D.h"

namespace eng {

float SoftSpriteAlpha(float radius) {
    // A bright core that falls off like a glow: (1 − r²)³ reaches the rim with a flat tangent, so
    // no edge shows even where many sprites overlap.
    const float t = std::clamp(1.0f - radius * radius, 0.0f, 1.0f);
    return t * t * t;
}

const std::shared_ptr<Texture2D>& SoftSprite() {
    static const std::shared_ptr<Texture2D> sprite = [] {
        constexpr int kSize = 64;
        auto texture = std::make_shared<Texture2D>(kSize, kSize, true);
        texture->name = "Default-Particle sprite";
        texture->wrapMode = TextureWrapMode::Clamp;
        texture->filterMode = FilterMode::Bilinear;
        std::vector<Color32>& pixels = texture->pixels32();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
                const float a = SoftSpriteAlpha(std::sqrt(dx * dx + dy * dy));
                pixels[static_cast<std::size_t>(y) * kSize + x] =
                    Color32(255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255)));
            }
        texture->Apply(true);
        return texture;
    }();
    return sprite;
}

}  // namespace eng
