// TitleSettings: the title's settings screen. It shows the stored name and lets the player choose
// the room service: "embedded" (this computer) or a host:port of a lumiwing-rooms, and offers the
// legacy menu instead of this title.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class InputField;
class Text;
}  // namespace eng

namespace game {

class TitleSettings : public eng::Component {
  public:
    eng::Ref<eng::InputField> serverField;
    eng::Ref<eng::Text> status;

    // "embedded", or a host name or address, ":" and a port 1..65535.
    static bool IsServerAddress(std::string_view address);
    // Stores and uses the typed address; a bad one is refused on the status line.
    void Save();
    // Stores the legacy menu as the title's menu and shows it at once (its options lead back).
    static void UseLegacyMenu();

    void Start() override;
};

}  // namespace game
