// WingsSettings: what lumiwing-wings is told on its command line, with safe defaults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace wings {

struct WingsSettings {
    std::string bindAddress = "0.0.0.0";
    std::uint16_t port = 8095;              // 0: a free one
    std::filesystem::path dataDir = ".";    // holds wings.sqlite3
    std::size_t maxUploadBytes = 1u << 20;  // a whole request body
    double requestsPerSecond = 5;           // per client address, the gallery's pictures included
    double requestsBurst = 40;
    int wingsPerIdentity = 20;  // older pictures of a player are dropped
    int galleryPageSize = 12;
};

}  // namespace wings
