// TerrainRenderer: draws a Terrain through the Renderer (the Terrain adds one to its object when it
// wakes). The ground goes down in chunks of kChunkQuads² grid cells, culled by each camera's view and
// rebuilt when the heights change (coarser far away), with up to four ground textures blended by their
// weights. Plants are their kind's meshes (instanced) out to the billboard distance and flat camera-facing
// pictures beyond it; grass tufts are pictures within the detail distance. All of it happens only when the
// Renderer asks, so headless runs pay nothing.
#pragma once

#include <memory>

#include "engine/render/RenderSource.h"

namespace eng {

class TerrainChunkMesh;

class TerrainRenderer : public RenderSource {
  public:
    static constexpr int kChunkQuads = 64;
    // Chunks this many grid cells or more from the camera (times the quality's level-of-detail bias)
    // are drawn with every second sample, and from the second distance with every fourth. The
    // gardens' gentle slopes look the same at these distances as at twice them, and a software
    // rasteriser's drawing thread pays for every triangle of the view and of each shadow cascade.
    static constexpr float kHalfDetailCells = 40;
    static constexpr float kQuarterDetailCells = 80;

    // What the last camera drawn saw.
    struct Stats {
        int chunks = 0;           // built
        int chunksDrawn = 0;      // inside the view
        int coarseChunks = 0;     // of those, drawn with fewer samples (far away)
        int meshPlants = 0;       // drawn as their meshes
        int billboardPlants = 0;  // drawn as pictures
        int grassTufts = 0;
    };

    TerrainRenderer();
    ~TerrainRenderer() override;

    const Stats& stats() const { return stats_; }
    int chunkCount() const;
    const TerrainChunkMesh& chunk(int index) const;

    void CollectDraws(const Camera& camera, RenderSink& sink) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
    Stats stats_;
};

}  // namespace eng
