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

bool TerrainEditRuntime::gPainting = false;
TerrainEditRuntime* TerrainEditRuntime::gThis = nullptr;

namespace {

using eng::GUI;
using eng::Input;
using eng::KeyCode;
using eng::Rect;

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
    static bool added = false;
    if (added) return;
    added = true;
    eng::StateSnapshot::AddProvider([](nlohmann::json& snapshot) {
        const TerrainEditRuntime* e = gThis;
        if (!e || !e->pTerrainData) {
            snapshot["terrainEditor"] = nullptr;
            return;
        }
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
    if (gThis == this) gThis = nullptr;
}

void TerrainEditRuntime::Start() {
    gThis = this;
    if (auto* terrain = gameObject().GetComponent<eng::Terrain>()) pTerrainData = terrain->terrainData();
    if (!pTerrainData) {
        eng::Log::Warning("terrain editor: no terrain on " + gameObject().name());
        return;
    }
    pXHeightmapRes = pTerrainData->heightmapResolution() - 1;
    pYHeightmapRes = pTerrainData->heightmapResolution() - 1;
    pSavedHeight = pTerrainData->GetHeights(0, 0, pXHeightmapRes, pYHeightmapRes);
    const int a = pTerrainData->alphamapResolution();
    pSavedTexture = pTerrainData->GetAlphamaps(0, 0, a, a);
    pBrushChosen = pBrushes.empty() ? nullptr : pBrushes.front();
    RebuildBrush();
    pTreeTextures.resize(pTerrainData->treePrototypes().size());
}

void TerrainEditRuntime::RebuildBrush() {
    if (!pBrushChosen) return;
    const int w = static_cast<int>(pBrushSize * static_cast<float>(pBrushChosen->width()));
    const int h = static_cast<int>(pBrushSize * static_cast<float>(pBrushChosen->height()));
    pBrush = w <= 0 || h <= 0 ? Paint3D::ScaleTexture(*pBrushChosen, 1, 1)
                              : Paint3D::ScaleTexture(*pBrushChosen, w, h);
    pBrushInfo = pBrush->pixels32();
    pOldBrushSize = pBrushSize;
}

void TerrainEditRuntime::Update() {
    if (!pTerrainData) return;
    RebuildBrush();
    if (Input::GetMouseButton(1) && pBrushChosen) {
        pBrushRot += 5;
        pBrush = Paint3D::RotateTexture(*pBrushChosen, pBrushRot);
        pBrushInfo = pBrush->pixels32();
    }
    if (Input::GetMouseButton(0)) {
        eng::RaycastHit hit;
        const eng::Camera* camera = eng::Camera::main();
        if (camera && eng::Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit, 1000)) {
            pHitPoint = hit.point;
            if (pMode == "height") {
                Height(hit.point);
            } else if (pMode == "trees") {
                Trees(hit.point);
            } else if (pMode == "paint") {
                pShowBrushes = true;
                std::vector<TextureRef> pictures;
                for (const auto& splat : pTerrainData->splatPrototypes())
                    pictures.push_back(splat.texture);
                SelectRow(pictures, 80);
            } else if (pMode == "trees") {
                pShowBrushes = false;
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
            if (!pTerrainData || pSavedHeight.values.empty()) return;
            pTerrainData->SetHeights(0, 0, pSavedHeight);
            pTerrainData->SetAlphamaps(0, 0, pSavedTexture);
        }

    }  // namespace game
