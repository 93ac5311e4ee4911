// BrowserLink: opens a web address in the system browser. Only plain http(s) addresses are opened,
// and never through a shell, since the address comes from stored settings.
#pragma once

#include <string>
#include <string_view>

namespace game {

class BrowserLink {
  public:
    // http:// or https:// followed by printable characters without spaces or quotes.
    static bool IsSafeWebAddress(std::string_view address);
    // True when the browser was started. Refused (logged) for unsafe addresses and in runs without
    // a window.
    static bool Open(std::string_view address);
    static void SetEnabled(bool enabled);
    // The address of the last Open call that passed the check (tests).
    static const std::string& lastOpened();

  private:
    static bool enabled_;
};

}  // namespace game
