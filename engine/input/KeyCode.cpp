// Key names of the --input script.
#include "engine/input/KeyCode.h"

#include <array>
#include <utility>

namespace eng {
namespace {

// Both lookups scan this list from the front, KeyCodeFromName by name and KeyName by code, so the
// first match wins and a new key needs only one entry here. Letters and digits are absent because
// both functions compute them from the enum order. The size must grow with the list: an extra
// entry beyond 34 does not compile.
constexpr std::array<std::pair<std::string_view, KeyCode>, 34> kNamedKeys{{
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},
    {"right", KeyCode::RightArrow},
    {"space", KeyCode::Space},
    {"tab", KeyCode::Tab},
    {"escape", KeyCode::Escape},
    {"return", KeyCode::Return},
    {"backspace", KeyCode::Backspace},
    {"delete", KeyCode::Delete},
    {"enter", KeyCode::KeypadEnter},
    {"home", KeyCode::Home},
    {"end", KeyCode::End},
    {"pageup", KeyCode::PageUp},
    {"pagedown", KeyCode::PageDown},
    {"insert", KeyCode::Insert},
    {"lshift", KeyCode::LeftShift},
    {"rshift", KeyCode::RightShift},
    {"lctrl", KeyCode::LeftControl},
    {"rctrl", KeyCode::RightControl},
    {"lalt", KeyCode::LeftAlt},
    {"ralt", KeyCode::RightAlt},
    {"f1", KeyCode::F1},
    {"f2", KeyCode::F2},
    {"f3", KeyCode::F3},
    {"f4", KeyCode::F4},
    {"f5", KeyCode::F5},
    {"f6", KeyCode::F6},
    {"f7", KeyCode::F7},
    {"f8", KeyCode::F8},
    {"f9", KeyCode::F9},
    {"f10", KeyCode::F10},
    {"f11", KeyCode::F11},
    {"f12", KeyCode::F12},
}};

// KeyName returns one-character views into these literals, which live for the whole run, so its
// result never dangles.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kDigits = "0123456789";

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        // Needs A to Z to stay consecutive in the enum: 'c' is A + 2, which is KeyCode::C. The
        // digits need the same from Alpha0 to Alpha9.
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
        // No table name is one character long, so the scan can be skipped.
        return KeyCode::None;
    }
    for (const auto& [keyName, key] : kNamedKeys)
        if (keyName == name) return key;
    return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
    const int k = static_cast<int>(key);
    // The reverse of the sum in KeyCodeFromName: KeyCode::C gives offset 2 and so "c".
    if (key >= KeyCode::A && key <= KeyCode::Z) return kLetters.substr(k - static_cast<int>(KeyCode::A), 1);
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return kDigits.substr(k - static_cast<int>(KeyCode::Alpha0), 1);
    for (const auto& [keyName, named] : kNamedKeys)
        if (named == key) return keyName;
    return {};
}

}  // namespace eng
