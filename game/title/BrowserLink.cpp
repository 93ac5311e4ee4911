// Starting the desktop's browser with xdg-open, the address passed as one argument.
#include "game/title/BrowserLink.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/core/Log.h"

// Checks an address, remembers it and, when enabled, starts xdg-open as a child process that
// inherits this environment. SetEnabled(true) has to come before Open can start anything, as the
// switch begins off.
extern char** environ;

namespace game {

bool BrowserLink::enabled_ = false;

namespace {
std::string& LastOpened() {
    static std::string last;
    return last;
}
}  // namespace

bool BrowserLink::IsSafeWebAddress(std::string_view address) {
    std::string_view rest;
    if (address.starts_with("https://"))
        rest = address.substr(8);
    else if (address.starts_with("http://"))
        rest = address.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || address.size() > 2048) return false;
    for (char c : address) {
        // Bytes above 0x7f can be negative as plain char and would slip under the range test.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>')
            return false;
    }
    return true;
}

bool BrowserLink::Open(std::string_view address) {
    if (!IsSafeWebAddress(address)) {
        eng::Log::Warning("not opening \"" + std::string(address) + "\": not a plain http(s) web address");
        return false;
    }
    // Recorded before the switch is tested, so disabled runs still report the address.
    LastOpened() = std::string(address);
    if (!enabled_) {
        eng::Log::Info("opening a web page is not available in this run: " + std::string(address));
        return false;
    }
    std::string program = "xdg-open";
    std::string argument(address);
    // The argument list must end with null, and the strings must outlive the spawn call.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        eng::Log::Warning("could not start xdg-open for " + argument);
        return false;
    }
    // xdg-open hands the address to the browser and exits; reap it so no zombie stays behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    // Tells only that the program started, not that a page appeared.
    return true;
}

void BrowserLink::SetEnabled(bool enabled) {
    enabled_ = enabled;
}

const std::string& BrowserLink::lastOpened() {
    return LastOpened();
}

}  // namespace game
