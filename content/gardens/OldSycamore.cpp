// "Old Sycamore": a daylight lawn round a great tree (a plant of the terrain, kind 0), daisies,
// cosmos and alliums, bushes and grass.
#include "content/gardens/GardenBuilder.h"
#include "content/gardens/Gardens.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace content {

void BuildOldSycamore(eng::World& world) {
    const GardenBase base = BuildGardenBase(world, Garden::OldSycamore);
    FinishGarden(world, base, Garden::OldSycamore);
}

}  // namespace content
