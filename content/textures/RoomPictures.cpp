// Room pictures and the title cover, drawn in the same soft style as the icons.
#include "content/textures/RoomPictures.h"

#include <algorithm>
#include <cmath>

#include "content/textures/PixelPainter.h"
#include "content/textures/TileNoise.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;

// Paints the room pictures and the title cover from back to front with PixelPainter. A room
// picture takes its colours and sun from a Scenery record chosen by garden, and its ground line
// and flower places from hashes seeded by the garden, so the same garden gives the same picture on
// every call. The title cover uses fixed coordinates mirrored about its middle column. In both,
// later shapes cover earlier ones, so moving a draw call changes what hides what.
struct Scenery {
    Color skyTop, skyLow, ground, sun;
    Color flowers[3];
    float sunX, sunY, sunRadius;
};

// The braces fill Scenery in member order, so reordering its members would mix up the values. sunX
// and sunY are fractions of the picture, while sunRadius is in pixels.
Scenery SceneryFor(Garden garden) {
    switch (garden) {
        case Garden::OldSycamore:
            return {{0.36f, 0.62f, 0.92f, 1},
                    {0.74f, 0.88f, 0.98f, 1},
                    {0.38f, 0.58f, 0.22f, 1},
                    {1.0f, 0.98f, 0.86f, 1},
                    {{1.0f, 0.86f, 0.2f, 1}, {1, 1, 1, 1}, {0.78f, 0.64f, 0.92f, 1}},
                    0.8f,
                    0.8f,
                    12};
        case Garden::GoldenPond:
            return {{0.96f, 0.62f, 0.46f, 1},
                    {1.0f, 0.84f, 0.62f, 1},
                    {0.50f, 0.50f, 0.22f, 1},
                    {1.0f, 0.74f, 0.30f, 1},
                    {{1.0f, 0.48f, 0.40f, 1}, {0.90f, 0.26f, 0.62f, 1}, {1.0f, 0.95f, 0.82f, 1}},
                    0.25f,
                    0.45f,
                    18};
        case Garden::JardinDeNuit:
            return {{0.05f, 0.05f, 0.16f, 1},
                    {0.20f, 0.14f, 0.34f, 1},
                    {0.08f, 0.14f, 0.14f, 1},
                    {0.90f, 0.92f, 1.0f, 1},
                    {{0.40f, 1.0f, 1.0f, 1}, {1.0f, 0.50f, 0.84f, 1}, {1, 1, 1, 1}},
                    0.75f,
                    0.78f,
                    10};
    }
    // Reached only for a value outside the listed gardens; it falls back to a case that returns,
    // so the recursion ends after one step.
    return SceneryFor(Garden::OldSycamore);
}

void DrawFlower(PixelPainter& p, float x, float y, float r, const Color& petal) {
    for (int k = 0; k < 5; ++k) {
        const float t = 6.2831853f * static_cast<float>(k) / 5.0f;
        // Petal centres sit at 0.8 r with radius 0.6 r, so a flower reaches 1.4 r: 7 pixels for r
        // = 5.
        p.Fill(PixelPainter::Circle(x + std::cos(t) * r * 0.8f, y + std::sin(t) * r * 0.8f, r * 0.6f), petal);
    }
    // The petals stop 0.2 r short of the middle; this disc covers that gap and their inner ends,
    // so it has to come last.
    p.Fill(PixelPainter::Circle(x, y, r * 0.45f), Color(1.0f, 0.78f, 0.20f, 1));
}

}  // namespace

std::shared_ptr<eng::Texture2D> MakeRoomPicture(Garden garden) {
    const Scenery s = SceneryFor(garden);
    PixelPainter p(256, 128);
    p.Shade([&](float, float v) { return Color::Lerp(s.skyLow, s.skyTop, v); });
    // Painted before the ground, so a low sun can sink behind the horizon: the GoldenPond sun
    // spans y 39.6 to 75.6 and the ground line can rise to 48.
    p.Fill(PixelPainter::Circle(s.sunX * 256, s.sunY * 128, s.sunRadius), s.sun, 3.0f);
    // Rolling ground line from tiling noise, so the pictures of the three rooms share a horizon style.
    const auto seed = static_cast<std::uint32_t>(static_cast<int>(garden) + 40);
    // Height above the ground line, negative below it, serves as the distance. The line stays
    // between 34 and 48, and 256 / 64 = 4 matches the noise period, so the left and right ends
    // meet at the same height.
    p.Fill([&](float x, float y) { return y - (34.0f + 14.0f * TileFbm(x / 64.0f, 0.5f, 4, 2, seed)); },
           s.ground);
    if (garden == Garden::GoldenPond)
        p.Fill(PixelPainter::RoundRect(60, 8, 140, 22, 11), Color::Lerp(s.skyLow, s.skyTop, 0.4f));
    for (int i = 0; i < 9; ++i) {
        // The third hash argument gives x, y and stem height separate values from the same index
        // and seed. Heads end up at y + h, between 24 and 68.
        const float x = 14.0f + 230.0f * Hash01(static_cast<std::uint32_t>(i), seed);
        const float y = 14.0f + 24.0f * Hash01(static_cast<std::uint32_t>(i), seed, 1);
        const float h = 10.0f + 20.0f * Hash01(static_cast<std::uint32_t>(i), seed, 2);
        p.Fill(PixelPainter::Segment(x, y - 12, x, y + h, 1.2f), Color(0.22f, 0.40f, 0.14f, 1));
        // The size hash leaves out the garden's seed, so flower i has the same radius, 5 to 9, in
        // every room.
        DrawFlower(p, x, y + h, 5.0f + 4.0f * Hash01(static_cast<std::uint32_t>(i), 3), s.flowers[i % 3]);
    }
    // Centred 2 pixels in and 4 wide, the frame runs along the picture's border; drawn last, it
    // covers flowers that reach the rim.
    p.Stroke(PixelPainter::RoundRect(2, 2, 252, 124, 14), Color(0.99f, 0.96f, 0.86f, 1), 4.0f);
    return p.ToTexture("Textures/Rooms/" + std::string(GardenFolder(garden)));
}

std::shared_ptr<eng::Texture2D> MakeTitleCover() {
    PixelPainter p(512, 256);
    p.Shade([](float u, float v) {
        const Color sky = Color::Lerp(Color(1.0f, 0.86f, 0.66f, 1), Color(0.56f, 0.76f, 0.95f, 1), v);
        const float hill = 0.28f + 0.06f * std::sin(u * 7.0f) + 0.03f * std::sin(u * 19.0f);
        // hill stays at 0.19 or more, so v / hill is a valid 0 to 1 blend up the slope.
        return v < hill ? Color::Lerp(Color(0.36f, 0.56f, 0.22f, 1), Color(0.52f, 0.70f, 0.28f, 1), v / hill)
                        : sky;
    });
    const Color wing{0.98f, 0.55f, 0.12f, 1}, ink{0.16f, 0.11f, 0.14f, 1};
    for (int side : {-1, 1}) {
        // The sign mirrors each x offset about 256, the middle of the 512-wide cover.
        const float sx = static_cast<float>(side);
        std::vector<Vector2> front = {{256, 150},
                                      {256 + sx * 40, 210},
                                      {256 + sx * 120, 222},
                                      {256 + sx * 130, 190},
                                      {256 + sx * 90, 140}};
        std::vector<Vector2> rear = {{256, 140},
                                     {256 + sx * 90, 132},
                                     {256 + sx * 100, 90},
                                     {256 + sx * 60, 70},
                                     {256 + sx * 18, 100}};
        for (const auto* shape : {&front, &rear}) {
            p.Fill(PixelPainter::Polygon(*shape), wing);
            p.Stroke(PixelPainter::Polygon(*shape), ink, 6.0f);
        }
        for (int k = 0; k < 4; ++k)
            p.Fill(PixelPainter::Circle(256 + sx * (70 + 14 * k), 200 - 10 * k, 5),
                   Color(1, 0.95f, 0.82f, 1));
    }
    // The body comes after the wings to hide their roots and the outlines that meet at x = 256.
    p.Fill(PixelPainter::Segment(256, 80, 256, 170, 7), ink);
    p.Fill(PixelPainter::Circle(256, 178, 9), ink);
    for (int side : {-1, 1})
        p.Fill(PixelPainter::Segment(256, 182, 256 + side * 24.0f, 214, 1.5f), ink);
    return p.ToTexture("Textures/TitleCover");
}

}  // namespace content
