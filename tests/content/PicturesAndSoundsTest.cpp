// Tests of content/textures and content/sounds: the paint kit's pictures have the sizes and
// coverage the painter relies on, icons share one badge, and the sounds are soft, loop cleanly and
// come out the same every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/sounds/SoundBank.h"
#include "content/textures/Brushes.h"
#include "content/textures/Icons.h"
#include "content/textures/WingLayout.h"
#include "content/textures/WingTextures.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

float AlphaAt(const eng::Texture2D& t, float u, float v) {
    return t.GetPixel(static_cast<int>(u * t.width()), static_cast<int>(v * t.height())).a;
}

TEST(PicturesTest, WingPicturesAndPickerHaveTheSizesThePainterNeeds) {
    const auto pattern = MakeDefaultWingTexture(), blank = MakeBlankWingTexture(),
               picker = MakeColourPicker();
    EXPECT_EQ(pattern->width(), kWingTextureSize);
    EXPECT_EQ(pattern->height(), kWingTextureSize);
    EXPECT_EQ(blank->width(), pattern->width());
    EXPECT_EQ(blank->height(), pattern->height());
    EXPECT_EQ(picker->width(), 128);
    EXPECT_EQ(picker->height(), 128);
    EXPECT_FALSE(pattern->mipChain());  // painted pixels show as painted
    // Mostly orange wings: the middle of the front wing area is warm and opaque.
    const eng::Color middle = pattern->GetPixelBilinear(0.5f, 0.75f);
    EXPECT_GT(middle.r, 0.8f);
    EXPECT_LT(middle.b, 0.3f);
    EXPECT_FLOAT_EQ(middle.a, 1.0f);
    // Two butterflies made one after the other own separate pictures with the same pixels.
    EXPECT_NE(pattern, MakeDefaultWingTexture());
    EXPECT_EQ(pattern->pixels32(), MakeDefaultWingTexture()->pixels32());
}

TEST(PicturesTest, BrushesAreWhiteCoverageMasks) {
    const auto brushes = MakeBrushes();
    ASSERT_EQ(brushes.size(), 6u);  // soft round, hard round, star, leaf, dots, stripes
    for (const auto& brush : brushes) {
        SCOPED_TRACE(brush->name);
        EXPECT_EQ(brush->width(), kBrushSize);
        float covered = 0;
        for (const auto& p : brush->pixels32()) {
            if (p.a > 0) {
                EXPECT_EQ(p.r + p.g + p.b, 3 * 255) << "colour comes from the palette, not the brush";
            }
            covered += p.a / 255.0f;
        }
        EXPECT_GT(covered, 0.05f * kBrushSize * kBrushSize);
        EXPECT_FLOAT_EQ(AlphaAt(*brush, 0.01f, 0.01f), 0.0f);  // corners paint nothing
    }
    // The soft brush fades; the hard one does not.
    EXPECT_NEAR(AlphaAt(*brushes[0], 0.5f, 0.5f), 1.0f, 0.02f);
    EXPECT_GT(AlphaAt(*brushes[0], 0.5f, 0.8f), 0.1f);
    EXPECT_LT(AlphaAt(*brushes[0], 0.5f, 0.8f), 0.8f);
    EXPECT_FLOAT_EQ(AlphaAt(*brushes[1], 0.5f, 0.8f), 1.0f);
}

TEST(PicturesTest, EveryIconIsDrawnOnTheSameBadge) {
    std::vector<std::shared_ptr<eng::Texture2D>> icons = MakeToolIcons();
    for (const auto& set : {MakeActionIcons(), MakeSliderIcons()})
        icons.insert(icons.end(), set.begin(), set.end());
    for (const std::string& name : IconNames())
        icons.push_back(MakeIcon(name));
    EXPECT_EQ(MakeIcon("no such icon"), nullptr);
    const auto at = [](const eng::Texture2D& t, int x, int y) {
        return t.pixels32()[static_cast<std::size_t>(y) * t.width() + x];
    };
    const eng::Color32 rim = at(*icons[0], kIconSize / 2, kIconSize - 6);
    for (const auto& icon : icons) {
        ASSERT_TRUE(icon);
        SCOPED_TRACE(icon->name);
        EXPECT_EQ(icon->width(), kIconSize);
        EXPECT_EQ(at(*icon, 0, kIconSize - 1).a, 0);  // clear corner
        const eng::Color32 here = at(*icon, kIconSize / 2, kIconSize - 6);
        EXPECT_TRUE(here.r == rim.r && here.g == rim.g && here.b == rim.b && here.a == rim.a)
            << "the same green rim";
    }
}

TEST(SoundsTest, ClipsAreSoftDeterministicAndTheAmbiencesLoop) {
    const auto& names = SoundNames();
    for (const char* required :
         {"AmbienceDay", "AmbienceEvening", "AmbienceNight", "CheekyAccept", "CheekyGiven", "Upvote",
          "WingFlutter", "NectarDrink", "LeafChime", "PickupPop", "FireworkTinkles", "Chew1", "FrogCroak",
          "FrogTongue", "FlameCrackle", "Splash", "Shutter"})
        EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
    EXPECT_EQ(MakeSound("Nope"), nullptr);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto clip = MakeSound(name);
        ASSERT_TRUE(clip);
        const auto& s = clip->data();
        ASSERT_GT(s.size(), 100u);
        float peak = 0;
        for (float v : s)
            peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 0.9f + 1e-6f);
        EXPECT_GT(peak, 0.05f);
        EXPECT_EQ(s, MakeSound(name)->data());
        const bool loops = name.rfind("Ambience", 0) == 0 || name == "FlameCrackle";
        if (loops) {
            // The seam: the step from the last sample to the first is no bigger than steps inside.
            float largestStep = 0;
            for (std::size_t i = 1; i < s.size(); ++i)
                largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
            EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
        } else {
            EXPECT_LT(std::fabs(s.front()), 0.02f) << "soft attack";
            EXPECT_LT(std::fabs(s.back()), 0.02f) << "ends on silence";
        }
    }
}

}  // namespace
}  // namespace content
