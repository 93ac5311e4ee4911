// TerrainChunkMesh: the drawn surface of one square block of a terrain's height grid, in the
// terrain's own space (its corner at the origin). UVs are fractions of the whole terrain, so the
// ground-texture weights and tiles line up across chunks. The block can be drawn coarser: level 1
// takes every second sample, level 2 every fourth, up to level 4 with every sixteenth. Each level
// knows how far its surface strays in height from the full grid, so the renderer can pick the
// coarsest one whose error is too small to see. Every drawn level hangs a skirt from its edges that
// covers the cracks to a neighbour drawn at another level.
#pragma once

#include <memory>

#include "engine/render/Bounds.h"

namespace eng {

class Mesh;
class TerrainData;

class TerrainChunkMesh {
  public:
    static constexpr int kLevels = 5;

    // The block of `quads` × `quads` grid cells whose first cell is (column, row).
    TerrainChunkMesh(int column, int row, int quads);

    // Rewrites the full-detail mesh from the data's samples (the block is clipped to the grid) and
    // each level's height error; the drawn meshes are rebuilt when next asked for.
    void Build(const TerrainData& data);

    int column() const { return column_; }
    int row() const { return row_; }
    // Full detail, one vertex per sample and no skirt: the surface the collider has.
    const std::shared_ptr<Mesh>& mesh() const { return meshes_[0]; }
    // The drawn mesh of level 0 (full) to kLevels - 1, with its skirt, built from `data` if it is
    // out of date.
    const Mesh& MeshAt(int level, const TerrainData& data);
    // The largest height difference, in world units, between the level's surface and the full grid
    // anywhere on the block (0 for level 0, and for any level on a plane).
    float error(int level) const;
    // The coarsest level whose error, seen from `distance` by a view that shows `pixelsAtOne`
    // pixels per unit one unit away, covers at most `maxPixels` pixels. Seen from inside the block
    // (distance 0) only an exact level will do.
    int LevelFor(float distance, float pixelsAtOne, float maxPixels) const;
    // In the terrain's own space.
    const Bounds& bounds() const;

  private:
    void BuildDrawn(int level, const TerrainData& data);

    int column_, row_, quads_;
    std::shared_ptr<Mesh> meshes_[kLevels];  // [0] the bare full mesh, the rest drawn with skirts
    std::shared_ptr<Mesh> skirtedFull_;
    bool stale_[kLevels] = {};
    float errors_[kLevels] = {};
};

}  // namespace eng
