// QualitySettings: defaults and the texture limit.
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace eng {

// Holds process-wide quality values and turns some of them into concrete numbers: LimitedSize for
// texture sizes, MaxAnisotropy for sampling. The fields can be written directly, but only
// SetMasterTextureLimit and Reset raise the version, so code that compares versions does not
// notice a direct write. The initial values here match those in Reset, and the two lists have to
// be changed together.
AnisotropicFiltering QualitySettings::anisotropicFiltering = AnisotropicFiltering::Enable;
int QualitySettings::masterTextureLimit = 0;
int QualitySettings::antiAliasing = 0;
int QualitySettings::globalMaximumLOD = 800;
float QualitySettings::shadowDistance = 0;
int QualitySettings::shadowCascades = 0;
ShadowProjection QualitySettings::shadowProjection = ShadowProjection::StableFit;
float QualitySettings::lodBias = 1.0f;
std::uint64_t QualitySettings::version_ = 1;

void QualitySettings::SetMasterTextureLimit(int limit) {
    masterTextureLimit = std::max(0, limit);
    ++version_;
}

int QualitySettings::LimitedSize(int size, bool mipmapped) {
    if (!mipmapped) return size;
    // A size of 1024 with limit 2 gives 256. Capping the shift at 30 keeps it below the width of
    // int, beyond which shifting is undefined.
    return std::max(1, size >> std::min(masterTextureLimit, 30));
}

float QualitySettings::MaxAnisotropy(bool mipmapped, float driverMost, bool softwareRasterizer) {
    if (!mipmapped || driverMost <= 1) return 1.0f;
    float wanted = 1.0f;
    if (anisotropicFiltering == AnisotropicFiltering::ForceEnable)
        wanted = 16.0f;
    else if (anisotropicFiltering == AnisotropicFiltering::Enable && !softwareRasterizer)
        wanted = 4.0f;
    // ForceEnable on a driver whose limit is 8 gives 8, not 16.
    return std::min(wanted, driverMost);
}

const char* QualitySettings::Name(AnisotropicFiltering value) {
    switch (value) {
        case AnisotropicFiltering::Disable:
            return "Disable";
        case AnisotropicFiltering::Enable:
            return "Enable";
        case AnisotropicFiltering::ForceEnable:
            return "ForceEnable";
    }
    // Reached only by a value outside the enumerators.
    return "Disable";
}

void QualitySettings::Reset() {
    anisotropicFiltering = AnisotropicFiltering::Enable;
    masterTextureLimit = 0;
    antiAliasing = 0;
    globalMaximumLOD = 800;
    shadowDistance = 0;
    shadowCascades = 0;
    shadowProjection = ShadowProjection::StableFit;
    lodBias = 1.0f;
    ++version_;
}

}  // namespace eng
