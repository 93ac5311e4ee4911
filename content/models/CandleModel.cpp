// Candle: a slightly uneven wax column with a drip, a wick, and the flame.
#include "content/models/CandleModel.h"

#include <algorithm>
#include <cmath>

#include "content/models/MeshBuilder.h"
#include "content/models/ModelKit.h"
#include "content/textures/PixelPainter.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Texture2D.h"

namespace content {

using eng::Color;
using eng::Quaternion;
using eng::Vector3;

// Builds the candle as one wax mesh with a flame object above it, which holds the point light and
// a small additive picture. BuildCandle has MakeFlameTexture compute that picture from a formula
// for shape and colour. The flame is a child of the candle and the picture a child of the flame,
// so both follow when the candle moves.
std::shared_ptr<eng::Texture2D> MakeFlameTexture() {
    PixelPainter p(64, 128);
    p.Shade([](float u, float v) {
        // Teardrop: round below, pointed above.
        const float x = (u - 0.5f) * 2.0f, y = v * 2.0f - 0.6f;
        const float width = y < 0 ? std::sqrt(std::max(0.0f, 1.0f - (y / 0.6f) * (y / 0.6f)))
                                  : std::max(0.0f, 1.0f - y / 1.4f);
        // d is 0 on the flame's axis and 1 on its outline. Where the width is 0, at the very
        // bottom and the tip, the value 2 avoids a division by zero and comes out fully
        // transparent.
        const float d = width > 0 ? std::fabs(x) / width : 2.0f;
        // Opacity is full up to d = 0.2, 0.5 at d = 0.7 and gone at d = 1.2, so the rim is soft.
        // The second factor fades the bottom edge and reaches 1 at v = 0.145.
        const float a = std::clamp(1.2f - d, 0.0f, 1.0f) * std::clamp((v - 0.02f) * 8, 0.0f, 1.0f);
        const Color core = Color::Lerp(Color(1.0f, 0.45f, 0.1f, 1), Color(1.0f, 0.95f, 0.75f, 1),
                                       std::clamp(1.0f - d * 1.5f, 0.0f, 1.0f));
        return Color(core.r, core.g, core.b, a);
    });
    return p.ToTexture("Textures/Flame");
}

eng::GameObject* BuildCandle(eng::World& world) {
    MeshBuilder wax;
    std::vector<Vector3> path;
    std::vector<float> radii;
    for (int i = 0; i <= 6; ++i) {
        path.push_back(Vector3(0, 28.0f * static_cast<float>(i) / 6.0f, 0));
        // Steps of 2.1 radians make neighbouring rings differ: about 3.13 at i = 1, then 2.87 at i
        // = 2.
        radii.push_back(3.0f + 0.15f * std::sin(static_cast<float>(i) * 2.1f));
    }
    wax.Tube(path, radii, {Color(0.98f, 0.93f, 0.82f, 1), 0.03f, 91}, 14);
    wax.Ellipsoid(Vector3(2.6f, 24, 0.8f), Vector3(0.7f, 3.0f, 0.7f), Quaternion::identity(),
                  {Color(0.97f, 0.9f, 0.78f, 1), 0.02f, 92}, 4, 6);
    wax.Tube({Vector3(0, 28, 0), Vector3(0, 30, 0.2f)}, {0.2f, 0.15f},
             {Color(0.15f, 0.1f, 0.08f, 1), 0.0f, 93}, 4);
    auto waxMaterial = MakeMaterial(eng::ShaderKind::Lit, "Candle wax");
    waxMaterial->SetTwoSided(false);  // closed tubes and a drip
    eng::GameObject* candle = AddPart(world, nullptr, "Candle", Vector3::zero(), Quaternion::identity(),
                                      wax.Build("Candle/wax", true), waxMaterial);
    eng::GameObject* flame = AddPart(world, &candle->transform(), "Flame", Vector3(0, 32, 0));
    auto* light = flame->AddComponent<eng::Light>();
    light->type = eng::LightType::Point;
    light->color = Color(1.0f, 0.56f, 0.22f, 1);
    // A pool of warm light on the ground round the candle, about 50 units across, gone by 60 units
    // from the flame: bright near, so it reads against the moonlight.
    light->intensity = 8.0f;
    light->range = 60;
    MeshBuilder quad;
    // The two vectors are half sizes: the picture is 6 wide and 12 tall, the 1:2 shape of its
    // texture, and spans y = 26 to 38 around the wick's top at 30.
    quad.Quad(Vector3::zero(), Vector3(3.0f, 0, 0), Vector3(0, 6.0f, 0), {Color::white(), 0.0f, 1});
    AddPart(world, &flame->transform(), "Plane", Vector3::zero(), Quaternion::identity(),
            quad.Build("Candle/flame"),
            MakeMaterial(eng::ShaderKind::Additive, "Candle flame", MakeFlameTexture(), Color(1, 1, 1, 1)));
    return candle;
}

}  // namespace content
