// "Jardin de Nuit": a formal night garden under moonlight and violet fog. Candles line the gravel
// walks as warm pools of light; the flowers glow by themselves.
#include <iterator>

#include "content/gardens/GardenBuilder.h"
#include "content/gardens/Gardens.h"
#include "content/models/CandleModel.h"
#include "content/tools/LevelRecipe.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace content {
namespace {

// The creatures start on the four lawns between the walks, more than 100 units from every candle:
// a flame pulls a flying butterfly from that far, and one that came into the garden within its
// reach would be drawn into it before its player had steered.
void StartOnTheLawns(eng::World& world, const GardenBase& base) {
    eng::GameObject* spawns = world.Find("Spawns");
    if (!spawns) return;
    static constexpr float kLawns[][2] = {{170, 170}, {-150, -150}, {170, -150}, {-150, 170},
                                          {250, 250}, {-230, -230}, {250, -230}, {-230, 250}};
    const auto lawn = [&](std::size_t i) {
        const float x = kLawns[i % std::size(kLawns)][0], z = kLawns[i % std::size(kLawns)][1];
        return eng::Vector3(x, GroundHeight(base, x, z) + 20, z);
    };
    // The parent first (it sits on the first point), so that moving it moves no point already placed.
    spawns->transform().SetPosition(lawn(0));
    std::size_t i = 0;
    for (eng::Transform* spawn : spawns->transform().children())
        spawn->SetPosition(lawn(i++));
}

}  // namespace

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
    StartOnTheLawns(world, base);
    FinishGarden(world, base, Garden::JardinDeNuit);
}

}  // namespace content
