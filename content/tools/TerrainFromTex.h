// TerrainFromTex: a level-building tool that fills a terrain's data from pictures: heights from a
// height picture, ground-texture weights from a weight picture, grass from coverage pictures, and
// the plant and grass kinds. It works only when the level maker asks (BuildTerrain), never in play.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class Mesh;
class Prefab;
class Terrain;
class TerrainData;
class Texture2D;
}  // namespace eng

namespace content {

class TerrainFromTex : public eng::Component {
  public:
    using Picture = std::shared_ptr<eng::Texture2D>;

    bool BuildTerrain = false;
    Picture pHeightMap;                   // red = height
    Picture pSplatMap;                    // red, green, blue = weights of ground textures 0, 1, 2
    std::vector<Picture> pSplatTextures;  // the ground textures; four
    float pUnit = 640;                    // width and depth in world units
    float pHeight = 100;                  // world height of a red value of 1
    eng::Terrain* pTerrain = nullptr;
    std::shared_ptr<eng::TerrainData> pTerrainData;
    std::vector<std::shared_ptr<eng::Prefab>> pTreeFabs;     // plant kinds, in kind-number order
    std::vector<Picture> pDetailTextures;                    // one picture per grass kind
    std::vector<std::shared_ptr<eng::Mesh>> pDetailObjects;  // optional mesh per grass kind
    std::vector<Picture> pDetailAlphas;                      // alpha = where each grass kind grows

    // The level maker's pass while the object is selected: builds once when BuildTerrain is set.
    void EditorUpdate();

    void BuildTheTerrain();
    void BuildHeights();
    void AddSplatPrototypes();
    // False when there are fewer than four ground textures: nothing is written and the build stops.
    bool BuildSplat();
    void AddTreePrototypes();
    void AddDetailPrototypes();
    void BuildDetailAlphas();

    // Coverage above one half grows grass; exactly one half does not.
    static bool GrowsGrass(float alpha) { return alpha > 0.5f; }

  private:
    bool TakeTerrain();
};

}  // namespace content
