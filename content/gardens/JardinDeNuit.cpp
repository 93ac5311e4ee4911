// "Jardin de Nuit": a formal night garden under moonlight and violet fog. Candles line the gravel
// walks as warm pools of light; the flowers glow by themselves.
#include "content/gardens/GardenBuilder.h"
#include "content/gardens/Gardens.h"
#include "content/models/CandleModel.h"
#include "content/tools/LevelRecipe.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace content {

void BuildJardinDeNuit(eng::World& world) {
    const GardenBase base = BuildGardenBase(world, Garden::JardinDeNuit);
    eng::GameObject* candles = world.CreateObject("Candles");
    // Beside the two walks that cross at (10, 10), every 90 units, on both sides.
    int n = 0;
    for (float along = -260; along <= 260; along += 90)
        for (float side : {-22.0f, 22.0f}) {
            for (bool alongZ : {true, false}) {
                const float x = alongZ ? 10 + side : along, z = alongZ ? along : 10 + side;
                if (std::abs(x - 10) < 30 && std::abs(z - 10) < 30) continue;  // keep the crossing open
                eng::GameObject* candle = BuildCandle(world);
                candle->SetName("Candle" + std::to_string(n++));
                candle->transform().SetParent(&candles->transform(), false);
                candle->transform().SetPosition(eng::Vector3(x, GroundHeight(base, x, z) - 0.5f, z));
            }
        }
    FinishGarden(world, base, Garden::JardinDeNuit);
}

}  // namespace content
