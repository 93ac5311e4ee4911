// TitleMenuChoice: which of the two title menus "titles" shows: the retained title (FrontCanvas) or
// the legacy immediate-mode menu (FrontMenuScript). The player's choice is stored; a run started
// with `--scene titles` or `--scene "legacy titles"` overrides it for that run.
#pragma once

#include <optional>
#include <string_view>

namespace game {

class TitleMenuChoice {
  public:
    static constexpr const char* kKey = "TitleMenu";  // "legacy" or "new" (also when missing)
    static constexpr const char* kLegacy = "legacy";
    static constexpr const char* kNew = "new";
    // The scene names `--scene` knows for the two menus; both open through "splash" (the core).
    static constexpr const char* kNewScene = "titles";
    static constexpr const char* kLegacyScene = "legacy titles";

    // The override when set, else the stored choice.
    static bool Legacy();
    // Stores the choice (and drops the run's override, so the choice shows at once).
    static void Store(bool legacy);
    static void SetOverride(std::optional<bool> legacy);
    // true / false for the two scene names above, nullopt for any other scene.
    static std::optional<bool> ForScene(std::string_view scene);
};

}  // namespace game
