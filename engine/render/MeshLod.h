// MeshLod: a coarser copy of a mesh for far views, by vertex clustering: the mesh's box is cut into a
// grid of cells (kCells along its longest side, or a finer grid for copies seen nearer), the vertices of one submesh within one cell become
// one vertex (their average position, colour and normal), and triangles left with fewer than three
// corners, or repeating another, are dropped. Silhouettes keep within a cell; at the distances it is
// drawn a cell covers a few pixels.
#pragma once

#include <cstddef>
#include <memory>

namespace eng {

class Mesh;

class MeshLod {
  public:
    static constexpr int kCells = 8;
    // Copies seen nearer take finer grids: level 0 kCells, each further level twice the cells.
    static constexpr int kLevels = 3;
    static constexpr int CellsAt(int level) { return kCells << level; }
    // Meshes with fewer triangles are drawn as they are: too little to gain.
    static constexpr std::size_t kMinTriangles = 48;
    // A copy must keep at most this share of the triangles or of the vertices to be worth a second
    // buffer.
    static constexpr float kMaxKept = 0.6f;

    // The coarse copy on a grid of `cells` along the longest side (at most 255), or nullptr when the
    // mesh is dynamic, small, not drawable or does not shrink enough.
    static std::unique_ptr<Mesh> Reduce(const Mesh& mesh, int cells = kCells);
};

}  // namespace eng
