// The three garden scenes ("Old Sycamore", "Golden Pond", "Jardin de Nuit") and the "model viewer"
// scene, with everything they load: pictures, models, sounds and the skin.
#pragma once

namespace eng {
class World;
}

namespace content {

inline constexpr const char* kModelViewerScene = "model viewer";

// Registers the scenes and every resource they use (textures, models, sounds, "BSkin").
void RegisterGardens();

void BuildOldSycamore(eng::World& world);
void BuildGoldenPond(eng::World& world);
void BuildJardinDeNuit(eng::World& world);
// The butterfly in each of the five wing shapes, the other creatures and the items, in a row.
void BuildModelViewer(eng::World& world);

}  // namespace content
