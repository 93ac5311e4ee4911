// StateSnapshot: providers and the writers for one object or JSON Lines.
#include "engine/app/StateSnapshot.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Collects a JSON picture of the program from registered callbacks and writes it to a file.
// Capture fills in the engine's keys, then lets each provider add to the same object; the registry
// behind it is one process-wide list. StateWriter turns captures into text in one of two modes: a
// line per period of game time, or one object at the end. Begin must run before the first
// AfterFrame, since it opens the stream and sets the first due time, and Finish comes last.
struct Entry {
    int id;
    StateSnapshot::Provider provider;
};

struct Registry {
    std::vector<Entry> providers;
    int nextId = 1;
};

// Built on first use, so a provider can be added even while other globals are still being
// constructed.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

// Wait margin for summed float frame times, as the World uses for routines.
constexpr double kTolerance = 1e-5;

}  // namespace

int StateSnapshot::AddProvider(Provider provider) {
    Registry& r = GetRegistry();
    r.providers.push_back({r.nextId, std::move(provider)});
    return r.nextId++;
}

void StateSnapshot::RemoveProvider(int id) {
    auto& list = GetRegistry().providers;
    std::erase_if(list, [id](const Entry& e) { return e.id == id; });
}

nlohmann::json StateSnapshot::Capture() {
    nlohmann::json snapshot = nlohmann::json::object();
    snapshot["frames"] = Time::frameCount;
    snapshot["time"] = Time::time;
    snapshot["scene"] = World::Get().activeSceneName();
    // A copy: a provider may add or remove providers.
    const std::vector<Entry> providers = GetRegistry().providers;
    for (const Entry& e : providers) {
        try {
            // Keys set before a throw stay in the snapshot, and a later provider can overwrite an
            // earlier one's key.
            e.provider(snapshot);
        } catch (const std::exception& ex) {
            Log::Error(std::string("StateSnapshot: a provider failed: ") + ex.what());
        }
    }
    return snapshot;
}

std::string StateSnapshot::CaptureText() {
    return Capture().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> StateSnapshot::ValueText(const nlohmann::json& snapshot, std::string_view key) {
    const nlohmann::json* at = &snapshot;
    // Takes one part per round: "rooms.0.count" looks up "rooms", then item 0, then "count". An
    // empty key skips the loop and gives the whole snapshot.
    while (!key.empty()) {
        const std::size_t dot = key.find('.');
        const std::string part(key.substr(0, dot));
        key = dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1);
        if (at->is_object()) {
            const auto it = at->find(part);
            if (it == at->end()) return std::nullopt;
            at = &*it;
        } else if (at->is_array()) {
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            // The whole part must be a number within the array, so "1x", "-1" and an index equal
            // to the size all count as absent.
            if (ec != std::errc() || end != part.data() + part.size() || index >= at->size())
                return std::nullopt;
            at = &(*at)[index];
        } else {
            return std::nullopt;
        }
    }
    if (at->is_string()) return at->get<std::string>();
    return at->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void StateSnapshot::Reset() {
    // nextId is left alone, so an id from before the reset can't match a provider added
    // afterwards.
    GetRegistry().providers.clear();
}

StateWriter::StateWriter(std::filesystem::path file, std::optional<double> every)
    : file_(std::move(file)), every_(every) {}

bool StateWriter::Begin() {
    if (!every_) return true;
    nextDue_ = Time::time + *every_;
    lines_.open(file_, std::ios::trunc);
    if (!lines_) {
        Log::Error("cannot write the state file " + file_.string());
        failed_ = true;
        return false;
    }
    return true;
}

void StateWriter::AfterFrame() {
    if (!every_ || failed_ || Time::time + kTolerance < nextDue_) return;
    WriteLine();
    // One line however many periods a long frame spanned.
    while (nextDue_ <= Time::time + kTolerance)
        nextDue_ += *every_;
}

bool StateWriter::WriteLine() {
    lines_ << StateSnapshot::CaptureText() << '\n';
    // Flushing each line brings a write error to light here and lets a reader follow the file
    // during the run. A failure is remembered, which stops later lines and makes Finish return
    // false.
    lines_.flush();
    if (!lines_) {
        Log::Error("writing the state file " + file_.string() + " failed");
        failed_ = true;
    }
    return !failed_;
}

bool StateWriter::Finish() {
    if (every_) {
        if (failed_) return false;
        const bool ok = WriteLine();
        lines_.close();
        return ok;
    }
    // Written beside and renamed, so a reader never sees half a snapshot.
    std::filesystem::path temp = file_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << StateSnapshot::CaptureText() << '\n';
        // Closed before the test, because buffered text may reach the disk, and fail, only at this
        // point.
        out.close();
        if (!out) {
            Log::Error("cannot write the state file " + file_.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file_, ec);
    if (ec) {
        Log::Error("cannot write the state file " + file_.string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace eng
