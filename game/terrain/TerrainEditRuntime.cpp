// Brush strokes change blocks of the height and weight grids in place; plants and grass change the
// terrain data's lists. Only heights and weights are taken back at quit, as the level tools expect.
#include "game/terrain/TerrainEditRuntime.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/app/StateSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainCollider.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainDataFile.h"
#include "engine/ui/GUI.h"
#include "game/paint/Paint3D.h"

namespace game {

// Turns mouse input into terrain edits: Update rebuilds the brush, casts a ray through the cursor
// and hands the hit to the tool named by pMode, while OnGUI sets that mode, the brush and the
// selected kind. Start has to run first, because it finds the terrain data and copies the heights
// and weights that OnApplicationQuit writes back and the snapshot compares with. The height and
// paint tools share the brush pixels; paint, plants and grass share pSelected. Without terrain
// data, Update, OnGUI and the quit step return at once.
bool TerrainEditRuntime::gPainting = false;
// The editor that started last; the snapshot provider reaches the current instance through it.
TerrainEditRuntime* TerrainEditRuntime::gThis = nullptr;

namespace {

using eng::GUI;
using eng::Input;
using eng::KeyCode;
using eng::Rect;

// Maps 0..255 to 0..1, so an alpha of 51 gives a fifth of the full stroke.
float Alpha(const eng::Color32& c) {
    return static_cast<float>(c.a) / 255.0f;
}

}  // namespace

int TerrainEditRuntime::brushWidth() const {
    return pBrush ? pBrush->width() : 0;
}

int TerrainEditRuntime::brushHeight() const {
    return pBrush ? pBrush->height() : 0;
}

void TerrainEditRuntime::AddSnapshotKeys() {
    // The provider is registered once per process. It captures nothing and looks up gThis at each
    // snapshot, so it keeps working when one editor is replaced by another.
    static bool added = false;
    if (added) return;
    added = true;
    eng::StateSnapshot::AddProvider([](nlohmann::json& snapshot) {
        const TerrainEditRuntime* e = gThis;
        if (!e || !e->pTerrainData) {
            snapshot["terrainEditor"] = nullptr;
            return;
        }
        // Reads the same block that Start saved, so index i means the same sample in both lists;
        // the second bound in the loop covers a saved grid of another size.
        const auto now = e->pTerrainData->GetHeights(0, 0, e->pXHeightmapRes, e->pYHeightmapRes).values;
        int edited = 0;
        for (std::size_t i = 0; i < now.size() && i < e->pSavedHeight.values.size(); ++i)
            edited += now[i] != e->pSavedHeight.values[i];
        snapshot["terrainEditor"] = {{"painting", gPainting},
                                     {"mode", e->pMode},
                                     {"hit", {e->pHitPoint.x, e->pHitPoint.y, e->pHitPoint.z}},
                                     {"heightsEdited", edited}};
    });
}

void TerrainEditRuntime::OnDestroy() {
    // If another editor's Start has already taken over gThis, destroying this one must not clear
    // it.
    if (gThis == this) gThis = nullptr;
}

void TerrainEditRuntime::Start() {
    gThis = this;
    if (auto* terrain = gameObject().GetComponent<eng::Terrain>()) pTerrainData = terrain->terrainData();
    if (!pTerrainData) {
        eng::Log::Warning("terrain editor: no terrain on " + gameObject().name());
        return;
    }
    // One less than the sample count: a resolution of 513 gives 512. Saving, restoring, counting
    // edits and placing the height brush all use these two values, so they have to change
    // together.
    pXHeightmapRes = pTerrainData->heightmapResolution() - 1;
    pYHeightmapRes = pTerrainData->heightmapResolution() - 1;
    // This copy is the baseline for the quit step and the edit count, so it must be taken before
    // the first stroke.
    pSavedHeight = pTerrainData->GetHeights(0, 0, pXHeightmapRes, pYHeightmapRes);
    const int a = pTerrainData->alphamapResolution();
    pSavedTexture = pTerrainData->GetAlphamaps(0, 0, a, a);
    // With no brushes in the level this stays null, RebuildBrush makes no brush, and the height
    // and paint tools do nothing.
    pBrushChosen = pBrushes.empty() ? nullptr : pBrushes.front();
    RebuildBrush();
    // Pictures set in the level keep their places; kinds beyond them get null entries, which
    // SelectRow shows as numbers.
    pTreeTextures.resize(pTerrainData->treePrototypes().size());
}

void TerrainEditRuntime::RebuildBrush() {
    if (!pBrushChosen) return;
    // Truncates: size 0.2 on a picture 64 wide gives 12.8, so 12 pixels. If either side comes out
    // as 0, the whole brush becomes 1 x 1 and still marks one sample.
    const int w = static_cast<int>(pBrushSize * static_cast<float>(pBrushChosen->width()));
    const int h = static_cast<int>(pBrushSize * static_cast<float>(pBrushChosen->height()));
    pBrush = w <= 0 || h <= 0 ? Paint3D::ScaleTexture(*pBrushChosen, 1, 1)
                              : Paint3D::ScaleTexture(*pBrushChosen, w, h);
    // Must be refreshed whenever pBrush changes, since the tools index these pixels with the
    // brush's current width.
    pBrushInfo = pBrush->pixels32();
    pOldBrushSize = pBrushSize;
}

void TerrainEditRuntime::Update() {
    if (!pTerrainData) return;
    // Done each frame, so a brush or size picked in OnGUI takes effect here without any
    // notification. It also drops last frame's rotated brush.
    RebuildBrush();
    if (Input::GetMouseButton(1) && pBrushChosen) {
        pBrushRot += 5;
        // Turns the chosen picture by the accumulated angle instead of turning the previous result
        // again, so resampling losses do not build up.
        pBrush = Paint3D::RotateTexture(*pBrushChosen, pBrushRot);
        pBrushInfo = pBrush->pixels32();
    }
    if (Input::GetMouseButton(0)) {
        eng::RaycastHit hit;
        const eng::Camera* camera = eng::Camera::main();
        // Without a main camera, or with nothing hit within 1000 units, no tool runs and pHitPoint
        // keeps the previous hit.
        if (camera && eng::Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit, 1000)) {
            pHitPoint = hit.point;
            // The mode "autofill" matches none of these branches, so clicks edit nothing until
            // another tool is picked.
            if (pMode == "height") {
                Height(hit.point);
            } else if (pMode == "trees") {
                Trees(hit.point);
            } else if (pMode == "paint") {
                Paint(hit.point);
            } else if (pMode == "details") {
                // Texture coordinates are used as a place on the detail grid, which only makes
                // sense when the ray met the active terrain itself and not an object standing on
                // it.
                const eng::Terrain* active = eng::Terrain::activeTerrain();
                if (active && hit.collider && hit.gameObject() == &active->gameObject())
                    Details(hit.textureCoord.x, hit.textureCoord.y);
            }
        }
    }
    if (Input::GetKeyDown(KeyCode::Space)) {
        gPainting = !gPainting;
        if (!gPainting)
            pTerrainData->SetHeights(0, 0, pTerrainData->GetHeights(0, 0, pXHeightmapRes, pYHeightmapRes));
    }
    if (gPainting && Input::GetKeyDown(KeyCode::K)) SaveTerrain();
}

// Finds the block start by centring the brush on the cell under (fx, fz) and pushing the centre
// inwards near the edges. On a 512 grid with a 12 wide brush, 0.5 gives centre 256 and start 250;
// 0 gives centre 6 and start 0; 1 gives centre 506 and start 500.
void TerrainEditRuntime::BrushBlock(float fx, float fz, int width, int height, int& x0, int& y0) const {
    const int bw = brushWidth();
    const int bh = brushHeight();
    // The inner max keeps the upper bound from falling below the lower one when the brush is wider
    // than the grid, which std::clamp does not allow; the block then starts at 0.
    const int cx = std::clamp(static_cast<int>(std::clamp(fx, 0.0f, 1.0f) * static_cast<float>(width)),
                              bw / 2, std::max(bw / 2, width - bw / 2));
    const int cy = std::clamp(static_cast<int>(std::clamp(fz, 0.0f, 1.0f) * static_cast<float>(height)),
                              bh / 2, std::max(bh / 2, height - bh / 2));
    x0 = cx - bw / 2;
    y0 = cy - bh / 2;
}

void TerrainEditRuntime::Height(const eng::Vector3& hit) {
    if (!pBrush) return;
    const eng::Vector3 corner = transform().position();
    const eng::Vector3 size = pTerrainData->size();
    int x0 = 0, y0 = 0;
    // Subtracting the corner and dividing by the size turns the world hit into fractions across
    // the terrain, which BrushBlock expects.
    BrushBlock((hit.x - corner.x) / size.x, (hit.z - corner.z) / size.z, pXHeightmapRes, pYHeightmapRes, x0,
               y0);
    const int bw = brushWidth();
    // Read, change, write back: only the samples under the brush are touched. Rows run along z and
    // columns along x.
    eng::HeightGrid block = pTerrainData->GetHeights(x0, y0, bw, brushHeight());
    // At full alpha and strength 0.3 a call adds 0.003 to a sample, or subtracts it with shift
    // held; transparent brush pixels leave the ground alone.
    const float sign = Input::GetKey(KeyCode::LeftShift) ? -1.0f : 1.0f;
    for (int i = 0; i < block.rows; ++i)
        for (int j = 0; j < block.columns; ++j)
            block.values[static_cast<std::size_t>(i * block.columns + j)] +=
                sign * Alpha(pBrushInfo[static_cast<std::size_t>(j + i * bw)]) * 0.01f * pBrushStrength;
    pTerrainData->SetHeights(x0, y0, block);
}

void TerrainEditRuntime::Paint(const eng::Vector3& hit) {
    const eng::Vector3 corner = transform().position();
    const eng::Vector3 size = pTerrainData->size();
    PaintAt((hit.x - corner.x) / size.x, (hit.z - corner.z) / size.z);
}

// Takes fractions instead of a world point so that AutoFill can pass plant positions straight in.
void TerrainEditRuntime::PaintAt(float fx, float fz) {
    if (!pBrush || pTerrainData->alphamapLayers() == 0) return;
    const int a = pTerrainData->alphamapResolution();
    int x0 = 0, y0 = 0;
    BrushBlock(fx, fz, a, a, x0, y0);
    const int bw = brushWidth();
    eng::SplatGrid block = pTerrainData->GetAlphamaps(x0, y0, bw, brushHeight());
    for (int i = 0; i < block.rows; ++i)
        for (int j = 0; j < block.columns; ++j) {
            // The selected layer gains this amount and each other layer loses it. With two layers
            // at 0.2 and 0.8, full alpha and strength 0.3, painting the first gives 0.5 and 0.5.
            // Layers of one cell lie side by side, hence the k at the end of the index.
            const float change = Alpha(pBrushInfo[static_cast<std::size_t>(j + i * bw)]) * pBrushStrength;
            for (int k = 0; k < block.layers; ++k)
                block.values[static_cast<std::size_t>((i * block.columns + j) * block.layers + k)] +=
                    k == pSelected ? change : -change;
        }
    pTerrainData->SetAlphamaps(x0, y0, block);
}

void TerrainEditRuntime::Trees(const eng::Vector3& hit) {
    const eng::Vector3 corner = transform().position();
    const eng::Vector3 size = pTerrainData->size();
    // Removal rebuilds the list from the plants farther than 3 units from the hit (9 is the
    // squared distance, height included). It ignores the selected kind.
    if (Input::GetKey(KeyCode::LeftShift)) {
        std::vector<eng::TreeInstance> kept;
        for (const eng::TreeInstance& t : pTerrainData->treeInstances())
            if ((pTerrainData->TreeWorldPosition(t, corner) - hit).sqrMagnitude() > 9) kept.push_back(t);
        pTerrainData->SetTreeInstances(std::move(kept));
        return;
    }
    // pSelected may come from the paint or grass row, so it can lie outside the plant kinds.
    if (pSelected < 0 || pSelected >= static_cast<int>(pTerrainData->treePrototypes().size())) return;
    eng::TreeInstance plant;
    // Heights are fractions of the terrain's height like x and z, so the plant stands on the hit.
    plant.position = eng::Vector3((hit.x - corner.x) / size.x, size.y > 0 ? (hit.y - corner.y) / size.y : 0,
                                  (hit.z - corner.z) / size.z);
    // One factor serves width and height, so plants vary by up to a tenth in size but keep their
    // proportions.
    const float scale = eng::Random::Range(0.9f, 1.1f);
    plant.widthScale = plant.heightScale = scale;
    plant.prototypeIndex = pSelected;
    pTerrainData->AddTreeInstance(plant);
}

void TerrainEditRuntime::Details(float u, float v) {
    const int res = pTerrainData->detailResolution();
    // With 1024 cells, u = 0.5 gives cell 512, and u = 1 gives 1024, which is pulled back to the
    // last cell, 1023. The max keeps the clamp bounds in order for a resolution of 0.
    const int x = std::clamp(static_cast<int>(static_cast<float>(res) * u), 0, std::max(0, res - 1));
    const int y = std::clamp(static_cast<int>(static_cast<float>(res) * v), 0, std::max(0, res - 1));
    const int kinds = static_cast<int>(pTerrainData->detailPrototypes().size());
    // Shift clears every kind in the cell; without it only the selected kind is set, and a
    // selection left over from a longer row is ignored.
    if (Input::GetKey(KeyCode::LeftShift)) {
        for (int k = 0; k < kinds; ++k)
            pTerrainData->SetDetailLayer(x, y, k, eng::DetailGrid(1, 1, 1, 0));
    } else if (pSelected >= 0 && pSelected < kinds) {
        pTerrainData->SetDetailLayer(x, y, pSelected, eng::DetailGrid(1, 1, 1, 1));
    }
}

// Paints the selected ground layer under each plant with the current brush. Plant positions are
// already fractions, and PaintAt changes only weights, so the plant list stays intact during the
// loop. Overlapping brush blocks add up, as does pressing the button again.
void TerrainEditRuntime::AutoFill() {
    for (const eng::TreeInstance& t : pTerrainData->treeInstances())
        PaintAt(t.position.x, t.position.z);
}

// Each way out sets pSaveMessage, which OnGUI shows, so the player sees the outcome of K either
// way.
bool TerrainEditRuntime::SaveTerrain() {
    if (!pTerrainData || pSavePath.empty()) {
        pSaveMessage = "Nowhere to save this terrain";
        return false;
    }
    std::string error;
    if (!eng::TerrainDataFile::Save(*pTerrainData, pSavePath, eng::TerrainDataFile::Format::Binary, &error)) {
        pSaveMessage = "Not saved: " + error;
        eng::Log::Error("terrain editor: " + pSaveMessage);
        return false;
    }
    pSaveMessage = "Saved " + pSavePath.string();
    eng::Log::Info("terrain editor: " + pSaveMessage);
    return true;
}

void TerrainEditRuntime::ToolButton(float x, const char* label, const char* tool, const char* hint) {
    if (!GUI::Button(Rect{x, 10, 90, 30}, label)) return;
    // The name has to match the strings compared in Update and OnGUI exactly; an unknown one
    // selects no tool.
    pMode = tool;
    hint_ = hint;
}

// One 80 x 80 button per kind at y = 70, `step` apart, showing its picture (or its number without
// one); a press selects that kind.
void TerrainEditRuntime::SelectRow(const std::vector<TextureRef>& pictures, float step) {
    // The index becomes pSelected, so pictures must be in the order of the terrain's kinds, with
    // null entries kept in place.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Rect r{10.0f + step * static_cast<float>(i), 70, 80, 80};
        if (pictures[i] ? GUI::Button(r, pictures[i]) : GUI::Button(r, std::to_string(i)))
            pSelected = static_cast<int>(i);
    }
}

void TerrainEditRuntime::OnGUI() {
    if (!pTerrainData) return;
    if (!gPainting) {
        GUI::Label(Rect{10, 40, 200, 30}, "SPACE BAR to toggle draw mode");
        return;
    }
    hint_.clear();
    ToolButton(10, "Height", "height", "Use brushes +SHIFT to lower height");
    ToolButton(110, "Paint", "paint", "Use brushes");
    ToolButton(210, "Trees", "trees", "Click to place + SHIFT to remove");
    ToolButton(310, "Details", "details", "Click to place + SHIFT to remove");
    if (GUI::Button(Rect{410, 10, 90, 30}, "AutoFill")) {
        pMode = "autofill";
        AutoFill();
    }
    GUI::Label(Rect{10, 40, 300, 30}, "Mode: " + pMode + " >" + hint_);
    if (!pSaveMessage.empty()) GUI::Label(Rect{520, 10, 600, 30}, pSaveMessage);

    // The mode branches below set this flag after the box is drawn, so a mode change shows or
    // hides the brush settings on the next pass.
    if (pShowBrushes) {
        GUI::Box(Rect{10, 160, 270, 300}, "Brush Settings");
        for (std::size_t i = 0; i < pBrushes.size(); ++i)
            if (GUI::Button(Rect{15.0f + 50.0f * static_cast<float>(i), 180, 50, 50}, pBrushes[i]))
                pBrushChosen = pBrushes[i];
        pBrushSize = GUI::HorizontalSlider(Rect{25, 390, 100, 30}, pBrushSize, 0.1f, 2.0f);
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", pBrushSize);
        GUI::Label(Rect{130, 390, 150, 30}, std::string("Brush Size: ") + text);
        pBrushStrength = GUI::HorizontalSlider(Rect{25, 440, 100, 30}, pBrushStrength, 0.1f, 1.0f);
        std::snprintf(text, sizeof text, "%.2f", pBrushStrength);
        GUI::Label(Rect{130, 440, 150, 30}, std::string("Brush Strength: ") + text);
        if (pBrush) {
            // GUI::color is shared by later drawing, so the old tint is put back once the preview
            // has been faded to the brush strength.
            const eng::Color tint = GUI::color;
            GUI::color = eng::Color(1, 1, 1, pBrushStrength);
            const float w = static_cast<float>(pBrush->width());
            const float h = static_cast<float>(pBrush->height());
            // Centres the preview on (120, 300): a brush 12 wide starts at x = 114.
            GUI::DrawTexture(Rect{120 - w / 2, 300 - h / 2, w, h}, pBrush);
            GUI::color = tint;
        }
    }
    if (pMode == "height") {
        pShowBrushes = true;
    } else if (pMode == "paint") {
        pShowBrushes = true;
        std::vector<TextureRef> pictures;
        for (const auto& splat : pTerrainData->splatPrototypes())
            pictures.push_back(splat.texture);
        SelectRow(pictures, 80);
    } else if (pMode == "trees") {
        pShowBrushes = false;
        // Sized again on each pass, so the row still has one button per kind if the plant kinds
        // changed after Start.
        pTreeTextures.resize(pTerrainData->treePrototypes().size());
        SelectRow(pTreeTextures, 90);
    } else if (pMode == "details") {
        pShowBrushes = false;
        std::vector<TextureRef> pictures;
        for (const auto& grass : pTerrainData->detailPrototypes())
            pictures.push_back(grass.texture);
        SelectRow(pictures, 80);
    } else {
        pShowBrushes = false;
    }
}

void TerrainEditRuntime::OnApplicationQuit() {
    // An empty saved grid means Start never took the baseline, so there is nothing to put back.
    if (!pTerrainData || pSavedHeight.values.empty()) return;
    pTerrainData->SetHeights(0, 0, pSavedHeight);
    pTerrainData->SetAlphamaps(0, 0, pSavedTexture);
}

}  // namespace game
