// The runtime terrain editor on a small terrain whose corner is not at the origin: each tool's
// change where it was applied, a stroke through the camera landing under the mouse, and the quit
// that takes heights and ground weights back while placed plants and grass stay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Screen.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainCollider.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainDataFile.h"
#include "game/terrain/TerrainEditRuntime.h"
#include "tests/game/GameFixture.h"

namespace {

using eng::Vector3;
using game::TerrainEditRuntime;

// 32 x 32 units, 10 high, corner at (-16, 0, -16); 33 height samples, 16 x 16 weights of two
// ground textures, 16 x 16 grass of one kind, two plant kinds.
std::shared_ptr<eng::TerrainData> SmallTerrain() {
    auto data = std::make_shared<eng::TerrainData>();
    data->SetHeightmapResolution(33);
    data->SetSize({32, 10, 32});
    data->SetSplatPrototypes({{"", nullptr, {15, 15}, {0, 0}}, {"", nullptr, {15, 15}, {0, 0}}});
    data->SetAlphamapResolution(16);
    eng::DetailPrototype grass;
    data->SetDetailPrototypes({grass});
    data->SetDetailResolution(16, 8);
    data->SetTreePrototypes({eng::TreePrototype{}, eng::TreePrototype{}});
    eng::TreeInstance far;
    far.position = {0.9f, 0, 0.9f};
    data->SetTreeInstances({far});
    return data;
}

std::shared_ptr<eng::Texture2D> SolidBrush(int side) {
    auto brush = std::make_shared<eng::Texture2D>(side, side, false);
    std::fill(brush->pixels32().begin(), brush->pixels32().end(), eng::Color32(255, 255, 255, 255));
    return brush;
}

class TerrainEditRuntimeTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        TerrainEditRuntime::ResetStatics();
        eng::Time::SetFixedFrameTime(1.0f / 60);
        data_ = SmallTerrain();
        terrain_ = world().CreateObject("Terrain");
        terrain_->transform().SetPosition({-16, 0, -16});
        terrain_->AddComponent<eng::Terrain>()->SetTerrainData(data_);
        terrain_->AddComponent<eng::TerrainCollider>()->SetTerrainData(data_);
        editor_ = terrain_->AddComponent<TerrainEditRuntime>();
        editor_->pBrushes = {SolidBrush(10)};
        editor_->pBrushSize = 0.5f;  // a 5 x 5 brush
        world().Frame();
    }
    void TearDown() override {
        eng::Input::Reset();
        eng::Physics::Reset();
        GameTest::TearDown();
    }
    static void Key(eng::KeyCode key, bool down) {
        eng::InputEvent e;
        e.type = down ? eng::InputEvent::Type::KeyDown : eng::InputEvent::Type::KeyUp;
        e.key = key;
        eng::Input::Apply(e);
    }
    float HeightSample(int x, int z) const { return data_->GetHeights(x, z, 1, 1).values[0]; }
    float Weight(int x, int z, int layer) const { return data_->GetAlphamaps(x, z, 1, 1).values[layer]; }

    std::shared_ptr<eng::TerrainData> data_;
    eng::GameObject* terrain_ = nullptr;
    TerrainEditRuntime* editor_ = nullptr;
};

TEST_F(TerrainEditRuntimeTest, BrushesChangeTheBlockUnderTheHitAndShiftReverses) {
    ASSERT_EQ(editor_->pBrush->width(), 5);
    // The terrain's middle (the world origin) is sample 16 of the height grid and cell 8 of the weights.
    struct Case {
        bool shift;
        float height;  // of the samples under the brush, after one stroke
    };
    for (const Case& c : {Case{false, 0.003f}, Case{true, 0.0f}}) {
        Key(eng::KeyCode::LeftShift, c.shift);
        editor_->Height({0, 0, 0});
        EXPECT_NEAR(HeightSample(14, 14), c.height, 1e-6f);
        EXPECT_NEAR(HeightSample(18, 18), c.height, 1e-6f);
    }
    Key(eng::KeyCode::LeftShift, false);
    editor_->Height({0, 0, 0});
    EXPECT_EQ(HeightSample(13, 16), 0.0f) << "outside the 5-sample block";
    EXPECT_EQ(HeightSample(19, 16), 0.0f);

    editor_->pSelected = 1;
    editor_->Paint({0, 0, 0});
    EXPECT_NEAR(Weight(8, 8, 1), 0.3f, 1e-6f);
    EXPECT_NEAR(Weight(8, 8, 0), 0.7f, 1e-6f);
    EXPECT_NEAR(Weight(0, 0, 0), 1.0f, 1e-6f);

    // A brush of a tenth of a picture narrower than ten pixels is one pixel.
    editor_->pBrushes = {SolidBrush(8)};
    editor_->pBrushChosen = editor_->pBrushes[0];
    editor_->pBrushSize = 0.1f;
    world().Frame();
    EXPECT_EQ(editor_->pBrush->width(), 1);
    EXPECT_EQ(editor_->pBrush->height(), 1);
}

TEST_F(TerrainEditRuntimeTest, PlantsAndGrassArePlacedAndRemovedAtTheHit) {
    editor_->pSelected = 1;
    editor_->Trees({4, 2, -3});
    ASSERT_EQ(data_->treeInstanceCount(), 2);
    const eng::TreeInstance placed = data_->treeInstances()[1];
    EXPECT_EQ(placed.prototypeIndex, 1);
    EXPECT_NEAR(placed.position.x, 20.0f / 32, 1e-6f);  // from the terrain's corner
    EXPECT_NEAR(placed.position.z, 13.0f / 32, 1e-6f);
    EXPECT_NEAR(data_->TreeWorldPosition(placed, terrain_->transform().position()).y, 2, 1e-5f)
        << "on the hit";
    EXPECT_GE(placed.widthScale, 0.9f);
    EXPECT_LE(placed.widthScale, 1.1f);
    Key(eng::KeyCode::LeftShift, true);
    editor_->Trees({4.5f, 2, -2});  // within 3 of it
    ASSERT_EQ(data_->treeInstanceCount(), 1);
    EXPECT_NEAR(data_->treeInstances()[0].position.x, 0.9f, 1e-6f) << "the far plant stays";

    Key(eng::KeyCode::LeftShift, false);
    editor_->pSelected = 0;  // the one grass kind
    editor_->Details(0.5f, 0.25f);
    EXPECT_EQ(data_->GetDetailLayer(8, 4, 1, 1, 0).values[0], 1);
    Key(eng::KeyCode::LeftShift, true);
    editor_->Details(0.5f, 0.25f);
    EXPECT_EQ(data_->GetDetailLayer(8, 4, 1, 1, 0).values[0], 0);
}

// Through the frame: draw mode on with the space bar, a held button under a camera looking straight
// down at the terrain's middle raises the ground there, then the quit takes heights and weights back.
TEST_F(TerrainEditRuntimeTest, AStrokeLandsUnderTheMouseAndQuitLeavesHeightsAndWeightsAsTheyWere) {
    eng::GameObject* cam = world().CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 40, 0});
    cam->transform().LookAt({0, 0, 0}, {0, 0, 1});
    cam->AddComponent<eng::Camera>();
    const auto heightsBefore = data_->GetHeights(0, 0, 33, 33).values;
    const auto weightsBefore = data_->GetAlphamaps(0, 0, 16, 16).values;

    eng::Input::BeginFrame();
    Key(eng::KeyCode::Space, true);
    world().Frame();
    EXPECT_TRUE(TerrainEditRuntime::gPainting);
    eng::InputEvent move;
    move.type = eng::InputEvent::Type::MouseMove;
    move.position = {eng::Screen::width / 2.0f, eng::Screen::height / 2.0f};
    eng::Input::Apply(move);
    eng::InputEvent down = move;
    down.type = eng::InputEvent::Type::MouseDown;
    eng::Input::Apply(down);
    for (int i = 0; i < 10; ++i)
        world().Frame();
    EXPECT_NEAR(editor_->pHitPoint.x, 0, 0.1f);
    EXPECT_NEAR(editor_->pHitPoint.z, 0, 0.1f);
    EXPECT_GT(HeightSample(16, 16), 0.02f);
    EXPECT_EQ(HeightSample(2, 2), 0.0f);
    editor_->pMode = "paint";
    world().Frame();
    EXPECT_LT(Weight(8, 8, 1), 0.0f) << "weights are not clamped";
    editor_->pSelected = 0;
    editor_->pMode = "trees";
    world().Frame();
    const int plants = data_->treeInstanceCount();
    EXPECT_GT(plants, 1);

    // K in draw mode keeps the edited terrain in the level's file (here a scratch one).
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("lumiwing-edit-" + std::to_string(::getpid()) + ".lwt");
    editor_->pSavePath = file;
    editor_->pMode = "autofill";  // a held button does nothing with it
    eng::Input::BeginFrame();
    Key(eng::KeyCode::K, true);
    world().Frame();
    const auto saved = eng::TerrainDataFile::Load(file);
    ASSERT_TRUE(saved) << editor_->pSaveMessage;
    EXPECT_EQ(saved->GetHeights(0, 0, 33, 33).values, data_->GetHeights(0, 0, 33, 33).values);
    EXPECT_EQ(saved->treeInstanceCount(), plants);
    std::filesystem::remove(file);

    editor_->OnApplicationQuit();
    EXPECT_EQ(data_->GetHeights(0, 0, 33, 33).values, heightsBefore);
    EXPECT_EQ(data_->GetAlphamaps(0, 0, 16, 16).values, weightsBefore);
    EXPECT_EQ(data_->treeInstanceCount(), plants) << "placed plants stay";
}

}  // namespace
