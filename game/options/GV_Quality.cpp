// GV_Quality: the level tables, the stepping rules and the stored text.
#include "game/options/GV_Quality.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "game/core/GameScript.h"

namespace game {
namespace {

// Steps, sets, stores and restores six graphics options. Each GV_ setter takes nSet as the level
// when it is 0 or more and otherwise steps by nPush from the level it finds in
// eng::QualitySettings; it then writes the setting, its display name and sLevels. ToDefaults and
// FromPrefs pass explicit levels, while StoredText passes a push of 0 to read the levels back. The
// live engine settings, not sLevels, therefore decide where a step starts.
int Wrap(int t, int n) {
    // Rounds down, unlike the % operator, so stepping below 0 comes round to the top: Wrap(-1, 4)
    // is -1 + 4 = 3, and Wrap(4, 4) is 0.
    return t - static_cast<int>(std::floor(static_cast<double>(t) / n)) * n;
}

constexpr const char* kTextureNames[3] = {"High", "Medium", "Low"};
constexpr int kAntialiasCounts[4] = {0, 2, 4, 8};
constexpr int kShaderLods[4] = {100, 400, 800, 1600};
constexpr const char* kShaderNames[4] = {"Low", "Medium", "High", "Ultra"};

struct ShadowLevel {
    float distance;
    int cascades;
    eng::LightShadows type;
    const char* name;
};
// The distances must stay different from one another: GV_Shadows_Quality recognises the current
// level by its distance alone.
constexpr ShadowLevel kShadowLevels[4] = {{0, 0, eng::LightShadows::None, "Off"},
                                          {60, 2, eng::LightShadows::Hard, "Low"},
                                          {120, 4, eng::LightShadows::Hard, "Medium"},
                                          {200, 4, eng::LightShadows::Soft, "High"}};
// Must stay in rising order, because GV_Lod_Quality looks for the first bias that reaches the
// current one.
constexpr float kLodBiases[5] = {0.5f, 0.75f, 1.0f, 1.25f, 2.0f};
constexpr const char* kLodNames[5] = {"Low", "Medium", "High", "Very High", "Ultra"};

// Levels per option, in the stored order.
constexpr int kLevelCounts[GV_Quality::kOptions] = {3, 4, 3, 4, 4, 5};
// This order is also the order of the stored text, kLevelCounts, optionNames and the values in
// StoredText. Changing it in one place mixes up the options and gives texts already stored another
// meaning.
enum Option { kAniso, kAntialias, kTexture, kShader, kShadows, kLod };

}  // namespace

std::string GV_Quality::GV_AF_name;
std::string GV_Quality::GV_TQ_name;
std::string GV_Quality::GV_AA_name;
std::string GV_Quality::GV_Sh_name;
std::string GV_Quality::GV_Shadows_name;
std::string GV_Quality::GV_LOD_name;
eng::LightShadows GV_Quality::gLightShadows = eng::LightShadows::None;
std::array<int, GV_Quality::kOptions> GV_Quality::sLevels{};

int GV_Quality::GV_Aniso(int nPush, int nSet) {
    const int current = static_cast<int>(eng::QualitySettings::anisotropicFiltering);
    const int level = nSet >= 0 ? nSet : Wrap(current + nPush, 3);
    eng::QualitySettings::anisotropicFiltering = static_cast<eng::AnisotropicFiltering>(std::min(level, 2));
    GV_AF_name = eng::QualitySettings::Name(eng::QualitySettings::anisotropicFiltering);
    return sLevels[kAniso] = level;
}

int GV_Quality::GV_Antialias(int nPush, int nSet) {
    // The stepped level is worked out as for the others, but multisampling is never switched on.
    int current = 0;
    for (int i = 0; i < 4; ++i)
        if (kAntialiasCounts[i] == eng::QualitySettings::antiAliasing) current = i;
    [[maybe_unused]] const int asked = nSet >= 0 ? nSet : Wrap(current + nPush, 4);
    eng::QualitySettings::antiAliasing = kAntialiasCounts[0];
    GV_AA_name = "Off";
    // The stored level is 0 as well, so StoredText writes 0 for this option whatever level was
    // asked for.
    return sLevels[kAntialias] = 0;
}

int GV_Quality::GV_TexQuality(int nPush, int nSet) {
    // The limit counts downwards in quality, so a push of 1 lowers it: from 2 (Low) to 1 (Medium)
    // to 0 (High), and then round to 2 again.
    int v = eng::QualitySettings::masterTextureLimit - nPush;
    if (v < 0) v = 2;
    const int level = nSet >= 0 ? nSet : v;
    eng::QualitySettings::SetMasterTextureLimit(level);
    GV_TQ_name = level <= 2 ? kTextureNames[level] : "";
    return sLevels[kTexture] = level;
}

int GV_Quality::GV_Shader_Quality(int nPush, int nSet) {
    // A maximum LOD that is not in the table counts as level 0, so a push of 1 then gives level 1.
    int current = 0;
    for (int i = 0; i < 4; ++i)
        if (kShaderLods[i] == eng::QualitySettings::globalMaximumLOD) current = i;
    const int level = nSet >= 0 ? std::min(nSet, 3) : Wrap(current + nPush, 4);
    eng::QualitySettings::globalMaximumLOD = kShaderLods[level];
    GV_Sh_name = kShaderNames[level];
    return sLevels[kShader] = level;
}

int GV_Quality::GV_Shadows_Quality(int nPush, int nSet) {
    int current = 0;
    // An exact float comparison works here because the setter below writes the distance from this
    // same table.
    for (int i = 0; i < 4; ++i)
        if (kShadowLevels[i].distance == eng::QualitySettings::shadowDistance) current = i;
    eng::QualitySettings::shadowProjection = eng::ShadowProjection::StableFit;
    const int level = nSet >= 0 ? std::min(nSet, 3) : Wrap(current + nPush, 4);
    const ShadowLevel& chosen = kShadowLevels[level];
    gLightShadows = chosen.type;
    eng::QualitySettings::shadowDistance = chosen.distance;
    eng::QualitySettings::shadowCascades = chosen.cascades;
    GV_Shadows_name = chosen.name;
    // Has to come after gLightShadows is set, since that is the value it copies to the lights.
    ApplyLightShadows();
    return sLevels[kShadows] = level;
}

int GV_Quality::GV_Lod_Quality(int nPush, int nSet) {
    int current = 0;
    // Runs from the top down so that the lowest matching level wins: a bias of 1.1 matches 2.0 and
    // then 1.25, which gives level 3. A bias above 2.0 matches nothing and counts as level 0.
    for (int i = 4; i >= 0; --i)
        if (kLodBiases[i] >= eng::QualitySettings::lodBias) current = i;
    const int level = nSet >= 0 ? std::min(nSet, 4) : Wrap(current + nPush, 5);
    eng::QualitySettings::lodBias = kLodBiases[level];
    GV_LOD_name = kLodNames[level];
    return sLevels[kLod] = level;
}

void GV_Quality::ToDefaults() {
    const bool android = GameScript::gAndroid;
    GV_Aniso(0, android ? 0 : 1);
    GV_Antialias(0, android ? 0 : 2);
    GV_TexQuality(0, 0);
    GV_Shader_Quality(0, android ? 1 : 2);
    GV_Shadows_Quality(0, android ? 0 : 2);
    GV_Lod_Quality(0, android ? 1 : 3);
}

void GV_Quality::FromPrefs() {
    if (!eng::Prefs::HasKey(gPrefsKey)) {
        ToDefaults();
        return;
    }
    const std::string text = eng::Prefs::GetString(gPrefsKey);
    // An empty text under an existing key applies neither stored levels nor defaults; the current
    // settings stay.
    if (text.empty()) return;
    // Read everything before applying anything: a bad text must not leave half of it applied.
    std::vector<int> stored;
    std::string_view rest = text;
    bool ok = true;
    while (ok) {
        const auto cut = rest.find(';');
        const std::string_view part = rest.substr(0, cut);
        int value = -1;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be a number, so "2x" and the empty part after a trailing ";" are
        // refused. Negative values are refused too, because the setters would read them as a step
        // instead of a level.
        ok = error == std::errc() && end == part.data() + part.size() && value >= 0;
        if (ok) stored.push_back(value);
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    ok = ok && stored.size() == kOptions;
    // The count is checked first, so the index stays inside stored. Each level must be below its
    // option's count: "1;0;0;2;2;3" passes, while a 5 in last place does not, as there are 5
    // levels from 0 to 4.
    for (int i = 0; ok && i < kOptions; ++i)
        ok = stored[static_cast<std::size_t>(i)] < kLevelCounts[i];
    if (!ok) {
        eng::Log::Warning(std::string("stored quality \"") + text + "\" is not " + std::to_string(kOptions) +
                          " levels: the defaults apply");
        ToDefaults();
        return;
    }
    GV_Aniso(0, stored[kAniso]);
    GV_Antialias(0, stored[kAntialias]);
    GV_TexQuality(0, stored[kTexture]);
    GV_Shader_Quality(0, stored[kShader]);
    GV_Shadows_Quality(0, stored[kShadows]);
    GV_Lod_Quality(0, stored[kLod]);
}

std::string GV_Quality::StoredText() {
    // Reading a level also applies it again: a push of 0 with nSet -1 runs each setter in full,
    // including the pass over the lights. The braces guarantee that the calls run from left to
    // right.
    const int values[kOptions] = {GV_Aniso(0, -1),          GV_Antialias(0, -1),       GV_TexQuality(0, -1),
                                  GV_Shader_Quality(0, -1), GV_Shadows_Quality(0, -1), GV_Lod_Quality(0, -1)};
    std::string text;
    for (int i = 0; i < kOptions; ++i)
        text += (i ? ";" : "") + std::to_string(values[i]);
    return text;
}

void GV_Quality::ToPrefs() {
    eng::Prefs::SetString(gPrefsKey, StoredText());
}

const std::array<const char*, GV_Quality::kOptions>& GV_Quality::optionNames() {
    static constexpr std::array<const char*, kOptions> names = {
        "anisotropicFiltering", "antiAliasing", "textureQuality",
        "shaderQuality",        "shadows",      "levelOfDetail"};
    return names;
}

// The view points into the static name strings, so the next setter call or Reset can invalidate
// it. An unknown option gives an empty view.
std::string_view GV_Quality::NameOf(int option) {
    switch (option) {
        case kAniso:
            return GV_AF_name;
        case kAntialias:
            return GV_AA_name;
        case kTexture:
            return GV_TQ_name;
        case kShader:
            return GV_Sh_name;
        case kShadows:
            return GV_Shadows_name;
        case kLod:
            return GV_LOD_name;
        default:
            return {};
    }
}

// Reaches only the directional lights that exist at the time of the call; a light added later
// keeps its own shadow type until this runs again.
void GV_Quality::ApplyLightShadows() {
    for (eng::Light* light : eng::World::Get().FindObjectsOfType<eng::Light>())
        if (light->type == eng::LightType::Directional) light->shadows = gLightShadows;
}

// Leaves the lights in the world as they are, because ApplyLightShadows is not called, and does
// not touch the stored text.
void GV_Quality::Reset() {
    GV_AF_name.clear();
    GV_TQ_name.clear();
    GV_AA_name.clear();
    GV_Sh_name.clear();
    GV_Shadows_name.clear();
    GV_LOD_name.clear();
    gLightShadows = eng::LightShadows::None;
    sLevels = {};
    eng::QualitySettings::Reset();
}

}  // namespace game
