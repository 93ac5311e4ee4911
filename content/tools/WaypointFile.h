// A garden's hop graph and frogs, as the level designer places them in
// content/levels/<garden folder>/waypoints.json:
//   {"nodes": [{"id": 1, "position": [x, y, z], "links": [2, 5]}, ...],
//    "frogs": [{"position": [x, y, z]}, ...]}
// Node ids are the designer's names for the nodes; links name the nodes a frog may hop to (one
// way). The game makes the nodes in the file's order, which fixes their numbers on every client.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace content {

struct WaypointNode {
    int id = 0;
    eng::Vector3 position;
    std::vector<int> links;
};

struct WaypointLevel {
    std::vector<WaypointNode> nodes;
    std::vector<eng::Vector3> frogs;
};

class WaypointFile {
  public:
    static constexpr const char* kFile = "waypoints.json";
    static constexpr std::size_t kMaxNodes = 4096;
    static constexpr std::size_t kMaxLinks = 64;

    // nullopt with the reason when the text is not a graph or a link names no node.
    static std::optional<WaypointLevel> Parse(const std::string& text, std::string* error);
    // The folder's file; a folder without one has an empty graph and no frogs.
    static std::optional<WaypointLevel> Load(const std::filesystem::path& folder, std::string* error);
    // "" when every id is unique and every link names a node, else the first fault found.
    static std::string Check(const WaypointLevel& level);
    static std::string ToJson(const WaypointLevel& level);
};

}  // namespace content
