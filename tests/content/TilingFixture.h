// A terrain filled with distinct values in every grid, shared by the two tiling tools' tests: any
// copy from the wrong block or a missed layer shows as a value out of place.
#pragma once

#include <memory>

#include "engine/core/World.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/terrain/TerrainDataFile.h"

namespace content::testing {

inline std::shared_ptr<eng::TerrainData> FilledTerrainData(int heights, int weights, int grass) {
    auto data = std::make_shared<eng::TerrainData>();
    data->SetHeightmapResolution(heights);
    data->SetSize(eng::Vector3(1280, 100, 1280));
    eng::HeightGrid h(heights, heights);
    for (std::size_t i = 0; i < h.values.size(); ++i)
        h.values[i] = static_cast<float>(i % 997) / 997.0f;
    data->SetHeights(0, 0, h);
    data->SetSplatPrototypes(std::vector<eng::SplatPrototype>(4));
    data->SetAlphamapResolution(weights);
    eng::SplatGrid s(weights, weights, 4);
    for (std::size_t i = 0; i < s.values.size(); ++i)
        s.values[i] = static_cast<float>(i % 251) / 251.0f;
    data->SetAlphamaps(0, 0, s);
    data->SetDetailPrototypes(std::vector<eng::DetailPrototype>(2));
    data->SetDetailResolution(grass, 8);
    for (int layer = 0; layer < 2; ++layer) {
        eng::DetailGrid g(grass, grass);
        for (std::size_t i = 0; i < g.values.size(); ++i)
            g.values[i] = static_cast<int>((i * 7 + layer * 3) % 200);
        data->SetDetailLayer(0, 0, layer, g);
    }
    data->SetTreePrototypes(std::vector<eng::TreePrototype>(3));
    return data;
}

inline eng::TreeInstance Plant(float x, float z, int kind = 0, float scale = 1) {
    eng::TreeInstance t;
    t.position = eng::Vector3(x, 0.3f, z);
    t.prototypeIndex = kind;
    t.widthScale = scale;
    t.heightScale = scale * 2;
    return t;
}

inline std::vector<std::uint8_t> Bytes(const eng::TerrainData& data) {
    return eng::TerrainDataFile::ToBinary(data);
}

// An object carrying a terrain with `data` and the tool T.
template <class T>
T* AddTool(const std::shared_ptr<eng::TerrainData>& data) {
    eng::GameObject* object = eng::World::Get().CreateObject("Terrain");
    object->AddComponent<eng::Terrain>()->SetTerrainData(data);
    return object->AddComponent<T>();
}

}  // namespace content::testing
