// Terrain content: height grid sampling and editing, ground-texture weights, grass grids, plants.
#include "engine/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace eng {

namespace {

// Stores and edits a terrain's height grid, ground-texture weights, grass grids and plant list,
// and samples heights and normals between grid points. Grids are flat arrays, row by row along z,
// and heights are kept as fractions from 0 to 1 that become world units only when multiplied by
// size_.y. Block reads return just the part inside the grid, block writes drop cells outside it,
// and non-finite heights and weights are stored as 0. Weights need their ground textures set
// first, and plants need their kinds. Successful edits raise version_, and changes to heights or
// plants also raise a counter of their own, which users compare to notice them.
float Finite0(float v) {
    return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The part of [start, start + count) inside [0, limit), as a start and count (count may be 0).
void Clip(int start, int count, int limit, int& from, int& n) {
    // With a limit of 10, start -2 and count 5 give from 0 and n 3; start 8 and count 5 give 8 and
    // 2; start 12 gives 10 and 0.
    from = std::clamp(start, 0, limit);
    // Summed in 64 bits because start + count can exceed int.
    const long long end =
        std::clamp(static_cast<long long>(start) + std::max(count, 0), 0LL, static_cast<long long>(limit));
    n = static_cast<int>(std::max(0LL, end - from));
}

// Only logs; the writers skip the outside cells themselves. One limit serves both directions
// because the grids are square, and a block ending exactly at the limit draws no warning.
void WarnClipped(const char* what, int x0, int y0, int columns, int rows, int limit) {
    if (x0 < 0 || y0 < 0 || static_cast<long long>(x0) + columns > limit ||
        static_cast<long long>(y0) + rows > limit)
        Log::Warning(std::string("TerrainData: ") + what + " block at (" + std::to_string(x0) + ", " +
                     std::to_string(y0) + ") of " + std::to_string(columns) + " x " + std::to_string(rows) +
                     " reaches past the grid; the outside part is dropped");
}

}  // namespace

TerrainData::TerrainData() {
    // The grid has to exist from the start, since Sample clamps into it and reads without checking
    // for an empty one.
    heights_.assign(static_cast<std::size_t>(heightRes_) * heightRes_, 0.0f);
    detailLayers_.clear();
}

// --- heights ---

void TerrainData::SetHeightmapResolution(int n) {
    heightRes_ = std::clamp(n, kMinHeightmapResolution, kMaxHeightmapResolution);
    // The old heights are discarded, not resampled: the ground is flat at 0 afterwards, while
    // size_ stays.
    heights_.assign(static_cast<std::size_t>(heightRes_) * heightRes_, 0.0f);
    TouchHeights();
}

void TerrainData::SetSize(const Vector3& size) {
    size_ = {Finite0(size.x), Finite0(size.y), Finite0(size.z)};
    // The stored fractions do not change, but the world heights and the grid spacing derived from
    // them do, so this counts as a height edit.
    TouchHeights();
}

Vector3 TerrainData::heightmapScale() const {
    // n samples span n - 1 steps: 5 samples over 100 units lie 25 apart. The y of the result is
    // the full height, that of a stored 1.
    const float steps = static_cast<float>(heightRes_ - 1);
    return {size_.x / steps, size_.y, size_.z / steps};
}

float TerrainData::Sample(int x, int y) const {
    // Coordinates past the border repeat the edge sample. In a grid of 5, (7, 1) reads (4, 1),
    // which is index 9.
    x = std::clamp(x, 0, heightRes_ - 1);
    y = std::clamp(y, 0, heightRes_ - 1);
    return heights_[static_cast<std::size_t>(y) * heightRes_ + x];
}

float TerrainData::GetHeight(int x, int y) const {
    return Sample(x, y) * size_.y;
}

// The result may be smaller than asked for, even empty, and its cell (0, 0) is the clipped corner
// rather than (x0, y0).
HeightGrid TerrainData::GetHeights(int x0, int y0, int width, int height) const {
    int cx, cy, w, h;
    Clip(x0, width, heightRes_, cx, w);
    Clip(y0, height, heightRes_, cy, h);
    HeightGrid out(h, w);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            out.at(r, c) = Sample(cx + c, cy + r);
    return out;
}

void TerrainData::SetHeights(int x0, int y0, const HeightGrid& block) {
    WarnClipped("height", x0, y0, block.columns, block.rows, heightRes_);
    for (int r = 0; r < block.rows; ++r) {
        // Block cells keep their place relative to (x0, y0) when some fall outside: with x0 = -1,
        // block column 1 lands in grid column 0. The 64-bit sum keeps large offsets from
        // overflowing.
        const long long y = static_cast<long long>(y0) + r;
        if (y < 0 || y >= heightRes_) continue;
        for (int c = 0; c < block.columns; ++c) {
            const long long x = static_cast<long long>(x0) + c;
            if (x < 0 || x >= heightRes_) continue;
            const float v = block.at(r, c, 0);
            heights_[static_cast<std::size_t>(y) * heightRes_ + static_cast<std::size_t>(x)] =
                std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        }
    }
    // Raised once per block, so one large block costs users fewer rebuilds than many single cells.
    TouchHeights();
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    const float steps = static_cast<float>(heightRes_ - 1);
    const float fx = std::clamp(std::isfinite(u) ? u : 0.0f, 0.0f, 1.0f) * steps;
    const float fz = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * steps;
    // The cell index stops one short of the last sample so that x + 1 exists. With 5 samples, u =
    // 1 gives fx = 4, x = 3 and tx = 1, which is exactly the last sample.
    const int x = std::min(static_cast<int>(fx), heightRes_ - 2);
    const int z = std::min(static_cast<int>(fz), heightRes_ - 2);
    const float tx = fx - static_cast<float>(x), tz = fz - static_cast<float>(z);
    // Blends along x on both rows, then along z between them. Within an uneven cell this can
    // differ a little from the drawn chunks and the collider, which split each cell into two flat
    // triangles.
    const float h0 = Sample(x, z) + (Sample(x + 1, z) - Sample(x, z)) * tx;
    const float h1 = Sample(x, z + 1) + (Sample(x + 1, z + 1) - Sample(x, z + 1)) * tx;
    return (h0 + (h1 - h0) * tz) * size_.y;
}

// Needs size_.x and size_.z above 0, because it divides by the grid spacing; GetInterpolatedNormal
// checks that before calling.
Vector3 TerrainData::SampleNormal(int x, int y) const {
    // Central differences in world units (one-sided at the borders).
    const Vector3 scale = heightmapScale();
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, heightRes_ - 1);
    const int y0 = std::max(y - 1, 0), y1 = std::min(y + 1, heightRes_ - 1);
    // Dividing by the real distance x1 - x0 keeps border slopes right, where the samples are one
    // step apart instead of two.
    const float dx = (Sample(x1, y) - Sample(x0, y)) * scale.y / (static_cast<float>(x1 - x0) * scale.x);
    const float dz = (Sample(x, y1) - Sample(x, y0)) * scale.y / (static_cast<float>(y1 - y0) * scale.z);
    // A surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz). Ground rising one unit per unit of
    // x gives about (-0.71, 0.71, 0).
    return Vector3(-dx, 1, -dz).normalized();
}

Vector3 TerrainData::GetInterpolatedNormal(float u, float v) const {
    if (size_.x <= 0 || size_.z <= 0) return Vector3::up();
    const float steps = static_cast<float>(heightRes_ - 1);
    const float fx = std::clamp(std::isfinite(u) ? u : 0.0f, 0.0f, 1.0f) * steps;
    const float fz = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * steps;
    const int x = std::min(static_cast<int>(fx), heightRes_ - 2);
    const int z = std::min(static_cast<int>(fz), heightRes_ - 2);
    const float tx = fx - static_cast<float>(x), tz = fz - static_cast<float>(z);
    const Vector3 n0 = Vector3::LerpUnclamped(SampleNormal(x, z), SampleNormal(x + 1, z), tx);
    const Vector3 n1 = Vector3::LerpUnclamped(SampleNormal(x, z + 1), SampleNormal(x + 1, z + 1), tx);
    // A blend of unit normals is shorter than 1 where they differ, hence the renormalising.
    const Vector3 n = Vector3::LerpUnclamped(n0, n1, tz).normalized();
    return n.sqrMagnitude() > 0 ? n : Vector3::up();
}

float TerrainData::GetSteepness(float u, float v) const {
    return Vector3::Angle(GetInterpolatedNormal(u, v), Vector3::up());
}

// --- ground textures ---

void TerrainData::SetSplatPrototypes(std::vector<SplatPrototype> prototypes) {
    if (static_cast<int>(prototypes.size()) > kMaxLayers) {
        Log::Error("TerrainData: more than " + std::to_string(kMaxLayers) +
                   " ground textures; the rest are dropped");
        prototypes.resize(kMaxLayers);
    }
    // The old count is the stride of the weights stored so far, so it is taken before the new
    // textures replace the old.
    const int oldLayers = alphamapLayers();
    const int newLayers = static_cast<int>(prototypes.size());
    const std::size_t cells = static_cast<std::size_t>(alphaRes_) * alphaRes_;
    std::vector<float> alphas(cells * static_cast<std::size_t>(newLayers), 0.0f);
    // The weights of one cell lie side by side, so a new layer count moves nearly all of them:
    // from 2 to 3 layers, those at 2i and 2i + 1 go to 3i and 3i + 1, and 3i + 2 becomes 0. Layers
    // are matched by index, and the first textures ever set start with layer 0 covering
    // everything.
    for (std::size_t i = 0; i < cells; ++i)
        for (int l = 0; l < newLayers; ++l)
            alphas[i * newLayers + l] =
                l < oldLayers ? alphas_[i * oldLayers + l] : (oldLayers == 0 && l == 0 ? 1.0f : 0.0f);
    alphas_ = std::move(alphas);
    splats_ = std::move(prototypes);
    ++version_;
}

void TerrainData::SetAlphamapResolution(int n) {
    alphaRes_ = std::clamp(n, 1, kMaxAlphamapResolution);
    const int layers = alphamapLayers();
    // Painted weights are lost here; every cell goes back to layer 0 at full weight.
    alphas_.assign(static_cast<std::size_t>(alphaRes_) * alphaRes_ * layers, 0.0f);
    if (layers > 0)
        for (std::size_t i = 0; i < alphas_.size(); i += layers)
            alphas_[i] = 1.0f;
    ++version_;
}

SplatGrid TerrainData::GetAlphamaps(int x0, int y0, int width, int height) const {
    int cx, cy, w, h;
    Clip(x0, width, alphaRes_, cx, w);
    Clip(y0, height, alphaRes_, cy, h);
    const int layers = alphamapLayers();
    SplatGrid out(h, w, std::max(layers, 1));
    // Without ground textures the caller still gets one layer, all zero.
    if (layers == 0) return SplatGrid(h, w, 1, 0.0f);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            for (int l = 0; l < layers; ++l)
                out.at(r, c, l) =
                    alphas_[(static_cast<std::size_t>(cy + r) * alphaRes_ + (cx + c)) * layers + l];
    return out;
}

bool TerrainData::SetAlphamaps(int x0, int y0, const SplatGrid& block) {
    const int layers = alphamapLayers();
    // A cell's weights are written as a whole, so a block with another layer count is refused
    // before anything changes.
    if (block.layers != layers || layers == 0) {
        Log::Error("TerrainData: weight block has " + std::to_string(block.layers) + " layers, the terrain " +
                   std::to_string(layers) + "; nothing written");
        return false;
    }
    WarnClipped("weight", x0, y0, block.columns, block.rows, alphaRes_);
    for (int r = 0; r < block.rows; ++r) {
        const long long y = static_cast<long long>(y0) + r;
        if (y < 0 || y >= alphaRes_) continue;
        for (int c = 0; c < block.columns; ++c) {
            const long long x = static_cast<long long>(x0) + c;
            if (x < 0 || x >= alphaRes_) continue;
            // Weights are stored as given (tools may push them past 0..1); only non-finite values go.
            for (int l = 0; l < layers; ++l) {
                const float v = block.at(r, c, l);
                alphas_[(static_cast<std::size_t>(y) * alphaRes_ + static_cast<std::size_t>(x)) * layers +
                        l] = std::isfinite(v) ? v : 0.0f;
            }
        }
    }
    ++version_;
    return true;
}

// --- grass ---

void TerrainData::SetDetailPrototypes(std::vector<DetailPrototype> prototypes) {
    if (static_cast<int>(prototypes.size()) > kMaxLayers) {
        Log::Error("TerrainData: more than " + std::to_string(kMaxLayers) +
                   " grass kinds; the rest are dropped");
        prototypes.resize(kMaxLayers);
    }
    details_ = std::move(prototypes);
    // Grids follow the index, not the kind: removing a kind from the middle hands its grass to the
    // one that moves into its place. Grids past the new count are dropped and new ones start at 0.
    detailLayers_.resize(details_.size());
    for (auto& layer : detailLayers_)
        layer.resize(static_cast<std::size_t>(detailRes_) * detailRes_, 0);
    ++version_;
}

void TerrainData::SetDetailResolution(int n, int perPatch) {
    detailRes_ = std::clamp(n, 1, kMaxDetailResolution);
    detailPerPatch_ = std::clamp(perPatch, 1, 128);
    // A new resolution erases the grass of every kind, even when n equals the current value.
    for (auto& layer : detailLayers_)
        layer.assign(static_cast<std::size_t>(detailRes_) * detailRes_, 0);
    ++version_;
}

DetailGrid TerrainData::GetDetailLayer(int x0, int y0, int width, int height, int layer) const {
    int cx, cy, w, h;
    Clip(x0, width, detailRes_, cx, w);
    Clip(y0, height, detailRes_, cy, h);
    DetailGrid out(h, w);
    // An unknown kind is not logged here, unlike in SetDetailLayer; the grid has the clipped size
    // but nothing is copied into it.
    if (layer < 0 || layer >= static_cast<int>(detailLayers_.size())) return out;
    const auto& grid = detailLayers_[static_cast<std::size_t>(layer)];
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            out.at(r, c) = grid[static_cast<std::size_t>(cy + r) * detailRes_ + (cx + c)];
    return out;
}

bool TerrainData::SetDetailLayer(int x0, int y0, int layer, const DetailGrid& block) {
    if (layer < 0 || layer >= static_cast<int>(detailLayers_.size())) {
        Log::Error("TerrainData: no grass kind " + std::to_string(layer) + "; nothing written");
        return false;
    }
    WarnClipped("grass", x0, y0, block.columns, block.rows, detailRes_);
    auto& grid = detailLayers_[static_cast<std::size_t>(layer)];
    for (int r = 0; r < block.rows; ++r) {
        const long long y = static_cast<long long>(y0) + r;
        if (y < 0 || y >= detailRes_) continue;
        for (int c = 0; c < block.columns; ++c) {
            const long long x = static_cast<long long>(x0) + c;
            if (x < 0 || x >= detailRes_) continue;
            // Amounts are held to 0..255, so 300 is stored as 255 and -4 as 0.
            grid[static_cast<std::size_t>(y) * detailRes_ + static_cast<std::size_t>(x)] =
                std::clamp(block.at(r, c), 0, 255);
        }
    }
    ++version_;
    return true;
}

// --- plants ---

bool TerrainData::ValidTree(const TreeInstance& t) const {
    // Positions need only be finite; one outside the 0..1 range of the terrain is accepted.
    return t.prototypeIndex >= 0 && t.prototypeIndex < static_cast<int>(treeKinds_.size()) &&
           Finite(t.position) && std::isfinite(t.widthScale) && std::isfinite(t.heightScale) &&
           std::isfinite(t.rotation);
}

void TerrainData::SetTreePrototypes(std::vector<TreePrototype> prototypes) {
    // The kinds are replaced first because ValidTree checks against them. A plant whose index is
    // still in range stays and takes on whichever kind now has that index.
    treeKinds_ = std::move(prototypes);
    const std::size_t before = trees_.size();
    trees_.erase(
        std::remove_if(trees_.begin(), trees_.end(), [this](const TreeInstance& t) { return !ValidTree(t); }),
        trees_.end());
    if (trees_.size() != before)
        Log::Warning("TerrainData: " + std::to_string(before - trees_.size()) +
                     " plants of removed kinds were dropped");
    TouchTrees();
}

bool TerrainData::SetTreeInstances(std::vector<TreeInstance> trees) {
    if (static_cast<long long>(trees.size()) > kMaxTrees) {
        Log::Error("TerrainData: " + std::to_string(trees.size()) +
                   " plants is past the limit; list unchanged");
        return false;
    }
    // The whole list is checked before trees_ is touched, so one bad plant leaves the old list
    // intact.
    for (std::size_t i = 0; i < trees.size(); ++i)
        if (!ValidTree(trees[i])) {
            Log::Error("TerrainData: plant " + std::to_string(i) + " has kind " +
                       std::to_string(trees[i].prototypeIndex) + " of " + std::to_string(treeKinds_.size()) +
                       " or a non-finite value; list unchanged");
            return false;
        }
    trees_ = std::move(trees);
    TouchTrees();
    return true;
}

bool TerrainData::AddTreeInstance(const TreeInstance& tree) {
    if (!ValidTree(tree) || treeInstanceCount() >= kMaxTrees) {
        Log::Error("TerrainData: plant of kind " + std::to_string(tree.prototypeIndex) + " not added");
        return false;
    }
    trees_.push_back(tree);
    // Each added plant raises the version, so SetTreeInstances suits bulk changes better.
    TouchTrees();
    return true;
}

Vector3 TerrainData::TreeWorldPosition(const TreeInstance& tree, const Vector3& terrainPosition) const {
    // Positions are fractions of the size on each axis: (0.5, 0, 0.25) on a 200 x 50 x 100 terrain
    // lies (100, 0, 25) from its corner. The y comes from the plant itself; the ground is not
    // sampled.
    return tree.position * size_ + terrainPosition;
}

void TerrainData::TouchHeights() {
    // Kept apart from version_ so that TerrainCollider rebuilds its shape for height changes and
    // not for painting or planting.
    ++heightsVersion_;
    ++version_;
}

void TerrainData::TouchTrees() {
    ++treesVersion_;
    ++version_;
}

}  // namespace eng
