// Back faces in a real GL window (SDL's offscreen driver): a one-sided material shows the side its
// triangles face the camera with (clockwise, as meshes are built) and nothing of the other; a
// two-sided one shows both.
#include <gtest/gtest.h>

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
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTuning.h"
#include "engine/render/Renderer.h"
#include "tests/integration/GlWindow.h"

namespace {

// Draws four squares side by side, one for each mix of winding and two-sidedness, and judges each
// by the red value of the pixel at its centre. The fixture sets up a window, an empty world and a
// black-background camera, then the test adds the squares and reads the frame twice, first with
// culling on and then with the global switch off. The second reading shows that a dark square in
// the first was culled and not merely misplaced.
constexpr int kWidth = 320, kHeight = 180;

class FaceCullingWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(window_.Open(kWidth, kHeight, "face culling test", error)) << error;
        eng::World::Reset();
        eng::RenderSettings::Reset();
        eng::GameObject* camera = eng::World::Get().CreateObject("Camera");
        camera->SetTag("MainCamera");
        camera->transform().SetPosition(eng::Vector3(0, 0, -10));
        camera_ = camera->AddComponent<eng::Camera>();
        camera_->backgroundColor = eng::Color::black();
    }
    void TearDown() override {
        // The test leaves this process-wide switch off. It is put back here because teardown also
        // runs after a failed assertion, and a later test would otherwise start without culling.
        eng::RenderTuning::backFaceCulling = true;
        eng::World::Reset();
        eng::RenderSettings::Reset();
        eng::Screen::Reset();
        window_.Close();
    }
    // A unit square at `centre` on a plane facing the camera, wound clockwise as the camera sees it
    // (its front) or the other way round.
    void AddSquare(const eng::Vector3& centre, bool facing, bool twoSided) {
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        // Both windings get the same normals towards the camera, so only the index order tells
        // front from back.
        mesh->SetNormals(std::vector<eng::Vector3>(4, eng::Vector3(0, 0, -1)));
        // Seen from the camera, corners 0, 1, 2 run bottom left, top left, top right, which is
        // clockwise. Swapping the last two indices of each triangle covers the same area the other
        // way round.
        mesh->SetTriangles(facing ? std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}
                                  : std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
        auto material = std::make_shared<eng::Material>(eng::ShaderKind::Unlit);
        // Unlit full red over black puts a visible square far above the test's limit of 200 and a
        // hidden one below 30.
        material->SetColor(eng::Color(1, 0.5f, 0, 1));
        material->SetTwoSided(twoSided);
        eng::GameObject* square = eng::World::Get().CreateObject("Square");
        square->transform().SetPosition(centre);
        square->AddComponent<eng::MeshFilter>()->SetSharedMesh(std::move(mesh));
        square->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(std::move(material));
    }
    // Red of the pixel where `world` lands, after two frames (the first uploads).
    std::vector<int> RedAt(const std::vector<eng::Vector3>& points) {
        window_.renderer->Render();
        window_.renderer->Render();
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        // An ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(window_.renderer->device().ReadPixels(width, height, rgba));
        std::vector<int> out;
        for (const eng::Vector3& p : points) {
            const eng::Vector3 s = camera_->WorldToScreenPoint(p);
            const auto x = static_cast<std::size_t>(s.x), y = static_cast<std::size_t>(s.y);
            // Four bytes per pixel, row by row: x 160, y 90 gives (90 * 320 + 160) * 4 = 115840,
            // the red byte. A buffer of another size yields -1 and is not indexed.
            out.push_back(rgba.size() == static_cast<std::size_t>(kWidth) * kHeight * 4
                              ? rgba[(y * kWidth + x) * 4]
                              : -1);
        }
        return out;
    }
    GlWindow window_;
    eng::Camera* camera_ = nullptr;
};

TEST_F(FaceCullingWindowTest, OneSidedMaterialsHideOnlyTheirBackFaces) {
    struct Case {
        bool facing, twoSided, shown;
    };
    const Case cases[] = {
        {true, false, true}, {false, false, false}, {true, true, true}, {false, true, true}};
    std::vector<eng::Vector3> centres;
    for (int i = 0; i < 4; ++i) {
        // Centres fall at x -4.5, -1.5, 1.5 and 4.5. The squares are 2 wide, so gaps of 1 keep
        // them from overlapping.
        centres.emplace_back(-4.5f + 3.0f * static_cast<float>(i), 0, 10);
        AddSquare(centres.back(), cases[i].facing, cases[i].twoSided);
    }
    const std::vector<int> culled = RedAt(centres);
    eng::RenderTuning::backFaceCulling = false;
    const std::vector<int> switchedOff = RedAt(centres);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("facing " + std::to_string(cases[i].facing) + ", two-sided " +
                     std::to_string(cases[i].twoSided));
        if (cases[i].shown)
            EXPECT_GT(culled[static_cast<std::size_t>(i)], 200);
        else
            EXPECT_LT(culled[static_cast<std::size_t>(i)], 30);
        EXPECT_GT(switchedOff[static_cast<std::size_t>(i)], 200) << "with culling switched off";
    }
}

}  // namespace
