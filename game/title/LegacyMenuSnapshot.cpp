// The legacy menu in the state snapshot.
#include "game/title/LegacyMenuSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/ui/InterfaceControls.h"
#include "game/core/GameScript.h"
#include "game/title/FrontMenuScript.h"

namespace game {

// Reads the live scene on each call and keeps nothing between calls. Without a FrontMenuScript in
// the world it returns a JSON null, before any control is looked at. The screen is the static
// GameScript::gState, the texts, choices and room page come from the menu object, and the controls
// are those InterfaceControls lists as shown at that moment.
nlohmann::json LegacyMenuSnapshot::Json() {
    const auto* menu = eng::World::Get().FindObjectOfType<FrontMenuScript>();
    if (!menu) return nullptr;
    nlohmann::json controls = nlohmann::json::array();
    for (const eng::NamedControl& c : eng::InterfaceControls::shown())
        controls.push_back({{"name", c.name},
                            {"x", c.rect.x},
                            {"y", c.rect.y},
                            {"width", c.rect.width},
                            {"height", c.rect.height}});
    // Added one by one as JSON booleans, in the order of pAllowed.
    nlohmann::json allowed = nlohmann::json::array();
    for (bool a : menu->pAllowed)
        allowed.push_back(a);
    return {{"screen", GameScript::gState},
            {"screenText", menu->pScreenText},
            {"entries", menu->pChoices},
            {"allowed", allowed},
            {"roomIndex", menu->pRoomIndex},
            {"roomChosen", menu->pRoomIndexChosen},
            {"nameText", menu->pInputText},
            {"controls", controls}};
}

}  // namespace game
