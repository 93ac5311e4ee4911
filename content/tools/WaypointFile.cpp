// Reading, checking and writing waypoints.json.
#include "content/tools/WaypointFile.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include <nlohmann/json.hpp>

namespace content {
namespace {

// Turns waypoint text into a checked WaypointLevel and back. Load tests that the file exists and
// how big it is before reading it, then hands the text to Parse. Parse builds the nodes and frogs
// and lets Check judge the finished graph. A failure comes back as nullopt, with the reason in the
// caller's string when one was given. ToJson writes the same shape and does no checking.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

// Wants an object whose "position" holds exactly three numbers; two or four entries, or a string
// among them, give nullopt.
std::optional<eng::Vector3> Position(const nlohmann::json& entry) {
    if (!entry.is_object() || !entry.contains("position")) return std::nullopt;
    const auto& p = entry["position"];
    if (!p.is_array() || p.size() != 3) return std::nullopt;
    for (const auto& v : p)
        if (!v.is_number() || !std::isfinite(v.get<double>())) return std::nullopt;
    return eng::Vector3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
}

}  // namespace

std::optional<WaypointLevel> WaypointFile::Parse(const std::string& text, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::optional<WaypointLevel> {
        if (error) *error = std::string(kFile) + ": " + why;
        return std::nullopt;
    };
    // With exceptions turned off, broken JSON yields a discarded value, so it takes the same exit
    // as a document of the wrong shape.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array())
        return fail("not a waypoint graph");
    if (doc["nodes"].size() > kMaxNodes) return fail("more than " + std::to_string(kMaxNodes) + " nodes");
    WaypointLevel level;
    for (const auto& entry : doc["nodes"]) {
        WaypointNode node;
        const auto at = Position(entry);
        // The order matters: Position has shown that the entry is an object, and contains must
        // come before the const lookup of "id", which needs the key to exist.
        if (!at || !entry.contains("id") || !entry["id"].is_number_integer()) return fail("a node without id or position");
        node.id = entry["id"].get<int>();
        node.position = *at;
        if (entry.contains("links")) {
            const auto& links = entry["links"];
            if (!links.is_array() || links.size() > kMaxLinks) return fail("node " + std::to_string(node.id) + " has bad links");
            for (const auto& link : links) {
                if (!link.is_number_integer()) return fail("node " + std::to_string(node.id) + " has bad links");
                node.links.push_back(link.get<int>());
            }
        }
        level.nodes.push_back(std::move(node));
    }
    if (doc.contains("frogs")) {
        if (!doc["frogs"].is_array()) return fail("frogs is not a list");
        for (const auto& entry : doc["frogs"]) {
            const auto at = Position(entry);
            if (!at) return fail("a frog without position");
            level.frogs.push_back(*at);
        }
    }
    // Links can be judged only now, since node 1 may link to a node 2 that stands later in the
    // file.
    if (const std::string fault = Check(level); !fault.empty()) return fail(fault);
    return level;
}

std::optional<WaypointLevel> WaypointFile::Load(const std::filesystem::path& folder, std::string* error) {
    const auto path = folder / kFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return WaypointLevel{};
    const auto size = std::filesystem::file_size(path, ec);
    // A file of exactly 4194304 bytes still passes; the size test comes first so that a huge file
    // is never pulled into memory.
    if (ec || size > kMaxFileBytes) {
        if (error) *error = path.string() + " is not readable";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // A failed open sets the fail bit without end-of-file, which is what this test catches.
    if (!in && !in.eof()) {
        if (error) *error = path.string() + " is not readable";
        return std::nullopt;
    }
    return Parse(text, error);
}

std::string WaypointFile::Check(const WaypointLevel& level) {
    // The first pass collects the ids and finds duplicates, so the second can look links up in
    // either direction. With nodes 1 and 2, a link from 1 to 3 is reported. A node may link to
    // itself, and an empty level passes.
    std::set<int> ids;
    for (const WaypointNode& node : level.nodes)
        if (!ids.insert(node.id).second) return "node id " + std::to_string(node.id) + " is used twice";
    for (const WaypointNode& node : level.nodes)
        for (int link : node.links)
            if (!ids.count(link))
                return "node " + std::to_string(node.id) + " links to " + std::to_string(link) + ", which is not a node";
    if (!level.frogs.empty() && level.nodes.empty()) return "frogs without a graph to hop on";
    return {};
}

std::string WaypointFile::ToJson(const WaypointLevel& level) {
    // Both lists start as empty arrays, so a level without frogs still writes "frogs": [].
    nlohmann::json doc = {{"nodes", nlohmann::json::array()}, {"frogs", nlohmann::json::array()}};
    for (const WaypointNode& node : level.nodes)
        doc["nodes"].push_back(
            {{"id", node.id}, {"position", {node.position.x, node.position.y, node.position.z}}, {"links", node.links}});
    for (const eng::Vector3& frog : level.frogs)
        doc["frogs"].push_back({{"position", {frog.x, frog.y, frog.z}}});
    return doc.dump(1) + "\n";
}

}  // namespace content
