// TerrainEditRuntime: shapes the level's terrain while the game runs. With the mouse and the brush
// pictures it raises and lowers the ground, paints ground textures, places and removes plants and
// grass; the space bar shows its controls. Heights and ground weights read at start are written
// back at quit, so an editing session leaves the terrain as it was unless K saved it first.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"
#include "engine/terrain/TerrainGrid.h"

namespace eng {
class TerrainData;
class Texture2D;
}  // namespace eng

namespace game {

class TerrainEditRuntime : public eng::Component {
  public:
    using TextureRef = std::shared_ptr<eng::Texture2D>;

    std::shared_ptr<eng::TerrainData> pTerrainData;
    eng::HeightGrid pSavedHeight;
    int pXHeightmapRes = 0;
    int pYHeightmapRes = 0;
    eng::Vector3 pHitPoint;
    bool pShowBrushes = true;
    eng::SplatGrid pSavedTexture;
    std::vector<TextureRef> pTreeTextures;  // by plant kind; null: the button shows the kind's number
    std::vector<TextureRef> pBrushes;       // set in the level; strength comes from their alpha
    std::string pMode = "height";
    TextureRef pBrush;
    TextureRef pBrushChosen;
    std::vector<eng::Color32> pBrushInfo;
    float pBrushSize = 0.2f;
    float pOldBrushSize = 0.2f;
    float pBrushStrength = 0.3f;
    static bool gPainting;
    int pSelected = 0;
    float pBrushRot = 0;
    // Where K writes the edited terrain (the level's built terrain file); empty: K does nothing.
    std::filesystem::path pSavePath;
    // The message of the last save, shown under the controls.
    std::string pSaveMessage;

    // Tools at a ray hit. Height and Paint centre the brush on the hit, measured from the terrain's
    // corner; Trees and Details work at the hit alike.
    void Height(const eng::Vector3& hit);
    void Paint(const eng::Vector3& hit);
    void Trees(const eng::Vector3& hit);
    void Details(float u, float v);
    void AutoFill();
    // Writes the terrain as it is now to pSavePath (atomically); false with the reason shown.
    bool SaveTerrain();
    // The brush's block start on a grid of `width` x `height` for terrain fractions (fx, fz).
    void BrushBlock(float fx, float fz, int width, int height, int& x0, int& y0) const;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    static void ResetStatics() { gPainting = false; }
    static TerrainEditRuntime* gThis;
    // Adds "terrainEditor" to the state snapshots (null without an editor): `painting`, `mode`,
    // `hit`, and `heightsEdited`, the height samples that differ from those at start.
    static void AddSnapshotKeys();

  private:
    void RebuildBrush();
    void PaintAt(float fx, float fz);
    void ToolButton(float x, const char* label, const char* tool, const char* hint);
    void SelectRow(const std::vector<TextureRef>& pictures, float step);
    int brushWidth() const;
    int brushHeight() const;
    std::string hint_;
};

}  // namespace game
