// Saving and loading TerrainData. JSON for small grids (readable, diffable), a binary file with a
// header for big ones; Load tells them apart by the first bytes. The formats are in docs/terrain.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class TerrainData;

class TerrainDataFile {
  public:
    enum class Format { Json, Binary };
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint64_t kMaxFileBytes = 1ull << 30;
    static constexpr std::uint32_t kMaxHeaderBytes = 4u << 20;

    static std::vector<std::uint8_t> ToBinary(const TerrainData& data);
    static std::string ToJson(const TerrainData& data);
    // nullptr with the reason in *error for anything that is not a whole, valid terrain file.
    static std::shared_ptr<TerrainData> FromBytes(std::span<const std::uint8_t> bytes,
                                                  std::string* error = nullptr);

    // Writes beside the target and renames over it, so a failed save leaves the old file whole.
    static bool Save(const TerrainData& data, const std::filesystem::path& path, Format format,
                     std::string* error = nullptr);
    static std::shared_ptr<TerrainData> Load(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace eng
