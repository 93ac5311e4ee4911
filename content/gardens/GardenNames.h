// The three gardens by number and scene name; the level files and the room list use these names.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace content {

enum class Garden { OldSycamore = 0, GoldenPond = 1, JardinDeNuit = 2 };

inline constexpr std::array<Garden, 3> kGardens{Garden::OldSycamore, Garden::GoldenPond,
                                                Garden::JardinDeNuit};

constexpr std::string_view GardenName(Garden garden) {
    switch (garden) {
        case Garden::OldSycamore:
            return "Old Sycamore";
        case Garden::GoldenPond:
            return "Golden Pond";
        case Garden::JardinDeNuit:
            return "Jardin de Nuit";
    }
    return "";
}

// The folder name of a garden's level data: the scene name without spaces ("OldSycamore").
constexpr std::string_view GardenFolder(Garden garden) {
    switch (garden) {
        case Garden::OldSycamore:
            return "OldSycamore";
        case Garden::GoldenPond:
            return "GoldenPond";
        case Garden::JardinDeNuit:
            return "JardinDeNuit";
    }
    return "";
}

// Accepts the scene name or the folder name.
inline std::optional<Garden> GardenFromName(std::string_view name) {
    for (Garden g : kGardens)
        if (name == GardenName(g) || name == GardenFolder(g)) return g;
    return std::nullopt;
}

}  // namespace content
