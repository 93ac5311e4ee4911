// TerrainData: a terrain's content. A square height grid (values 0..1 scaled by size.y), ground-texture
// weights, grass density grids and the plant list. Grids are addressed (x = column along the world x,
// y = row along the world z) from the terrain's corner. Every change bumps a version that colliders
// and renderers poll.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/terrain/TerrainGrid.h"
#include "engine/terrain/TerrainPrototypes.h"

namespace eng {

class TerrainData {
  public:
    static constexpr int kMinHeightmapResolution = 2;
    static constexpr int kMaxHeightmapResolution = 4097;
    static constexpr int kMaxAlphamapResolution = 4096;
    static constexpr int kMaxDetailResolution = 4096;
    static constexpr int kMaxLayers = 32;  // ground textures, and grass kinds
    static constexpr int kMaxTrees = 1 << 20;

    TerrainData();

    // --- heights ---
    int heightmapResolution() const { return heightRes_; }
    // Clamped to 2..4097; heights are reset to 0.
    void SetHeightmapResolution(int n);
    // World size: x and z span the grid, y is the height of a sample of 1.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);  // negative or non-finite parts become 0
    Vector3 heightmapScale() const;     // world units per grid step (x, z) and of a 1 (y)

    // World height of the sample at column x, row y (clamped into the grid).
    float GetHeight(int x, int y) const;
    // Samples 0..1; the block is clipped to the grid.
    HeightGrid GetHeights(int x0, int y0, int width, int height) const;
    // Writes the block from column x0, row y0; values are clamped to 0..1, the parts outside the grid
    // dropped (logged once per call).
    void SetHeights(int x0, int y0, const HeightGrid& block);
    // World height at fractions (u along x, v along z) of the size, bilinear between samples.
    float GetInterpolatedHeight(float u, float v) const;
    // Unit normal of the surface there (bilinear blend of the samples' normals).
    Vector3 GetInterpolatedNormal(float u, float v) const;
    // Angle in degrees between that normal and straight up.
    float GetSteepness(float u, float v) const;

    // --- ground textures ---
    const std::vector<SplatPrototype>& splatPrototypes() const { return splats_; }
    // Keeps the weights of the layers that remain; new layers start at weight 0 (layer 0 at 1 when
    // the first layers are added).
    void SetSplatPrototypes(std::vector<SplatPrototype> prototypes);
    int alphamapLayers() const { return static_cast<int>(splats_.size()); }
    int alphamapResolution() const { return alphaRes_; }
    void SetAlphamapResolution(int n);  // clamped to 1..4096; layer 0 weight 1 everywhere
    SplatGrid GetAlphamaps(int x0, int y0, int width, int height) const;
    // The block's layer count must equal alphamapLayers() (else nothing is written and false).
    bool SetAlphamaps(int x0, int y0, const SplatGrid& block);

    // --- grass ---
    const std::vector<DetailPrototype>& detailPrototypes() const { return details_; }
    void SetDetailPrototypes(std::vector<DetailPrototype> prototypes);  // keeps the grids of kinds kept
    int detailResolution() const { return detailRes_; }
    int detailResolutionPerPatch() const { return detailPerPatch_; }
    void SetDetailResolution(int n, int perPatch);  // clamped; all grass cleared
    DetailGrid GetDetailLayer(int x0, int y0, int width, int height, int layer) const;
    // Counts are clamped to 0..255; false for an unknown layer.
    bool SetDetailLayer(int x0, int y0, int layer, const DetailGrid& block);

    // --- plants ---
    const std::vector<TreePrototype>& treePrototypes() const { return treeKinds_; }
    // Plants whose kind no longer exists are dropped (logged).
    void SetTreePrototypes(std::vector<TreePrototype> prototypes);
    const std::vector<TreeInstance>& treeInstances() const { return trees_; }
    int treeInstanceCount() const { return static_cast<int>(trees_.size()); }
    // Replaces the whole list. Rejected (false, list unchanged, logged) when a plant names a kind that
    // does not exist or has a non-finite value, or past kMaxTrees plants.
    bool SetTreeInstances(std::vector<TreeInstance> trees);
    bool AddTreeInstance(const TreeInstance& tree);
    // World position of a plant of a terrain whose corner is at `terrainPosition`.
    Vector3 TreeWorldPosition(const TreeInstance& tree, const Vector3& terrainPosition) const;

    // Bumped by every change; `treesVersion` only by plant changes, `heightsVersion` by heights and size.
    unsigned version() const { return version_; }
    unsigned heightsVersion() const { return heightsVersion_; }
    unsigned treesVersion() const { return treesVersion_; }

    // Raw samples for the collider and the renderer: heightmapResolution² values, row-major (z rows).
    const std::vector<float>& heights() const { return heights_; }

  private:
    float Sample(int x, int y) const;
    Vector3 SampleNormal(int x, int y) const;
    bool ValidTree(const TreeInstance& t) const;
    void TouchHeights();
    void TouchTrees();

    Vector3 size_{1000, 600, 1000};
    int heightRes_ = 33;
    std::vector<float> heights_;
    std::vector<SplatPrototype> splats_;
    int alphaRes_ = 16;
    std::vector<float> alphas_;  // alphaRes² × layers
    std::vector<DetailPrototype> details_;
    int detailRes_ = 64;
    int detailPerPatch_ = 8;
    std::vector<std::vector<int>> detailLayers_;  // one detailRes² grid per grass kind
    std::vector<TreePrototype> treeKinds_;
    std::vector<TreeInstance> trees_;
    unsigned version_ = 0;
    unsigned heightsVersion_ = 0;
    unsigned treesVersion_ = 0;
};

}  // namespace eng
