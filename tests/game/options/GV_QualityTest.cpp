// The quality options: stepping rules, defaults, the stored text and its refusal, and that a level
// really lands in the engine's quality settings and on the scene's sun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "game/options/GV_Quality.h"
#include "tests/game/GameFixture.h"

namespace game {
namespace {

using eng::QualitySettings;

class GV_QualityTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        GV_Quality::Reset();
    }
    void TearDown() override {
        GV_Quality::Reset();
        GameTest::TearDown();
    }
};

TEST_F(GV_QualityTest, SteppingWalksEachOptionsLevelsAndWraps) {
    struct Case {
        const char* option;
        int (*operation)(int, int);
        int start;
        std::vector<std::string> names;  // after each step of nPush 1
    };
    const Case cases[] = {
        // Texture quality counts down from the engine's limit, so it cycles High -> Low -> Medium -> High.
        {"texture", GV_Quality::GV_TexQuality, 0, {"Low", "Medium", "High"}},
        {"shadows", GV_Quality::GV_Shadows_Quality, 3, {"Off", "Low", "Medium", "High"}},
        {"shader", GV_Quality::GV_Shader_Quality, 3, {"Low", "Medium", "High", "Ultra"}},
        {"lod", GV_Quality::GV_Lod_Quality, 4, {"Low", "Medium", "High", "Very High", "Ultra"}},
        {"aniso", GV_Quality::GV_Aniso, 2, {"Disable", "Enable", "ForceEnable"}},
        // Anti-aliasing is never switched on, whatever is asked.
        {"antialias", GV_Quality::GV_Antialias, 3, {"Off", "Off"}},
    };
    const std::string* names[] = {&GV_Quality::GV_TQ_name, &GV_Quality::GV_Shadows_name,
                                  &GV_Quality::GV_Sh_name, &GV_Quality::GV_LOD_name,
                                  &GV_Quality::GV_AF_name, &GV_Quality::GV_AA_name};
    int i = 0;
    for (const Case& c : cases) {
        c.operation(0, c.start);
        for (const std::string& expected : c.names) {
            c.operation(1, -1);
            EXPECT_EQ(*names[i], expected) << c.option;
        }
        ++i;
    }
    EXPECT_EQ(QualitySettings::antiAliasing, 0);
    EXPECT_EQ(GV_Quality::GV_Antialias(1, 3), 0);
}

TEST_F(GV_QualityTest, UnmatchedEngineValuesStepFromTheTablesStart) {
    QualitySettings::shadowDistance = 77;  // no shadow level has it: stepping starts from "Off"
    EXPECT_EQ(GV_Quality::GV_Shadows_Quality(1, -1), 1);
    EXPECT_EQ(GV_Quality::GV_Shadows_name, "Low");
    QualitySettings::lodBias = 0.9f;  // the first level whose bias is at least it: "High"
    EXPECT_EQ(GV_Quality::GV_Lod_Quality(0, -1), 2);
    QualitySettings::globalMaximumLOD = 555;  // none: "Low"
    EXPECT_EQ(GV_Quality::GV_Shader_Quality(1, -1), 1);
}

TEST_F(GV_QualityTest, ALevelSetsTheEngineAndTheScenesSun) {
    eng::GameObject* sun = world().CreateObject("Sun");
    auto* light = sun->AddComponent<eng::Light>();
    eng::GameObject* lamp = world().CreateObject("Lamp");
    auto* point = lamp->AddComponent<eng::Light>();
    point->type = eng::LightType::Point;

    GV_Quality::GV_Shadows_Quality(0, 3);
    EXPECT_EQ(QualitySettings::shadowDistance, 200);
    EXPECT_EQ(QualitySettings::shadowCascades, 4);
    EXPECT_EQ(QualitySettings::shadowProjection, eng::ShadowProjection::StableFit);
    EXPECT_EQ(GV_Quality::gLightShadows, eng::LightShadows::Soft);
    EXPECT_EQ(light->shadows, eng::LightShadows::Soft);
    EXPECT_EQ(point->shadows, eng::LightShadows::None);
    GV_Quality::GV_Shadows_Quality(0, 1);
    EXPECT_EQ(QualitySettings::shadowDistance, 60);
    EXPECT_EQ(QualitySettings::shadowCascades, 2);
    EXPECT_EQ(light->shadows, eng::LightShadows::Hard);

    GV_Quality::GV_TexQuality(0, 2);
    EXPECT_EQ(QualitySettings::masterTextureLimit, 2);
    EXPECT_EQ(QualitySettings::LimitedSize(256, true), 64);
    EXPECT_EQ(QualitySettings::LimitedSize(256, false), 256);  // interface pictures keep their size
    GV_Quality::GV_Shader_Quality(0, 3);
    EXPECT_EQ(QualitySettings::globalMaximumLOD, 1600);
    GV_Quality::GV_Lod_Quality(0, 4);
    EXPECT_EQ(QualitySettings::lodBias, 2.0f);
    GV_Quality::GV_Aniso(0, 2);
    EXPECT_EQ(QualitySettings::anisotropicFiltering, eng::AnisotropicFiltering::ForceEnable);
}

TEST_F(GV_QualityTest, StoredTextsAndDefaults) {
    // Nothing stored: the desktop defaults, which read back as 1;0;0;2;2;3.
    GV_Quality::FromPrefs();
    EXPECT_EQ(GV_Quality::StoredText(), "1;0;0;2;2;3");
    EXPECT_EQ(GV_Quality::GV_Shadows_name, "Medium");
    EXPECT_EQ(GV_Quality::GV_LOD_name, "Very High");

    // Six zeros: disabled filtering, full-size textures, shader level 100, no shadows, bias 0.5.
    eng::Prefs::SetString(GV_Quality::gPrefsKey, "0;0;0;0;0;0");
    GV_Quality::FromPrefs();
    EXPECT_EQ(QualitySettings::anisotropicFiltering, eng::AnisotropicFiltering::Disable);
    EXPECT_EQ(QualitySettings::masterTextureLimit, 0);
    EXPECT_EQ(QualitySettings::globalMaximumLOD, 100);
    EXPECT_EQ(QualitySettings::shadowCascades, 0);
    EXPECT_EQ(GV_Quality::gLightShadows, eng::LightShadows::None);
    EXPECT_EQ(QualitySettings::lodBias, 0.5f);

    // An empty text changes nothing.
    eng::Prefs::SetString(GV_Quality::gPrefsKey, "");
    GV_Quality::FromPrefs();
    EXPECT_EQ(GV_Quality::StoredText(), "0;0;0;0;0;0");

    // The writer and the reader agree, and the stored order puts anti-aliasing second.
    GV_Quality::GV_Aniso(0, 2);
    GV_Quality::GV_TexQuality(0, 1);
    GV_Quality::GV_Shadows_Quality(0, 3);
    GV_Quality::ToPrefs();
    EXPECT_EQ(eng::Prefs::GetString(GV_Quality::gPrefsKey), "2;0;1;0;3;0");
    GV_Quality::ToDefaults();
    GV_Quality::FromPrefs();
    EXPECT_EQ(GV_Quality::StoredText(), "2;0;1;0;3;0");
}

TEST_F(GV_QualityTest, ABadStoredTextGivesTheDefaultsWithOneWarning) {
    std::vector<std::string> warnings;
    eng::Log::SetSink([&](eng::Log::Level level, std::string_view message) {
        if (level == eng::Log::Level::Warning) warnings.emplace_back(message);
    });
    for (const char* text : {"1;0;0;2;2", "1;0;0;2;2;3;0", "1;0;x;2;2;3", "1;0;0;2;2;", "3;0;0;2;2;3",
                             "1;4;0;2;2;3", "1;0;3;2;2;3", "1;0;0;4;2;3", "1;0;0;2;4;3", "1;0;0;2;2;5",
                             "1;0;0;2;-1;3", " 1;0;0;2;2;3", "1;0;0;2;2;99999999999"}) {
        warnings.clear();
        GV_Quality::GV_Shadows_Quality(0, 0);
        eng::Prefs::SetString(GV_Quality::gPrefsKey, text);
        GV_Quality::FromPrefs();
        EXPECT_EQ(warnings.size(), 1u) << text;
        EXPECT_EQ(GV_Quality::StoredText(), "1;0;0;2;2;3") << text;
    }
    eng::Log::SetSink(nullptr);
}

}  // namespace
}  // namespace game
