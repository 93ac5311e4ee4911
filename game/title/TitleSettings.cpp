// The settings screen of the title: the room service address.
#include "game/title/TitleSettings.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/core/GameScript.h"
#include "game/net/MUSScript.h"
#include "game/title/FrontCanvas.h"
#include "game/title/TitleMenuChoice.h"

namespace game {

// Checks, shows and saves the room service address, and hands over to the legacy menu. Start fills
// the field from MUSScript::pServer, and Save lets a typed address reach pServer and the
// preferences only after this check. The text is split at its last colon and the host may hold
// only ASCII letters, digits, dots and hyphens, so "a:b:80" fails on the colon left in the host.
bool TitleSettings::IsServerAddress(std::string_view address) {
    if (address == MUSScript::kEmbedded) return true;
    const std::size_t colon = address.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 >= address.size()) return false;
    for (char c : address.substr(0, colon)) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    const std::string_view portText = address.substr(colon + 1);
    int port = 0;
    const auto result = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The whole port text must be used up: "80x" parses as 80 but stops before the x and is
    // refused. A number too large for int sets ec, and "-5" parses but fails the range.
    return result.ec == std::errc() && result.ptr == portText.data() + portText.size() && port >= 1 &&
           port <= 65535;
}

void TitleSettings::Start() {
    if (eng::InputField* field = serverField.Get()) field->SetText(MUSScript::pServer);
    if (eng::Text* line = status.Get()) {
        const std::string name = eng::Prefs::GetString(FrontCanvas::kNameKey);
        line->text = name.empty() ? "No name stored yet." : "Stored name: " + name;
    }
}

void TitleSettings::Save() {
    eng::InputField* field = serverField.Get();
    if (!field) return;
    const std::string address = field->text();
    if (!IsServerAddress(address)) {
        if (eng::Text* line = status.Get()) line->text = "Type embedded, or host:port of a room service.";
        return;
    }
    MUSScript::pServer = address;
    eng::Prefs::SetString(MUSScript::kServerKey, address);
    eng::Log::Info("room service set to " + address);
    if (eng::Text* line = status.Get()) line->text = "Saved: " + address;
}

void TitleSettings::UseLegacyMenu() {
    // Stored before the load, so the choice is in place when the title scene opens; Store also
    // clears an override that would win over it.
    TitleMenuChoice::Store(true);
    eng::World::Get().LoadScene(GameScript::kTitleScene);
}

}  // namespace game
