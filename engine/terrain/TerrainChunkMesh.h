// TerrainChunkMesh: the drawn surface of one square block of a terrain's height grid, in the
// terrain's own space (its corner at the origin). UVs are fractions of the whole terrain, so the
// ground-texture weights and tiles line up across chunks.
#pragma once

#include <memory>

#include "engine/render/Bounds.h"

namespace eng {

class Mesh;
class TerrainData;

class TerrainChunkMesh {
  public:
    // The block of `quads` × `quads` grid cells whose first cell is (column, row).
    TerrainChunkMesh(int column, int row, int quads);

    // Rewrites the mesh from the data's samples (the block is clipped to the grid).
    void Build(const TerrainData& data);

    int column() const { return column_; }
    int row() const { return row_; }
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    // In the terrain's own space.
    const Bounds& bounds() const;

  private:
    int column_, row_, quads_;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace eng
