// The scene shader's programs made for one kind of draw, in a real GL window (SDL's offscreen
// driver): a frame with every kind in it (lit with the sun and its shadows, unlit, additive, a
// cut-out picture, the ground's blended layers, fog) comes out the same through them as through the
// one general program, under each kind of fog and with soft shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "tests/integration/GlWindow.h"

namespace {

// Draws one small scene into an offscreen GL window, reads the pixels back and judges them. The
// fixture opens the window and builds the camera, sun and objects; a test then flips global render
// switches, takes a picture for a setting through Frame and mostly compares it, pixel by pixel,
// with the picture another setting gives. Those switches are static and outlast a test, so SetUp
// saves what it overwrites and TearDown puts the settings back before the next test starts.
constexpr int kWidth = 320, kHeight = 180;

// An 8 x 8 picture of squares two pixels wide. Where x / 2 + y / 2 is odd the pixel takes a, else
// b: (2, 0) gives 1 and a, (2, 2) gives 2 and b, and the corner (0, 0) is b.
std::shared_ptr<eng::Texture2D> Checker(const eng::Color& a, const eng::Color& b) {
    auto texture = std::make_shared<eng::Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(x, y, ((x / 2 + y / 2) % 2) ? a : b);
    texture->Apply();
    return texture;
}

class SceneProgramsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(window_.Open(kWidth, kHeight, "scene programs test", error)) << error;
        eng::World::Reset();
        eng::RenderSettings::Reset();
        eng::GameObject* camera = eng::World::Get().CreateObject("Camera");
        camera->SetTag("MainCamera");
        camera->transform().SetPosition(eng::Vector3(0, 4, -12));
        camera->transform().LookAt(eng::Vector3(0, 0, 4));
        // In bytes this is 51, 76 and 127 with the fractions cut off. The first test counts
        // background pixels by exactly those values, so the two places have to change together.
        camera->AddComponent<eng::Camera>()->backgroundColor = eng::Color(0.2f, 0.3f, 0.5f, 1);
        eng::GameObject* sun = eng::World::Get().CreateObject("Sun");
        sun->transform().LookAt(eng::Vector3(0.4f, -1, 0.6f));
        auto* light = sun->AddComponent<eng::Light>();
        light->color = eng::Color(1, 0.95f, 0.8f, 1);
        light->shadows = eng::LightShadows::Hard;
        // Saved before the lines below overwrite them, for TearDown to restore.
        shadowCascades_ = eng::QualitySettings::shadowCascades;
        shadowDistance_ = eng::QualitySettings::shadowDistance;
        eng::QualitySettings::shadowCascades = 4;
        eng::QualitySettings::shadowDistance = 60;
        // Kept so that a test can change the kind of shadow between frames. The fixture does not
        // own the light, and the pointer is of no use after TearDown resets the world.
        sun_ = light;
        BuildScene();
    }
    void TearDown() override {
        // Tests end with some of these switches off, for the general program is the last one
        // drawn. Without this the tests after them would run with the switches still off.
        eng::RenderTuning::fixedScenePrograms = true;
        eng::RenderTuning::pointLightsPerDraw = true;
        eng::RenderTuning::twoShadowMapSetsOnSoftware = true;
        eng::QualitySettings::globalMaximumLOD = shaderLod_;
        eng::QualitySettings::shadowCascades = shadowCascades_;
        eng::QualitySettings::shadowDistance = shadowDistance_;
        eng::World::Reset();
        eng::RenderSettings::Reset();
        eng::Screen::Reset();
        window_.Close();
    }

    // Places a mesh with a material in the world, the object named after the material. The name is
    // read first, because the last line moves the material away. A mesh may be shared: the five
    // squares of BuildScene are one mesh.
    void Add(const std::shared_ptr<eng::Mesh>& mesh, std::shared_ptr<eng::Material> material,
             const eng::Vector3& at) {
        eng::GameObject* object = eng::World::Get().CreateObject(material->name);
        object->transform().SetPosition(at);
        object->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
        object->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    }

    // A kind of draw is compared in these tests only if it has an object here, so a new kind needs
    // one too. The squares are two units wide and the lower ones, centred at y 0.5, end half a
    // unit above the floor at y -1, which leaves room for their shadows to show.
    void BuildScene() {
        // A square facing the camera, and a floor under everything for the shadows to fall on.
        auto square = std::make_shared<eng::Mesh>();
        // Corners run bottom left, top left, top right, bottom right, and both triangles share the
        // diagonal from 0 to 2. The normal points to negative z, where the camera stands.
        square->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        square->SetNormals(std::vector<eng::Vector3>(4, eng::Vector3(0, 0, -1)));
        square->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        square->SetTriangles({0, 1, 2, 0, 2, 3});
        auto floor = std::make_shared<eng::Mesh>();
        floor->SetVertices({{-10, 0, -6}, {-10, 0, 14}, {10, 0, 14}, {10, 0, -6}});
        floor->SetNormals(std::vector<eng::Vector3>(4, eng::Vector3::up()));
        floor->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        floor->SetTriangles({0, 1, 2, 0, 2, 3});

        auto ground = std::make_shared<eng::Material>(eng::ShaderKind::Terrain, "Ground");
        auto control = std::make_shared<eng::Texture2D>(4, 4);
        // Red rises with x as green falls, so the two add up to one: at x = 1 they are 1/3 and
        // 2/3. Blue rises with y and alpha stays at 0.2. Most of the floor therefore mixes layers
        // instead of showing a single one.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                control->SetPixel(x, y, eng::Color(x / 3.0f, 1 - x / 3.0f, y / 3.0f, 0.2f));
        control->Apply();
        ground->SetTexture("_Control", control);
        ground->SetTexture("_Splat0",
                           Checker(eng::Color(0.4f, 0.6f, 0.2f, 1), eng::Color(0.3f, 0.5f, 0.1f, 1)));
        ground->SetTexture("_Splat1",
                           Checker(eng::Color(0.6f, 0.5f, 0.3f, 1), eng::Color(0.5f, 0.4f, 0.2f, 1)));
        ground->SetTexture("_Splat2",
                           Checker(eng::Color(0.8f, 0.8f, 0.7f, 1), eng::Color(0.2f, 0.2f, 0.2f, 1)));
        ground->SetColor("_SplatST0", eng::Color(4, 4, 0, 0));
        Add(floor, ground, eng::Vector3(0, -1, 0));

        auto lit = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Lit");
        lit->SetMainTexture(Checker(eng::Color(0.9f, 0.3f, 0.2f, 1), eng::Color(0.9f, 0.9f, 0.3f, 1)));
        Add(square, lit, eng::Vector3(-3, 0.5f, 2));
        auto unlit = std::make_shared<eng::Material>(eng::ShaderKind::Unlit, "Unlit");
        unlit->SetColor(eng::Color(0.2f, 0.9f, 0.6f, 1));
        Add(square, unlit, eng::Vector3(0, 0.5f, 6));
        auto cut = std::make_shared<eng::Material>(eng::ShaderKind::Lit, "Cut-out");
        cut->SetMainTexture(Checker(eng::Color(1, 1, 1, 1), eng::Color(0, 0, 0, 0)));
        // Lies between the picture's two alphas, 1 and 0, so one colour of the checker is kept and
        // the other is cut away.
        cut->SetFloat("_Cutoff", 0.5f);
        Add(square, cut, eng::Vector3(3, 0.5f, 2));
        // The glow and the glass stand at z 0 and -1, nearer the camera than the other squares at
        // z 2 and 6. None of those hides them, and their blending has something behind it to work
        // on.
        auto glow = std::make_shared<eng::Material>(eng::ShaderKind::Additive, "Glow");
        glow->SetColor("_TintColor", eng::Color(0.5f, 0.3f, 0.8f, 0.7f));
        Add(square, glow, eng::Vector3(1.5f, 1.5f, 0));
        auto glass = std::make_shared<eng::Material>(eng::ShaderKind::Transparent, "Glass");
        glass->SetColor(eng::Color(0.6f, 0.8f, 1, 0.5f));
        Add(square, glass, eng::Vector3(-1.5f, 1.2f, -1));
    }

    // Renders three times and returns the last picture as four bytes a pixel. A failed read is
    // recorded here but does not stop the test, so callers check the size before they index into
    // the result.
    std::vector<std::uint8_t> Frame() {
        for (int i = 0; i < 3; ++i)  // uploads and shadow maps settle
            window_.renderer->Render();
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(window_.renderer->device().ReadPixels(width, height, rgba));
        return rgba;
    }

    GlWindow window_;
    eng::Light* sun_ = nullptr;
    int shadowCascades_ = 0;
    float shadowDistance_ = 0;
    // Read when the fixture is constructed, before SetUp runs, and put back by TearDown after the
    // point light test has changed it.
    int shaderLod_ = eng::QualitySettings::globalMaximumLOD;
};

TEST_F(SceneProgramsWindowTest, EveryKindOfDrawLooksTheSameThroughItsOwnProgram) {
    struct Case {
        const char* name;
        bool fog;
        eng::FogMode mode;
        eng::LightShadows shadows;
    };
    // Fog off, three fog modes and three kinds of shadow would make twelve combinations; these
    // four cases meet each value at least once. The mode in the first case has no say, as its fog
    // is off.
    const Case cases[] = {
        {"no fog, hard shadows", false, eng::FogMode::Linear, eng::LightShadows::Hard},
        {"linear fog", true, eng::FogMode::Linear, eng::LightShadows::Hard},
        {"exponential fog, soft shadows", true, eng::FogMode::Exponential, eng::LightShadows::Soft},
        {"squared fog, no shadows", true, eng::FogMode::ExponentialSquared, eng::LightShadows::None}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RenderSettings::fog = c.fog;
        eng::RenderSettings::fogMode = c.mode;
        eng::RenderSettings::fogColor = eng::Color(0.7f, 0.7f, 0.8f, 1);
        // Density serves the two exponential modes, start and end the linear one; setting them all
        // lets a case name just its mode. The objects lie within the linear range: the unlit
        // square is some 18 units from the camera.
        eng::RenderSettings::fogDensity = 0.05f;
        eng::RenderSettings::fogStartDistance = 5;
        eng::RenderSettings::fogEndDistance = 40;
        sun_->shadows = c.shadows;
        eng::RenderTuning::fixedScenePrograms = true;
        const std::vector<std::uint8_t> fixed = Frame();
        // Nothing but this switch changes between the two frames, so a difference can come only
        // from the programs.
        eng::RenderTuning::fixedScenePrograms = false;
        const std::vector<std::uint8_t> general = Frame();
        ASSERT_EQ(fixed.size(), general.size());
        // 320 x 180 x 4 is 230400 bytes. Without this check two empty pictures would be equal and
        // show no differing pixel.
        ASSERT_EQ(fixed.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
        int differing = 0, background = 0;
        for (std::size_t i = 0; i < fixed.size(); i += 4) {
            const int d = std::abs(fixed[i] - general[i]) + std::abs(fixed[i + 1] - general[i + 1]) +
                          std::abs(fixed[i + 2] - general[i + 2]);
            // The sum over red, green and blue may reach 3, which lets rounding move each channel
            // by one step: 100, 100, 100 against 101, 99, 101 gives 3 and passes. Alpha is not
            // compared.
            if (d > 3) ++differing;
            if (general[i] == 51 && general[i + 1] == 76 && general[i + 2] == 127) ++background;
        }
        EXPECT_EQ(differing, 0);
        // The frame shows the scene, not just the clear colour.
        EXPECT_LT(background, kWidth * kHeight / 2);
    }
}

// On a software rasteriser the view reads the set of shadow maps the frame does not draw into: frame
// after frame, whichever set is read, the shadows are the ones a single set gives.
TEST_F(SceneProgramsWindowTest, ShadowsReadFromEitherSetOfMapsAreTheOnesOneSetGives) {
    eng::RenderTuning::twoShadowMapSetsOnSoftware = false;
    const std::vector<std::uint8_t> oneSet = Frame();
    eng::RenderTuning::twoShadowMapSetsOnSoftware = true;
    // Renders directly instead of through Frame, which reads back just the last of its three
    // renders. Here eight frames in a row are checked, from the first one after the switch, so
    // neither set's turn is skipped.
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        window_.renderer->Render();
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(window_.renderer->device().ReadPixels(width, height, rgba));
        ASSERT_EQ(rgba.size(), oneSet.size());
        int differing = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            const int d = std::abs(rgba[i] - oneSet[i]) + std::abs(rgba[i + 1] - oneSet[i + 1]) +
                          std::abs(rgba[i + 2] - oneSet[i + 2]);
            if (d > 3) ++differing;
        }
        EXPECT_EQ(differing, 0);
    }
}

// A mipmapped picture drawn small, then changed: the frame shows its new colour, whichever way the
// device makes the smaller levels (on a software rasteriser, on the CPU into a new texture).
TEST_F(SceneProgramsWindowTest, AChangedPictureShowsItsNewPixelsWhenDrawnSmall) {
    // At some 30 pixels across, 256 pixels shrink about eightfold, three mip levels down. A change
    // that reached the full-size level alone would still show the old colour.
    auto picture = std::make_shared<eng::Texture2D>(256, 256);
    // Repaints the same texture object, so the material needs no new assignment. With one colour
    // throughout, the smaller levels made from it have that colour too.
    const auto paint = [&](const eng::Color& colour) {
        picture->SetPixels(std::vector<eng::Color>(256 * 256, colour));
        picture->Apply();
    };
    paint(eng::Color(1, 0, 0, 1));
    auto square = std::make_shared<eng::Mesh>();
    square->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
    square->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    square->SetTriangles({0, 1, 2, 0, 2, 3});
    auto sign = std::make_shared<eng::Material>(eng::ShaderKind::Unlit, "Sign");
    sign->SetMainTexture(picture);
    Add(square, sign, eng::Vector3(0, 3.5f, 2));  // above the others, some 30 pixels across
    // Returns the largest lead of red over green and of green over red. Both start at 0 and never
    // go below it: a pure red sign gives 255 and 0. If no pixel passes the blue test both stay 0,
    // and the check for more than 200 fails.
    const auto centre = [&] {
        const std::vector<std::uint8_t> rgba = Frame();
        // Up the frame's middle column, over the sign: the only pixels there without blue in them.
        int reddest = 0, greenest = 0;
        for (int y = kHeight / 2; y < kHeight; ++y) {
            // Row 0 is the bottom of the picture, so growing y climbs towards the sign. The first
            // index, for row 90 and column 160, is (90 * 320 + 160) * 4 = 115840.
            const std::size_t i = (static_cast<std::size_t>(y) * kWidth + kWidth / 2) * 4;
            if (rgba[i + 2] > 40) continue;
            reddest = std::max(reddest, rgba[i] - rgba[i + 1]);
            greenest = std::max(greenest, rgba[i + 1] - rgba[i]);
        }
        return std::pair{reddest, greenest};
    };
    // This reading also gets the red picture drawn before it is changed, so the second reading
    // tests a replacement and not a first upload.
    const auto [redBefore, greenBefore] = centre();
    EXPECT_GT(redBefore, 200);
    EXPECT_LT(greenBefore, 50);
    paint(eng::Color(0, 1, 0, 1));
    const auto [redAfter, greenAfter] = centre();
    EXPECT_LT(redAfter, 50) << "no level of the old picture is left";
    EXPECT_GT(greenAfter, 200);
}

// Each draw is given only the point lights that reach it, through programs made for that many: the
// frame is the one the general program makes weighing every light on every pixel, at the level that
// takes all lights and at the one that takes the view's first.
TEST_F(SceneProgramsWindowTest, PointLightsGivenPerDrawLightAsEveryLightOnEveryPixelDid) {
    sun_->shadows = eng::LightShadows::Hard;
    std::vector<eng::Light*> lamps;
    // The first lamp is 1.4 units from the centre of the lit square and over 4 from the cut-out
    // one, so with a range of 2.5 the draws need different lists of lights. The third hangs one
    // unit above the floor and lights a circle of about 2.3 units radius there.
    const eng::Vector3 places[] = {{-3, 1.5f, 1}, {3.5f, 0.2f, 1}, {0, 0, 3}};
    const eng::Color colours[] = {{1, 0.4f, 0.2f, 1}, {0.2f, 0.5f, 1, 1}, {0.3f, 1, 0.3f, 1}};
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* lamp = eng::World::Get().CreateObject("Lamp");
        lamp->transform().SetPosition(places[i]);
        auto* light = lamp->AddComponent<eng::Light>();
        light->type = eng::LightType::Point;
        light->color = colours[i];
        light->intensity = 2;
        light->range = 2.5f;  // each reaches one or two of the squares and a patch of the floor
        lamps.push_back(light);
    }
    for (const int lod : {800, 400}) {
        SCOPED_TRACE(lod);
        eng::QualitySettings::globalMaximumLOD = lod;
        eng::RenderTuning::fixedScenePrograms = true;
        eng::RenderTuning::pointLightsPerDraw = true;
        const std::vector<std::uint8_t> perDraw = Frame();
        eng::RenderTuning::fixedScenePrograms = false;
        eng::RenderTuning::pointLightsPerDraw = false;
        const std::vector<std::uint8_t> everyLight = Frame();
        for (eng::Light* lamp : lamps)
            lamp->SetEnabled(false);
        // Drawn with the same switches as the frame before, so the two differ by the lamps alone.
        // It shows that the lamps matter: if they lit nothing, the comparison of programs would
        // pass without testing them.
        const std::vector<std::uint8_t> unlit = Frame();
        // Back on for the second level, which would otherwise compare two frames without lamps.
        for (eng::Light* lamp : lamps)
            lamp->SetEnabled(true);
        ASSERT_EQ(perDraw.size(), everyLight.size());
        ASSERT_EQ(unlit.size(), everyLight.size());
        int differing = 0, lamplit = 0;
        for (std::size_t i = 0; i < perDraw.size(); i += 4) {
            // d measures the two ways of lighting against each other, l what the lamps add. The
            // first must stay within rounding everywhere, the second must exceed it on more than
            // 200 of the 57600 pixels.
            int d = 0, l = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                d += std::abs(perDraw[i + k] - everyLight[i + k]);
                l += std::abs(unlit[i + k] - everyLight[i + k]);
            }
            if (d > 3) ++differing;
            if (l > 3) ++lamplit;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(lamplit, 200) << "the lamps light part of the frame";
    }
}

}  // namespace
