// `lumiwing --scene GARDEN --edit`: the runtime terrain editor on the scene's terrain, with the
// painting brushes, saving with K into the garden's built terrain file of this source tree.
#pragma once

#include <string>

namespace content {

// A persistent helper puts the editor on the object "Terrain" once the scene has been built.
void AttachTerrainEditorAfterSceneLoad(const std::string& scene);

}  // namespace content
