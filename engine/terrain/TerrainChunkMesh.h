// TerrainChunkMesh: the drawn surface of one square block of a terrain's height grid, in the
// terrain's own space (its corner at the origin). UVs are fractions of the whole terrain, so the
// ground-texture weights and tiles line up across chunks. Far away the block is drawn coarser:
// level 1 takes every second sample, level 2 every fourth, each with a skirt hanging from its edges
// that covers the cracks to a neighbour drawn at another level.
#pragma once

#include <memory>

#include "engine/render/Bounds.h"

namespace eng {

class Mesh;
class TerrainData;

class TerrainChunkMesh {
  public:
    static constexpr int kLevels = 3;

    // The block of `quads` × `quads` grid cells whose first cell is (column, row).
    TerrainChunkMesh(int column, int row, int quads);

    // Rewrites the full-detail mesh from the data's samples (the block is clipped to the grid); the
    // coarser ones are rebuilt when next asked for.
    void Build(const TerrainData& data);

    int column() const { return column_; }
    int row() const { return row_; }
    // Full detail: one vertex per sample.
    const std::shared_ptr<Mesh>& mesh() const { return meshes_[0]; }
    // Level 0 (full), 1 or 2, built from `data` if it is out of date.
    const Mesh& MeshAt(int level, const TerrainData& data);
    // In the terrain's own space.
    const Bounds& bounds() const;

  private:
    void BuildCoarse(int level, const TerrainData& data);

    int column_, row_, quads_;
    std::shared_ptr<Mesh> meshes_[kLevels];
    bool stale_[kLevels] = {};
};

}  // namespace eng
