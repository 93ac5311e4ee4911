// Resources: the path registry. Factories run on first Load; their results are kept until Unload.
#include "engine/core/Resources.h"

#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Results are held as shared_ptr<void>, so the recorded type is the only check that Load's cast
// back is valid. loaded stays null until the first successful Load.
struct Entry {
    std::type_index type;
    std::function<std::shared_ptr<void>()> factory;
    std::shared_ptr<void> loaded;
};

// Built on first use, so static initialisers may register. std::less<> lets find take a
// string_view without building a string.
std::map<std::string, Entry, std::less<>>& Registry() {
    static std::map<std::string, Entry, std::less<>> registry;
    return registry;
}

}  // namespace

bool Resources::Forget(std::string_view path) {
    auto& registry = Registry();
    const auto it = registry.find(path);
    if (it == registry.end()) return false;
    registry.erase(it);
    return true;
}

void Resources::RegisterErased(std::string path, std::type_index type,
                               std::function<std::shared_ptr<void>()> f) {
    auto& registry = Registry();
    auto it = registry.find(path);
    if (it != registry.end()) {
        // emplace would leave an existing key untouched, so the old entry goes first, along with
        // its loaded instance.
        Log::Warning("Resources: '" + path + "' registered again; the new factory replaces the old one");
        registry.erase(it);
    }
    registry.emplace(std::move(path), Entry{type, std::move(f), nullptr});
}

std::shared_ptr<void> Resources::LoadErased(std::string_view path, std::type_index type) {
    auto& registry = Registry();
    auto it = registry.find(path);
    if (it == registry.end() || it->second.type != type) return nullptr;
    // A factory that returns nullptr leaves loaded empty, so the next Load runs it again.
    if (!it->second.loaded) it->second.loaded = it->second.factory();
    return it->second.loaded;
}

bool Resources::Has(std::string_view path) {
    return Registry().find(path) != Registry().end();
}

void Resources::Unload() {
    // Only the registry's share is dropped; assets still held elsewhere live on, and a later Load
    // builds a second instance.
    for (auto& [path, entry] : Registry())
        entry.loaded.reset();
}

void Resources::Reset() {
    Registry().clear();
}

}  // namespace eng
