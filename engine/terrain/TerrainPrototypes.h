// The kinds a terrain is painted with: ground textures (splat layers), grass kinds (details) and plant
// kinds (trees), and one placed plant (a tree instance). Plain records kept by TerrainData.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class Mesh;
class Prefab;
class Texture2D;

// One ground texture; `tileSize` is the world size one repeat of the texture covers.
struct SplatPrototype {
    std::string texturePath;             // resource path, kept in saved terrain files
    std::shared_ptr<Texture2D> texture;  // wins over texturePath when set
    Vector2 tileSize{15, 15};
    Vector2 tileOffset{0, 0};
};

enum class DetailRenderMode { GrassBillboard, VertexLit, Grass };

// One grass kind: a picture drawn as camera-facing billboards, or a mesh.
struct DetailPrototype {
    std::string texturePath;
    std::shared_ptr<Texture2D> texture;
    bool usePrototypeMesh = false;
    std::string meshPath;
    std::shared_ptr<Mesh> mesh;
    DetailRenderMode renderMode = DetailRenderMode::GrassBillboard;
    float minWidth = 1, maxWidth = 2;
    float minHeight = 1, maxHeight = 2;
    Color healthyColor{0.263f, 0.976f, 0.165f, 1};
    Color dryColor{0.804f, 0.737f, 0.102f, 1};
    float bendFactor = 0.1f;
};

// One plant kind: the object template its plants are drawn (and built) from.
struct TreePrototype {
    std::string prefabPath;
    std::shared_ptr<Prefab> prefab;  // wins over prefabPath when set
    float bendFactor = 0;
};

// One placed plant. Position x and z are fractions 0..1 of the terrain's size; y is kept as given.
struct TreeInstance {
    Vector3 position;
    float widthScale = 1;
    float heightScale = 1;
    float rotation = 0;  // radians about the world up axis
    Color32 color{255, 255, 255, 255};
    Color32 lightmapColor{255, 255, 255, 255};
    int prototypeIndex = 0;
};

}  // namespace eng
