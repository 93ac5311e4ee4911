// TerrainRenderer: draws a Terrain through the Renderer (the Terrain adds one to its object when it
// wakes). The ground goes down in chunks of kChunkQuads² grid cells, culled by each camera's view and
// rebuilt when the heights change (coarser where the difference would not show), with up to four ground textures blended by their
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
    // A chunk is drawn at the coarsest of its levels whose height error, seen from the chunk's
    // nearest point, covers at most this many pixels (over the quality's level-of-detail bias). The
    // error is taken as if seen side-on, which the ground seldom is, and on the gardens' slopes it is
    // the 8-bit steps of the stored heights that a coarser level smooths over. A software
    // rasteriser's drawing thread pays for every triangle of the view.
    static constexpr float kMaxErrorPixels = 2.0f;
    // With RenderTuning::groundLevelsByError off, the level goes by distance alone: chunks this many
    // grid cells or more from the camera (times the bias) are drawn with every second sample, and
    // from the second distance with every fourth.
    static constexpr float kHalfDetailCells = 40;
    static constexpr float kQuarterDetailCells = 80;

    // What the last camera drawn saw.
    struct Stats {
        int chunks = 0;           // built
        int chunksDrawn = 0;      // inside the view
        int coarseChunks = 0;     // of those, drawn with fewer samples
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
