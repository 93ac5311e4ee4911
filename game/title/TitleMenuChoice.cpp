// The stored choice between the two title menus.
#include "game/title/TitleMenuChoice.h"

#include <string>

#include "engine/core/Prefs.h"

namespace game {
namespace {
// Picks the menu from two layers: an override held in memory for this process, and below it the
// stored preference. The function-local static is created on first use, so the order of static
// initialisation does not matter.
std::optional<bool>& Override() {
    static std::optional<bool> legacy;
    return legacy;
}
}  // namespace

bool TitleMenuChoice::Legacy() {
    if (Override()) return *Override();
    // Any stored value other than kLegacy selects the new menu.
    return eng::Prefs::GetString(kKey) == kLegacy;
}

void TitleMenuChoice::Store(bool legacy) {
    Override().reset();
    eng::Prefs::SetString(kKey, legacy ? kLegacy : kNew);
}

void TitleMenuChoice::SetOverride(std::optional<bool> legacy) {
    Override() = legacy;
}

std::optional<bool> TitleMenuChoice::ForScene(std::string_view scene) {
    if (scene == kNewScene) return false;
    if (scene == kLegacyScene) return true;
    return std::nullopt;
}

}  // namespace game
