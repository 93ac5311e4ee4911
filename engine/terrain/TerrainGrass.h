// TerrainGrass: the grass tufts of a terrain, placed from its grass count grids patch by patch. A
// patch's tufts are worked out the first time it comes near a camera and kept until the data changes;
// placement is a pure function of the cell, so a patch rebuilt later looks the same.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"

namespace eng {

class Texture2D;
class TerrainData;

struct GrassTuft {
    Vector3 position;  // in the terrain's own space (corner at the origin), on the ground
    float width = 1;
    float height = 1;
    Color32 color;
};

class TerrainGrass {
  public:
    // Forgets every patch (grass grids, kinds or ground changed).
    void Invalidate() { patches_.clear(); }

    // Patches per side of the grass grid.
    static int PatchesPerSide(const TerrainData& data);
    // The tufts of grass kind `layer` in patch (px, pz), worked out on first use.
    const std::vector<GrassTuft>& Patch(const TerrainData& data, int layer, int px, int pz);

    // A tuft of blades, white to be tinted by the kind's colours, for kinds with no picture of their own.
    static std::shared_ptr<Texture2D> DefaultPicture();

  private:
    std::unordered_map<std::uint64_t, std::vector<GrassTuft>> patches_;
};

}  // namespace eng
