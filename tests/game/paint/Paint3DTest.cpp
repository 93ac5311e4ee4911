// Tests of game/paint/Paint3D: the stamp, fills, undo, brush preparation, palette, stored wing,
// mixing, and the painting window's tools driven through ray hits on the wing colliders.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/StateSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/image/Base64.h"
#include "engine/image/PixelImage.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUI.h"
#include "game/paint/Paint3D.h"
#include "game/paint/PaintOwner.h"
#include "game/paint/PaintStandIns.h"
#include "game/paint/PhotoSharer.h"
#include "game/player/PlayerSnapshot.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/GameFixture.h"

namespace {

using eng::Color;
using eng::Color32;
using eng::Texture2D;
using game::Paint3D;
using TextureRef = std::shared_ptr<Texture2D>;

TextureRef Solid(int w, int h, Color32 c) {
    auto t = std::make_shared<Texture2D>(w, h, false);
    std::fill(t->pixels32().begin(), t->pixels32().end(), c);
    return t;
}

// A picture whose every pixel is different, so mirrors and shifts show.
TextureRef Numbered(int w, int h) {
    auto t = std::make_shared<Texture2D>(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->pixels32()[static_cast<std::size_t>(x + y * w)] =
                Color32(static_cast<std::uint8_t>(x * 10), static_cast<std::uint8_t>(y * 10), 7, 255);
    return t;
}

Color32 Px(const Texture2D& t, int x, int y) {
    return t.pixels32()[static_cast<std::size_t>(x + y * t.width())];
}

// The creature side of painting, recorded so tests can see what the window asked of it.
struct FakeOwner : game::PaintOwner {
    bool flying = false, underWater = false, dead = false;
    float nectar = 50;
    std::vector<std::string> lines, talk, wings;
    eng::Rigidbody* body = nullptr;
    bool IsFlying() const override { return flying; }
    bool IsUnderWater() const override { return underWater; }
    bool IsDead() const override { return dead; }
    void SetNectar(float n) override { nectar = n; }
    void TakeRigidbody(eng::Rigidbody* b) override { body = b; }
    void Feedback(const std::string& t, const Color&) override { lines.push_back(t); }
    void SendTalk(const std::string& t, const Color&) override { talk.push_back(t); }
    void SubmitWing(const std::string& w) override { wings.push_back(w); }
};

class PaintTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Paint3D::ResetStatics();
        eng::Physics::Reset();
        eng::Input::Reset();
    }
    void TearDown() override {
        Paint3D::ResetStatics();
        eng::Input::Reset();
        GameTest::TearDown();
    }

    // A bare component on its own texture and brush, for the surface algorithms.
    Paint3D& Surface(int w, int h, Color32 wing, TextureRef brush) {
        auto* p = world().CreateObject("painter")->AddComponent<Paint3D>();
        p->pTexture = Solid(w, h, wing);
        p->pBrush = std::move(brush);
        for (int i = 0; i < p->pMaxUndos; ++i)
            p->pUndoTextures.push_back(Solid(w, h, wing));
        return *p;
    }

    // A butterfly as the template makes it: a body renderer carrying the wing texture, a body mesh
    // child and one wing child with a quad mesh facing -z (towards a camera in front of it).
    Paint3D& Butterfly(TextureRef wing, FakeOwner* owner = nullptr) {
        eng::GameObject* root = world().CreateObject("Butterfly");
        eng::GameObject* outer = world().CreateObject("butterflybody");
        outer->transform().SetParent(&root->transform(), false);
        eng::GameObject* inner = world().CreateObject("butterflybody");
        inner->transform().SetParent(&outer->transform(), false);
        auto material = std::make_shared<eng::Material>();
        material->SetMainTexture(wing);
        inner->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(material);
        eng::GameObject* bodyMesh = world().CreateObject("bodymesh");
        bodyMesh->transform().SetParent(&root->transform(), false);
        eng::GameObject* wingObject = world().CreateObject("leftwing");
        wingObject->transform().SetParent(&root->transform(), false);
        wingObject->AddComponent<eng::MeshFilter>()->SetSharedMesh(Quad());

        auto* p = root->AddComponent<Paint3D>();
        p->pOwner = owner;
        p->pBrushes = {Numbered(20, 10), Solid(10, 10, Color32(0, 0, 0, 255))};
        p->pColorPickerTex = Numbered(16, 16);
        game::PaintStandIns::Equip(*p);  // icons and button backgrounds
        world().Frame();                 // Start: the creation sequence
        return *p;
    }

    static std::shared_ptr<eng::Mesh> Quad() {
        auto mesh = std::make_shared<eng::Mesh>();
        mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        mesh->SetTriangles({0, 1, 2, 0, 2, 3});
        return mesh;
    }

    static void MakeCamera() {
        eng::GameObject* cam = world().CreateObject("camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -3});
        cam->AddComponent<eng::Camera>();
    }

    static void Pointer(float x, float y, bool down) {
        eng::InputEvent move;
        move.type = eng::InputEvent::Type::MouseMove;
        move.position = {x, y};
        eng::Input::Apply(move);
        eng::InputEvent press;
        press.type = down ? eng::InputEvent::Type::MouseDown : eng::InputEvent::Type::MouseUp;
        press.position = {x, y};
        eng::Input::Apply(press);
    }
};

// --- The stamp --------------------------------------------------------------------------------

TEST_F(PaintTest, StampTouchingTheOutermostRowsOrColumnsPaintsNothing) {
    // 3x3 brush on a 10x10 wing: the stamp covers x-1..x+1, so centres 2..7 fit strictly inside.
    struct Case {
        int x, y;
        bool paints;
    } cases[] = {{1, 5, false}, {2, 5, true}, {7, 5, true}, {8, 5, false},
                 {5, 1, false}, {5, 2, true}, {5, 7, true}, {5, 8, false}};
    for (const Case& c : cases) {
        Paint3D& p = Surface(10, 10, Color32(0, 0, 0, 255), Solid(3, 3, Color32(0, 0, 0, 255)));
        p.pColorPicked = Color::white();
        p.Paint(c.x, c.y);
        int changed = 0;
        for (const Color32& px : p.pTexture->pixels32())
            changed += px != Color32(0, 0, 0, 255);
        EXPECT_EQ(changed, c.paints ? 9 : 0) << c.x << "," << c.y;
        EXPECT_EQ(p.pUndoAction, c.paints);
    }
}

TEST_F(PaintTest, StampMixesByBrushAlphaTimesStrengthOnAllFourChannels) {
    struct Case {
        std::uint8_t brushAlpha;
        float strength;
        Color paint;
        Color32 expected;  // over an old pixel of (0, 0, 255, 255)
    } cases[] = {
        {255, 1.0f, Color(1, 0, 0, 1), Color32(255, 0, 0, 255)},       // full cover replaces
        {0, 1.0f, Color(1, 0, 0, 1), Color32(0, 0, 255, 255)},         // no cover keeps
        {255, 0.5f, Color(1, 0, 0, 1), Color32(128, 0, 128, 255)},     // half strength
        {255, 1.0f, Color(0, 1, 0, 0), Color32(0, 255, 0, 0)},         // paint alpha is mixed in too
        {51, 1.0f, Color(1, 1, 1, 1), Color32(51, 51, 255, 255)},      // brush alpha 0.2
        {255, 0.1f, Color(1, 1, 1, 0.5f), Color32(26, 26, 255, 242)},  // slider minimum
    };
    for (const Case& c : cases) {
        Paint3D& p = Surface(9, 9, Color32(0, 0, 255, 255), Solid(3, 3, Color32(9, 9, 9, c.brushAlpha)));
        p.pColorPicked = c.paint;
        p.pBrushStrength = c.strength;
        p.Paint(4, 4);
        EXPECT_EQ(Px(*p.pTexture, 4, 4), c.expected) << int(c.brushAlpha) << " " << c.strength;
        EXPECT_EQ(Px(*p.pTexture, 1, 1), Color32(0, 0, 255, 255));
    }
}

TEST_F(PaintTest, StampIsCentredWithTheBrushRowsUpTheTexture) {
    // A 4x2 brush covering only its top-right pixel: w div 2 = 2, h div 2 = 1.
    auto brush = Solid(4, 2, Color32(0, 0, 0, 0));
    brush->pixels32()[3 + 1 * 4] = Color32(0, 0, 0, 255);
    Paint3D& p = Surface(10, 10, Color32(0, 0, 0, 255), brush);
    p.pColorPicked = Color::white();
    p.Paint(5, 5);
    EXPECT_EQ(Px(*p.pTexture, 6, 5), Color32(255, 255, 255, 255));
    int changed = 0;
    for (const Color32& px : p.pTexture->pixels32())
        changed += px != Color32(0, 0, 0, 255);
    EXPECT_EQ(changed, 1);
}

// --- Fills ------------------------------------------------------------------------------------

// Plain breadth-first 4-connected fill, to check the scanline fill against.
void ReferenceFill(std::vector<Color32>& px, int w, int h, int sx, int sy, Color32 fill) {
    const Color32 ref = px[static_cast<std::size_t>(sx + sy * w)];
    if (ref == fill) return;
    std::deque<std::pair<int, int>> q{{sx, sy}};
    px[static_cast<std::size_t>(sx + sy * w)] = fill;
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop_front();
        const int nx[4] = {x + 1, x - 1, x, x}, ny[4] = {y, y, y + 1, y - 1};
        for (int k = 0; k < 4; ++k) {
            if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h) continue;
            auto& c = px[static_cast<std::size_t>(nx[k] + ny[k] * w)];
            if (c == ref) {
                c = fill;
                q.emplace_back(nx[k], ny[k]);
            }
        }
    }
}

TEST_F(PaintTest, FloodFillStopsAtOneStepDifferencesAndDiagonalGaps) {
    // '.' = A, '#' = B (A with one 8-bit step less red), 'c' = A again but only diagonally linked.
    const char* rows[] = {
        "..#..", "..#..", "###..", "c#...", "#c#..",
    };
    const Color32 A(100, 50, 50, 255), B(99, 50, 50, 255);
    auto tex = std::make_shared<Texture2D>(5, 5, false);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            tex->pixels32()[static_cast<std::size_t>(x + y * 5)] = rows[y][x] == '#' ? B : A;
    Paint3D::FloodFill(*tex, 0, 0, Color::white());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool filled = x < 2 && y < 2;
            EXPECT_EQ(Px(*tex, x, y) == Color32(255, 255, 255, 255), filled) << x << "," << y;
        }
}

TEST_F(PaintTest, FloodFillMatchesAPlainFourConnectedFillOnRandomPictures) {
    eng::Random::InitState(7);
    for (int round = 0; round < 40; ++round) {
        const int w = eng::Random::Range(1, 24), h = eng::Random::Range(1, 24);
        auto tex = std::make_shared<Texture2D>(w, h, false);
        for (auto& c : tex->pixels32())
            c = eng::Random::Range(0, 3) == 0 ? Color32(0, 0, 0, 255) : Color32(200, 10, 10, 255);
        std::vector<Color32> expected = tex->pixels32();
        const int sx = eng::Random::Range(0, w), sy = eng::Random::Range(0, h);
        const Color fill =
            round % 5 == 0 ? Color(0, 0, 0, 1) : Color(0, 1, 0, 1);  // sometimes the start colour
        ReferenceFill(expected, w, h, sx, sy, Color32(fill));
        Paint3D::FloodFill(*tex, sx, sy, fill);
        ASSERT_EQ(tex->pixels32(), expected) << "round " << round;
    }
}

TEST_F(PaintTest, FloodFillWithTheRegionsOwnColourOrOutsideChangesNothingButUploads) {
    auto tex = Numbered(6, 6);
    const auto before = tex->pixels32();
    const auto version = tex->contentVersion();
    Paint3D::FloodFill(*tex, 2, 3, Px(*tex, 2, 3));
    EXPECT_EQ(tex->pixels32(), before);
    EXPECT_GT(tex->contentVersion(), version);
    // A paint colour that is not exactly an 8-bit value but rounds to the region's bytes.
    auto flat = Solid(4, 4, Color32(128, 0, 0, 255));
    Paint3D::FloodFill(*flat, 1, 1, Color(0.5f, 0, 0, 1));
    EXPECT_EQ(Px(*flat, 3, 3), Color32(128, 0, 0, 255));
    for (auto [x, y] : {std::pair{-1, 0}, {6, 0}, {0, 6}, {0, -1}}) {
        Paint3D::FloodFill(*tex, x, y, Color::white());
        EXPECT_EQ(tex->pixels32(), before);
    }
}

TEST_F(PaintTest, FillAllAndPipette) {
    Paint3D& p = Surface(4, 4, Color32(1, 2, 3, 4), Solid(1, 1, Color32()));
    p.pColorPicked = Color(0, 1, 0, 0.5f);
    p.FillAll();
    for (const auto& c : p.pTexture->pixels32())
        EXPECT_EQ(c, Color32(0, 255, 0, 128));

    p.pTexture = Numbered(4, 4);
    p.Sample(2, 1);
    EXPECT_EQ(Color32(p.pColorPicked), Color32(20, 10, 7, 255));
    EXPECT_FLOAT_EQ(p.pR, 20 / 255.0f);
    EXPECT_FLOAT_EQ(p.pG, 10 / 255.0f);
    EXPECT_FLOAT_EQ(p.pB, 7 / 255.0f);
    // A hit on the last half pixel rounds to the width: it reads the last column.
    p.Sample(4, 4);
    EXPECT_EQ(Color32(p.pColorPicked), Px(*p.pTexture, 3, 3));
}

TEST_F(PaintTest, HitPixelRoundsHalvesToEven) {
    Paint3D& p = Surface(8, 8, Color32(), Solid(1, 1, Color32()));
    struct Case {
        float u, v;
        int x, y;
    } cases[] = {
        {0.0625f, 0.1875f, 0, 2}, {0.5f, 1.0f, 4, 8}, {0.3125f, 0.4375f, 2, 4}, {0.99f, 0.01f, 8, 0}};
    for (const Case& c : cases) {
        const auto px = p.HitPixel({c.u, c.v});
        EXPECT_EQ(px.x, c.x) << c.u;
        EXPECT_EQ(px.y, c.y) << c.v;
    }
}

// --- Undo -------------------------------------------------------------------------------------

TEST_F(PaintTest, UndoStepsBackOneActionAtATimeAndKeepsFourBack) {
    Paint3D& p = Surface(2, 2, Color32(0, 0, 0, 255), Solid(1, 1, Color32()));
    // Seven actions, each filling with its number and saving, as the window does.
    const auto stateOf = [&] { return static_cast<int>(p.pTexture->pixels32()[0].r); };
    for (int action = 1; action <= 7; ++action) {
        p.pColorPicked = Color(action / 255.0f, 0, 0, 1);
        p.FillAll();
        p.SaveUndo();
    }
    const int expected[] = {7, 6, 5, 4, 3, 3, 3};  // first undo no change, fifth four back, then stuck
    for (int undo = 0; undo < 7; ++undo) {
        p.UndoPic();
        EXPECT_EQ(stateOf(), expected[undo]) << "undo " << undo + 1;
    }
}

TEST_F(PaintTest, UndoFollowsAWingWhoseSizeChanged) {
    Paint3D& p = Surface(4, 4, Color32(9, 9, 9, 255), Solid(1, 1, Color32()));
    p.pTexture = Solid(8, 2, Color32(1, 1, 1, 255));
    p.SaveUndo();
    p.UndoPic();
    EXPECT_EQ(p.pTexture->width(), 8);
    for (int i = 0; i < 4; ++i)
        p.UndoPic();
    EXPECT_EQ(p.pTexture->width(), 4);  // the older copies keep their own size
    EXPECT_EQ(Px(*p.pTexture, 0, 0), Color32(9, 9, 9, 255));
}

// --- Brush images -----------------------------------------------------------------------------

TEST_F(PaintTest, RotateByZeroMirrorsAcrossTheDiagonalShiftedByOne) {
    auto src = Numbered(4, 4);
    auto out = Paint3D::RotateTexture(*src, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const Color32 expected = j + 1 < 4 ? Px(*src, j + 1, i) : Color32(0, 0, 0, 0);
            EXPECT_EQ(Px(*out, i, j), expected) << i << "," << j;
        }
    // A quarter turn of a square about its centre lands inside the picture again.
    auto turned = Paint3D::RotateTexture(*src, 90);
    EXPECT_NE(turned->pixels32(), out->pixels32());
    EXPECT_NEAR(Paint3D::rot_x(90, 1, 0), 0, 1e-6);
    EXPECT_NEAR(Paint3D::rot_y(90, 1, 0), 1, 1e-6);
}

TEST_F(PaintTest, ScaleTargetsAtOrBelowZero) {
    auto src = Numbered(5, 5);
    struct Case {
        int w, h, outW, outH;
    } cases[] = {{0, 7, 1, 1}, {-3, 2, 1, 1}, {3, 0, 3, 1}, {3, -2, 3, 1}, {2, 3, 2, 3}};
    for (const Case& c : cases) {
        auto out = Paint3D::ScaleTexture(*src, c.w, c.h);
        EXPECT_EQ(out->width(), c.outW);
        EXPECT_EQ(out->height(), c.outH);
        EXPECT_FALSE(out->mipChain());
    }
}

TEST_F(PaintTest, CreationBrushIsMirroredAndAChosenBrushStaysUnmirroredUntilRotated) {
    Paint3D& p = Butterfly(Solid(16, 16, Color32(0, 0, 0, 255)));
    const TextureRef first = p.pBrushes[0];  // 20 x 10
    const auto scaled = Paint3D::ScaleTexture(*first, 6, 3);
    const auto mirrored = Paint3D::RotateTexture(*scaled, 0);
    EXPECT_EQ(p.pBrush->pixels32(), mirrored->pixels32());
    EXPECT_EQ(p.pOldBrushSize, 0.3f);

    // Chosen from the strip: the next preparation scales it, unrotated.
    p.ChooseBrush(first);
    p.PrepareBrush();
    EXPECT_EQ(p.pBrush->pixels32(), scaled->pixels32());
    EXPECT_EQ(p.pOldBrushSize, 0.3f);

    // A rotation change rebuilds it rotated (and so mirrored too at 0 once more).
    p.pBrushRot = 30;
    p.PrepareBrush();
    EXPECT_EQ(p.pBrush->pixels32(), Paint3D::RotateTexture(*scaled, 30)->pixels32());
    // Then a size change alone gives an unrotated brush of the new size.
    p.pBrushSize = 0.5f;
    p.PrepareBrush();
    EXPECT_EQ(p.pBrush->pixels32(), Paint3D::ScaleTexture(*first, 10, 5)->pixels32());
    // Size 0.1 of a brush under 10 pixels wide gives a 1x1 brush whatever its height.
    p.ChooseBrush(Solid(9, 40, Color32()));
    p.pBrushSize = 0.1f;
    p.PrepareBrush();
    EXPECT_EQ(p.pBrush->width(), 1);
    EXPECT_EQ(p.pBrush->height(), 1);
}

// --- Palette ----------------------------------------------------------------------------------

TEST_F(PaintTest, PaletteSideByNectar) {
    const std::pair<int, int> table[] = {{0, 1},    {23, 1},   {24, 2},   {30, 3},  {38, 5},
                                         {49, 8},   {60, 12},  {69, 16},  {79, 21}, {90, 27},
                                         {100, 33}, {110, 40}, {120, 47}, {126, 51}};
    for (auto [nectar, side] : table)
        EXPECT_EQ(Paint3D::PaletteSide(nectar), side) << nectar;
    EXPECT_EQ(Paint3D::PaletteSide(29), 2);
    EXPECT_EQ(Paint3D::PaletteSide(37), 4);
    EXPECT_EQ(Paint3D::PaletteSide(127), 128);
}

TEST_F(PaintTest, PaletteIsOneFlatColourUntilFullAtTheMaximum) {
    Paint3D& p = Surface(4, 4, Color32(), Solid(1, 1, Color32()));
    p.pColorPickerTex = Numbered(128, 128);
    p.SetPalette(0);
    ASSERT_EQ(p.pPalette->width(), 1);
    EXPECT_EQ(Px(*p.pPalette, 0, 0), Color32(p.pColorPickerTex->GetPixelBilinear(0, 0)));
    EXPECT_EQ(p.pPalette->filterMode, eng::FilterMode::Point);
    EXPECT_FALSE(p.pIsFullPalette);
    p.SetPalette(60);
    EXPECT_EQ(p.pPalette->width(), 12);
    p.SetPalette(127);
    EXPECT_TRUE(p.pIsFullPalette);
    EXPECT_EQ(p.pPalette->pixels32(), p.pColorPickerTex->pixels32());
    EXPECT_NE(p.pPalette, p.pColorPickerTex);
    EXPECT_EQ(p.pPalette->filterMode, eng::FilterMode::Bilinear);
}

TEST_F(PaintTest, PalettePickCountsRowsUpFromTheBottomOfTheImage) {
    Paint3D& p = Surface(4, 4, Color32(), Solid(1, 1, Color32()));
    p.pPalette = Numbered(4, 4);
    // A 40-pixel square at (100, 200): each cell is 10 pixels.
    struct Case {
        float mx, my;
        int column, row;
    } cases[] = {
        {100, 200, 0, 3},  // top-left corner of the drawn square is the image's last row
        {135, 205, 3, 3},  // top-right
        {105, 215, 0, 2},  // second drawn row
        {125, 239, 2, 0},  // bottom drawn row is image row 0
        {140, 240, 3, 0},  // the very bottom-right edge takes the edge cell
    };
    for (const Case& c : cases) {
        p.PickPalette(c.mx, c.my, 100, 200, 40);
        EXPECT_EQ(Color32(p.pColorPicked), Px(*p.pPalette, c.column, c.row)) << c.mx << "," << c.my;
        EXPECT_FLOAT_EQ(p.pG, Px(*p.pPalette, c.column, c.row).g / 255.0f);
    }
}

// --- Mixing -----------------------------------------------------------------------------------

TEST_F(PaintTest, WingMixingModes) {
    const Color32 a(200, 100, 40, 255), b(100, 200, 20, 255);
    struct Case {
        Paint3D::MixMode mode;
        Color32 expected;
    } cases[] = {
        {Paint3D::MixMode::Blend, Color32(150, 150, 30, 255)},
        {Paint3D::MixMode::Additive, Color32(255, 255, 60, 255)},  // saturates
        {Paint3D::MixMode::Subtractive, Color32(100, 0, 20, 0)},   // opaque minus opaque: alpha 0
        {Paint3D::MixMode::Multiply, Color32(78, 78, 3, 255)},
    };
    for (const Case& c : cases) {
        auto mixed = Paint3D::MixWings(*Solid(3, 2, a), *Solid(3, 2, b), c.mode);
        EXPECT_TRUE(mixed->mipChain());
        for (const auto& px : mixed->pixels32())
            EXPECT_EQ(px, c.expected) << static_cast<int>(c.mode);
    }
    auto wing = Numbered(5, 5);
    EXPECT_EQ(Paint3D::MixWings(*wing, *wing, Paint3D::MixMode::Blend)->pixels32(), wing->pixels32());
    // A partner of another size is brought to this wing's size.
    auto odd = Paint3D::MixWings(*Solid(4, 4, a), *Solid(8, 2, b), Paint3D::MixMode::Blend);
    EXPECT_EQ(odd->width(), 4);
    EXPECT_EQ(Px(*odd, 3, 3), Color32(150, 150, 30, 255));
}

TEST_F(PaintTest, MakeLoveLeavesTheMixedWingForTheNextButterfly) {
    world().CreateObject("core")->AddComponent<game::GameScript>();
    Paint3D& p = Butterfly(Solid(8, 8, Color32(200, 100, 40, 255)));
    p.MakeLoveWith(Solid(8, 8, Color32(100, 200, 20, 255)));
    ASSERT_TRUE(game::GameScript::gThis->pMyFinaltexture);
    EXPECT_EQ(game::GameScript::gThis->pTheirTexture->width(), 8);
    const Color32 mixed = Px(*game::GameScript::gThis->pMyFinaltexture, 0, 0);
    const Color32 options[] = {{150, 150, 30, 255}, {255, 255, 60, 255}, {100, 0, 20, 0}, {78, 78, 3, 255}};
    EXPECT_NE(std::find(std::begin(options), std::end(options), mixed), std::end(options));

    // The next butterfly starts with it and broadcasts it.
    FakeOwner owner;
    Paint3D& next = Butterfly(Solid(8, 8, Color32(0, 0, 0, 255)), &owner);
    EXPECT_EQ(Px(*next.pTexture, 4, 4), mixed);
    EXPECT_EQ(owner.wings.size(), 1u);
}

// --- Stored wing ------------------------------------------------------------------------------

TEST_F(PaintTest, SavedWingComesBackAtTheNextStart) {
    eng::Prefs::SetString(Paint3D::kNameKey, "Ann");
    FakeOwner owner;
    Paint3D& first = Butterfly(Solid(16, 16, Color32(0, 0, 0, 255)), &owner);
    first.pColorPicked = Color(0, 0, 1, 1);
    first.FillAll();
    first.SaveImageToPrefs();
    world().Destroy(&first.gameObject());

    Paint3D& second = Butterfly(Solid(16, 16, Color32(0, 0, 0, 255)), &owner);
    EXPECT_EQ(Px(*second.pTexture, 7, 7), Color32(0, 0, 255, 255));
    // The undo stack still holds the template's wing, so undoing far enough brings it back.
    for (int i = 0; i < 5; ++i)
        second.UndoPic();
    EXPECT_EQ(Px(*second.pTexture, 7, 7), Color32(0, 0, 0, 255));
    // Both starts broadcast the wing.
    ASSERT_EQ(owner.wings.size(), 2u);
    std::vector<std::uint8_t> jpeg;
    EXPECT_TRUE(eng::Base64::Decode(owner.wings[1], jpeg));
    EXPECT_EQ(eng::DetectImageFormat(jpeg), eng::ImageFormat::Jpeg);
}

TEST_F(PaintTest, UnusableStoredWingKeepsTheDefaultAndIsLeftAlone) {
    eng::Prefs::SetString(Paint3D::kNameKey, "Ann");
    auto big = std::make_shared<Texture2D>(2049, 1, false);
    const std::string truncatedPng = [] {
        auto png = Numbered(8, 8)->EncodeToPNG();
        png.resize(png.size() / 2);
        return eng::Base64::Encode(png);
    }();
    const std::string values[] = {
        "not base64 at all!",
        eng::Base64::Encode(Numbered(8, 8)->EncodeToJPG(90)),  // a picture, but not a PNG
        eng::Base64::Encode(std::vector<std::uint8_t>{1, 2, 3, 4}),
        truncatedPng,
        eng::Base64::Encode(big->EncodeToPNG()),  // above the image limit
    };
    for (const std::string& value : values) {
        eng::Prefs::SetString(Paint3D::kDatumKey, value);
        Paint3D& p = Butterfly(Solid(16, 16, Color32(3, 3, 3, 255)));
        EXPECT_EQ(p.pTexture->width(), 16);
        EXPECT_EQ(Px(*p.pTexture, 5, 5), Color32(3, 3, 3, 255));
        EXPECT_EQ(eng::Prefs::GetString(Paint3D::kDatumKey), value);
    }
}

TEST_F(PaintTest, StoredWingIsIgnoredWithoutAPlayerName) {
    eng::Prefs::SetString(Paint3D::kDatumKey,
                          eng::Base64::Encode(Solid(16, 16, Color32(0, 255, 0, 255))->EncodeToPNG()));
    Paint3D& p = Butterfly(Solid(16, 16, Color32(3, 3, 3, 255)));
    EXPECT_EQ(Px(*p.pTexture, 5, 5), Color32(3, 3, 3, 255));
}

TEST_F(PaintTest, StoredWingOfAnotherSizeOrShapeIsBroughtToTheWingSizeAndStoredAgain) {
    world().CreateObject("core")->AddComponent<game::GameScript>();
    eng::Prefs::SetString(Paint3D::kNameKey, "Ann");
    const struct { int w, h; } sizes[] = {{512, 512}, {1, 2048}, {2048, 1}, {100, 37}, {300, 200}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
        eng::Prefs::SetString(
            Paint3D::kDatumKey,
            eng::Base64::Encode(Solid(size.w, size.h, Color32(0, 255, 0, 255))->EncodeToPNG()));
        Paint3D& p = Butterfly(Solid(256, 256, Color32(3, 3, 3, 255)));
        EXPECT_EQ(p.pTexture->width(), 256);
        EXPECT_EQ(p.pTexture->height(), 256);
        EXPECT_EQ(Px(*p.pTexture, 100, 100), Color32(0, 255, 0, 255));
        EXPECT_EQ(p.pBodyRenderer->sharedMaterial()->mainTexture(), p.pTexture);
        EXPECT_EQ(game::GameScript::gThis->pMyTexture, p.pTexture);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(eng::Base64::Decode(eng::Prefs::GetString(Paint3D::kDatumKey), png));
        Texture2D stored(1, 1);
        ASSERT_TRUE(stored.LoadImage(png));
        EXPECT_EQ(stored.width(), 256);
        EXPECT_EQ(stored.height(), 256);
        world().Destroy(&p.gameObject());
        world().Frame();
    }
}

TEST_F(PaintTest, HostileStoredWingIsRefusedAndLeftAlone) {
    // A real header followed by a text chunk that declares 2 GB and holds 100 bytes.
    std::vector<std::uint8_t> bomb = Solid(256, 256, Color32(0, 255, 0, 255))->EncodeToPNG();
    bomb.resize(33);
    bomb.insert(bomb.end(), {0x7f, 0xff, 0xff, 0xff, 't', 'E', 'X', 't'});
    bomb.resize(bomb.size() + 100, 'A');
    const std::string value = eng::Base64::Encode(bomb);
    eng::Prefs::SetString(Paint3D::kNameKey, "Ann");
    eng::Prefs::SetString(Paint3D::kDatumKey, value);
    Paint3D& p = Butterfly(Solid(16, 16, Color32(3, 3, 3, 255)));
    EXPECT_EQ(Px(*p.pTexture, 5, 5), Color32(3, 3, 3, 255));
    EXPECT_EQ(eng::Prefs::GetString(Paint3D::kDatumKey), value);
}

// --- The window's tools -----------------------------------------------------------------------

class PaintWindowTest : public PaintTest {
  protected:
    void SetUp() override {
        PaintTest::SetUp();
        eng::PhysicsSystem::Of(world());
        eng::Physics::gravity = {0, 0, 0};  // the butterfly stays where the camera looks
        MakeCamera();
        game::GameScript::gModus = "butterfly";
        game::GameScript::gName = "Ann";
    }
    // Opens the window as the brush button does and runs the physics steps that set it up.
    Paint3D& Open(FakeOwner& owner) {
        Paint3D& p = Butterfly(Solid(64, 64, Color32(0, 0, 0, 255)), &owner);
        auto* body = p.gameObject().GetComponent<eng::Rigidbody>();
        if (!body) body = p.gameObject().AddComponent<eng::Rigidbody>();
        body->SetUseGravity(false);  // as the flight code keeps it
        Paint3D::gPainting = true;
        p.FixedUpdate();  // snapshot and rigid body away
        p.FixedUpdate();  // colliders
        return p;
    }
    // One frame of the per-frame step with the pointer at an interface position.
    static void Press(Paint3D& p, float x, float y) {
        eng::Input::BeginFrame();
        Pointer(x, y, true);
        p.Update();
    }
    static void Release(Paint3D& p, float x, float y) {
        eng::Input::BeginFrame();
        Pointer(x, y, false);
        p.Update();
    }
    static int Changed(const Texture2D& t, Color32 from) {
        int n = 0;
        for (const auto& c : t.pixels32())
            n += c != from;
        return n;
    }
};

TEST_F(PaintWindowTest, OpeningSnapshotsFreezesAndAddsSubjectColliders) {
    FakeOwner owner;
    Paint3D& p = Open(owner);
    world().Frame();  // the rigid body's removal takes effect at the frame's end
    EXPECT_EQ(p.gameObject().GetComponent<eng::Rigidbody>(), nullptr);
    EXPECT_TRUE(p.pCollidersAdded);
    eng::GameObject* wing =
        p.transform().Find("leftwing") ? &p.transform().Find("leftwing")->gameObject() : nullptr;
    ASSERT_NE(wing, nullptr);
    EXPECT_TRUE(wing->CompareTag("Subject"));
    EXPECT_NE(wing->GetComponent<eng::MeshCollider>(), nullptr);

    Paint3D::gPainting = false;
    p.FixedUpdate();  // colliders away
    world().Frame();  // removals take effect at the frame's end
    EXPECT_FALSE(p.pCollidersAdded);
    EXPECT_EQ(wing->GetComponent<eng::MeshCollider>(), nullptr);
    p.FixedUpdate();  // a new rigid body for the flight code (unless the frame's own step made it)
    EXPECT_NE(owner.body, nullptr);
    EXPECT_EQ(owner.body, p.gameObject().GetComponent<eng::Rigidbody>());
    EXPECT_FLOAT_EQ(owner.body->mass(), 10);
    EXPECT_FALSE(owner.body->useGravity());  // the flight code's setting survives the window
}

TEST_F(PaintWindowTest, StrokeFillUndoAndSaveThroughRayHits) {
    FakeOwner owner;
    game::GameScript::gMultiplayer = false;
    Paint3D& p = Open(owner);
    const Color32 black(0, 0, 0, 255);
    p.pColorPicked = Color::white();
    Press(p, 640, 360);  // the middle of the screen looks at the wing's centre
    EXPECT_GT(Changed(*p.pTexture, black), 0);
    // The hit is pixel (32, 32); the creation brush (6 x 3, mirrored) covers only its left half.
    EXPECT_EQ(Px(*p.pTexture, 30, 32), Color32(255, 255, 255, 255));
    EXPECT_EQ(Px(*p.pTexture, 32, 32), black);
    Release(p, 640, 360);
    EXPECT_FALSE(p.pUndoAction);

    // Fill the rest black-to-red once per press, then undo twice brings the stroke-only wing back.
    const auto afterStroke = p.pTexture->pixels32();
    p.pMode = "fill";
    p.pColorPicked = Color::red();
    Press(p, 560, 300);
    Press(p, 560, 300);  // held: the latch stops a second fill
    EXPECT_EQ(Px(*p.pTexture, 2, 2), Color32(255, 0, 0, 255));
    Release(p, 560, 300);
    p.pMode = "undo";
    p.pOldMode = "fill";
    p.Update();
    EXPECT_EQ(Px(*p.pTexture, 2, 2), Color32(255, 0, 0, 255));  // first undo: no change
    EXPECT_EQ(p.pMode, "fill");
    p.pMode = "undo";
    p.Update();
    EXPECT_EQ(p.pTexture->pixels32(), afterStroke);

    p.pMode = "save";
    p.Update();
    EXPECT_FALSE(Paint3D::gPainting);
    EXPECT_EQ(owner.nectar, 0);
    ASSERT_FALSE(owner.lines.empty());
    EXPECT_EQ(owner.lines.back(), "Ann paints Butterfly");
    EXPECT_TRUE(owner.talk.empty());  // not in multiplayer
    EXPECT_EQ(owner.wings.size(), 1u);
    EXPECT_FALSE(eng::Prefs::GetString(Paint3D::kDatumKey).empty());
}

TEST_F(PaintWindowTest, ASaveTheSettingsCannotTakeIsToldKeptAndStoredAtExit) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("lumiwing-paint-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const auto file = folder / "prefs.sqlite3";
    ASSERT_TRUE(eng::Prefs::Open(file));
    eng::Prefs::SetString(Paint3D::kNameKey, "Ann");
    FakeOwner owner;
    game::GameScript::gMultiplayer = false;
    Paint3D& p = Open(owner);
    p.pColorPicked = Color::white();
    Press(p, 640, 360);
    Release(p, 640, 360);
    const auto painted = p.pTexture->pixels32();

    // Another process holds the settings' write lock while the player saves.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::size_t broadcasts = owner.wings.size();
    p.pMode = "save";
    const auto start = std::chrono::steady_clock::now();
    p.Update();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "the frame waited";
    ASSERT_FALSE(owner.lines.empty());
    EXPECT_EQ(owner.lines.back(), Paint3D::kNotSavedLine);
    EXPECT_EQ(p.pTexture->pixels32(), painted);
    EXPECT_EQ(owner.wings.size(), broadcasts + 1) << "the others still see the new wing";

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    eng::Prefs::Close();  // at exit
    ASSERT_TRUE(eng::Prefs::Open(file));
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(eng::Base64::Decode(eng::Prefs::GetString(Paint3D::kDatumKey), png));
    Texture2D stored(1, 1);
    ASSERT_TRUE(stored.LoadImage(png));
    EXPECT_EQ(stored.pixels32(), painted);
    eng::Prefs::OpenInMemory();
    std::filesystem::remove_all(folder);
}

TEST_F(PaintWindowTest, PressesOverTheToolsPanelNeverPaint) {
    FakeOwner owner;
    Paint3D& p = Open(owner);
    // Put the wing straight under a point of the panel: the camera looks at it from there.
    const eng::Rect T = p.pToolsRect;
    const eng::Vector2 inside{T.x + 20, 400};
    eng::Camera* cam = eng::Camera::main();
    const eng::Ray ray = cam->ScreenPointToRay({inside.x, 720 - inside.y, 0});
    p.transform().SetPosition(ray.origin + ray.direction * 3.0f);
    eng::Physics::SyncTransforms();
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::Raycast(ray, hit, Paint3D::kRayLength));  // the wing is really there
    ASSERT_TRUE(hit.gameObject()->CompareTag("Subject"));
    for (const char* mode : {"paint", "fill", "pipette"}) {
        p.pMode = mode;
        p.pColorPicked = Color::white();
        Press(p, inside.x, inside.y);
        Release(p, inside.x, inside.y);
    }
    EXPECT_EQ(Changed(*p.pTexture, Color32(0, 0, 0, 255)), 0);
    EXPECT_EQ(Color32(p.pColorPicked), Color32(255, 255, 255, 255));  // the pipette did not pick
}

TEST_F(PaintWindowTest, OneShotToolsReturnToTheLastToolAndCloseReverts) {
    FakeOwner owner;
    Paint3D& p = Open(owner);
    // Before any tool button: fill-all leaves no tool selected.
    p.pMode = "fillall";
    p.pColorPicked = Color::green();
    p.Update();
    EXPECT_EQ(p.pMode, "");
    EXPECT_EQ(Px(*p.pTexture, 0, 0), Color32(0, 255, 0, 255));

    p.pMode = "close";
    p.pOldMode = "zoom";
    p.pDoItOnce = false;
    p.Update();
    EXPECT_FALSE(Paint3D::gPainting);
    EXPECT_TRUE(p.pDoItOnce);
    EXPECT_EQ(p.pMode, "zoom");
    EXPECT_EQ(Px(*p.pTexture, 0, 0), Color32(0, 0, 0, 255));  // the snapshot taken on opening
    EXPECT_TRUE(owner.lines.empty());
}

// One frame as the engine runs it: input, the per-frame step, then the interface pass.
void GuiFrame(Paint3D& p, float x, float y, bool held) {
    eng::test::PointerFrame(x, y, held);
    p.Update();
    eng::GUI::BeginPass();
    p.OnGUI();
    eng::DrawList2D list;
    eng::GUI::EndPass(list);
}

TEST_F(PaintWindowTest, TheOpeningPressSelectsNoToolAndAHeldActionActsOnce) {
    FakeOwner owner;
    Paint3D& p = Butterfly(Solid(64, 64, Color32(0, 0, 0, 255)), &owner);
    // The brush button (top right) lies over the window's zoom button: holding it opens the
    // window and must not pick zoom.
    const float hs = 720;
    const float bx = 1280 - 0.11f * hs + 0.05f * hs, by = 10 + 0.05f * hs;
    for (int frame = 0; frame < 4; ++frame)
        GuiFrame(p, bx, by, true);
    EXPECT_TRUE(Paint3D::gPainting);
    EXPECT_EQ(p.pMode, "paint");
    GuiFrame(p, bx, by, false);

    for (int action = 1; action <= 3; ++action) {
        p.pColorPicked = Color(action / 255.0f, 0, 0, 1);
        p.FillAll();
        p.SaveUndo();
    }
    // Undo is the third action button from the right; hold it for several frames.
    const eng::Rect T = p.pToolsRect;
    const float m = 0.01f * T.width, b = (T.width - 2 * m - 6 * m) / 6;
    const float ux = T.x + T.width - b - m - (m + b) * 2 + b / 2, uy = T.y + T.height - b - m + b / 2;
    for (int frame = 0; frame < 6; ++frame)
        GuiFrame(p, ux, uy, true);
    GuiFrame(p, ux, uy, false);
    p.UndoPic();  // the second undo of this sequence steps back one action
    EXPECT_EQ(p.pTexture->pixels32()[0].r, 2);
}

TEST_F(PaintWindowTest, DeathClosesTheWindowWithoutRevertOrStore) {
    FakeOwner owner;
    Paint3D& p = Open(owner);
    p.pColorPicked = Color::white();
    p.FillAll();
    owner.dead = true;
    p.Update();
    EXPECT_FALSE(Paint3D::gPainting);
    EXPECT_EQ(Px(*p.pTexture, 0, 0), Color32(255, 255, 255, 255));
    EXPECT_TRUE(eng::Prefs::GetString(Paint3D::kDatumKey).empty());
    EXPECT_TRUE(owner.wings.empty());
}

TEST_F(PaintTest, SnapshotCarriesPaintingAndTheWingsHash) {
    Paint3D::AddSnapshotKeys();
    Paint3D::AddSnapshotKeys();  // once is enough; twice keeps one set of keys
    auto snapshot = eng::StateSnapshot::Capture();
    EXPECT_EQ(snapshot["painting"], false);
    EXPECT_TRUE(snapshot["wingHash"].is_null());

    Paint3D& p = Butterfly(Solid(2, 1, Color32(0, 0, 0, 255)));
    // MD5 of the bytes 00 00 00 ff 00 00 00 ff.
    EXPECT_EQ(game::PlayerSnapshot::WingHash(*p.pTexture), "8cff28a007be5a9aa4dbe6505dc75518");
    Paint3D::gPainting = true;
    snapshot = eng::StateSnapshot::Capture();
    EXPECT_EQ(snapshot["painting"], true);
    const std::string before = snapshot["wingHash"];
    p.pColorPicked = Color::white();
    p.FillAll();
    const std::string after = eng::StateSnapshot::Capture()["wingHash"];
    EXPECT_EQ(before.size(), 32u);
    EXPECT_NE(before, after);
    eng::StateSnapshot::Reset();
}

TEST_F(PaintTest, PhotoRaisesTheOverlayThenNamesTheSavedFile) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("lumiwing-photo-" + std::to_string(::getpid()));
    Paint3D::SetPhotoSharer(std::make_unique<game::DesktopPhotoSharer>(folder));
    game::GameScript::gName = "Ann/..";
    FakeOwner owner;
    Paint3D& p = Butterfly(Solid(8, 8, Color32()), &owner);
    eng::Time::SetFixedFrameTime(1.0f / 60);
    p.TakePhoto();
    EXPECT_TRUE(Paint3D::gPhoto);
    for (int frame = 0; frame < 600 && Paint3D::gPhoto; ++frame)
        world().Frame();
    EXPECT_FALSE(Paint3D::gPhoto);
    ASSERT_EQ(owner.lines.size(), 2u);
    EXPECT_EQ(owner.lines[0], "Photo saved: " + (folder / "Ann____butterfly.png").string());
    EXPECT_EQ(owner.lines[1], "Share the love #lumiwing");
    std::filesystem::remove_all(folder);
}

TEST(PhotoSharerTest, FileNamesStayInsideThePicturesFolder) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ann", "Ann_butterfly.png"},
        {"../../etc/passwd", "______etc_passwd_butterfly.png"},
        {"a/b\\c", "a_b_c_butterfly.png"},
        {"", "player_butterfly.png"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(game::PhotoSharer::SafeFileName(name, "_butterfly.png"), file);
}

}  // namespace
