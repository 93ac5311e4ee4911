// A block of terrain samples: `rows` along z by `columns` along x, `layers` values per cell (one per
// ground texture for splat weights, else 1). Row-major: the value of (row, column, layer) sits at
// (row * columns + column) * layers + layer.
#pragma once

#include <cstddef>
#include <vector>

namespace eng {

template <class T>
struct TerrainGrid {
    int rows = 0;
    int columns = 0;
    int layers = 1;
    std::vector<T> values;

    TerrainGrid() = default;
    TerrainGrid(int rows_, int columns_, int layers_ = 1, T fill = T())
        : rows(rows_ > 0 ? rows_ : 0),
          columns(columns_ > 0 ? columns_ : 0),
          layers(layers_ > 0 ? layers_ : 1),
          values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) *
                     static_cast<std::size_t>(layers),
                 fill) {}

    std::size_t Index(int row, int column, int layer = 0) const {
        return (static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                static_cast<std::size_t>(column)) *
                   static_cast<std::size_t>(layers) +
               static_cast<std::size_t>(layer);
    }
    T& at(int row, int column, int layer = 0) { return values[Index(row, column, layer)]; }
    const T& at(int row, int column, int layer = 0) const { return values[Index(row, column, layer)]; }
    bool empty() const { return values.empty(); }
};

using HeightGrid = TerrainGrid<float>;
using SplatGrid = TerrainGrid<float>;
using DetailGrid = TerrainGrid<int>;

}  // namespace eng
