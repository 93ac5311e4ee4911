// The anisotropy each filtering setting asks of the driver: capped by the driver's limit, nothing for
// textures without mips, and on a software rasteriser only when forced.
#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"

namespace eng {
namespace {

TEST(QualitySettingsTest, AnisotropyPerSettingDriverAndRasteriser) {
    using A = AnisotropicFiltering;
    struct Case {
        A setting;
        bool mipmapped;
        float driverMost;
        bool software;
        float expected;
    };
    const Case cases[] = {
        {A::Disable, true, 16, false, 1},      {A::Enable, true, 16, false, 4},
        {A::ForceEnable, true, 16, false, 16}, {A::ForceEnable, true, 8, false, 8},
        {A::Enable, true, 2, false, 2},        {A::Enable, false, 16, false, 1},
        {A::ForceEnable, false, 16, false, 1}, {A::Enable, true, 1, false, 1},
        {A::Enable, true, 16, true, 1},        {A::ForceEnable, true, 16, true, 16},
        {A::Disable, true, 16, true, 1},
    };
    for (const Case& c : cases) {
        QualitySettings::anisotropicFiltering = c.setting;
        EXPECT_FLOAT_EQ(QualitySettings::MaxAnisotropy(c.mipmapped, c.driverMost, c.software), c.expected)
            << QualitySettings::Name(c.setting) << " mipmapped " << c.mipmapped << " driver " << c.driverMost
            << " software " << c.software;
    }
    QualitySettings::Reset();
}

}  // namespace
}  // namespace eng
