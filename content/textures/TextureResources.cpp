// Texture registration. Factories run on first load, so a headless run pays only for what it uses.
#include "content/textures/TextureResources.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/textures/Brushes.h"
#include "content/textures/GardenTextures.h"
#include "content/textures/Icons.h"
#include "content/textures/RoomPictures.h"
#include "content/textures/WingTextures.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

namespace content {
namespace {

using TexturePtr = std::shared_ptr<eng::Texture2D>;

// Ties each texture path to a function that makes the picture, through eng::Resources, and keeps a
// list of the paths. Registering only stores closures; the drawing happens when one is called. All
// registrations go through Register, so the list and the resource table are filled together. The
// list is a function-local static, built on first use, so it does not depend on the start-up order
// of other globals.
std::vector<std::string>& Paths() {
    static std::vector<std::string> paths;
    return paths;
}

void Register(const std::string& path, std::function<TexturePtr()> make) {
    eng::Resources::Register<eng::Texture2D>(path, std::move(make));
    // Registering a path again hands over the new factory but keeps the path's first place in the
    // list.
    if (std::find(Paths().begin(), Paths().end(), path) == Paths().end()) Paths().push_back(path);
}

void RegisterSet(const std::string& folder, int count, std::function<std::vector<TexturePtr>()> make) {
    // Each closure makes the whole set and keeps one picture of it, so `count` must not exceed
    // what `make` returns: the index is not checked.
    for (int i = 0; i < count; ++i)
        Register(folder + std::to_string(i), [make, i] { return make()[static_cast<std::size_t>(i)]; });
}

}  // namespace

const std::vector<std::string>& TexturePaths() {
    // A reference to the live list, empty until RegisterTextures has run.
    return Paths();
}

void RegisterTextures() {
    Register("Textures/Wing/Default", MakeDefaultWingTexture);
    Register("Textures/Wing/Blank", MakeBlankWingTexture);
    Register("Textures/Wing/ColourPicker", MakeColourPicker);
    RegisterSet("Textures/Brushes/", 6, MakeBrushes);
    RegisterSet("Textures/Tools/", 6, MakeToolIcons);
    RegisterSet("Textures/Actions/", 3, MakeActionIcons);
    RegisterSet("Textures/Sliders/", 3, MakeSliderIcons);
    // The name is captured by value because the closure outlives this loop.
    for (const std::string& name : IconNames())
        Register("Textures/Icons/" + name, [name] { return MakeIcon(name); });
    Register("Textures/Bar", MakeBar);
    Register("Textures/BarBackground", MakeBarBackground);
    Register("Textures/DeathOverlay", MakeDeathOverlay);
    Register("Textures/BlackBlank", MakeBlackBlank);
    Register("Textures/PhotoStamp", MakePhotoStamp);
    Register("Textures/White", MakeWhiteTexture);
    Register("Textures/TitleCover", MakeTitleCover);
    Register("Textures/SycamoreLeaves", MakeSycamoreLeafTexture);
    // Garden, layer and kind are copied into the closures for later calls; the set made inside is
    // temporary, and the returned shared pointer keeps the chosen picture alive.
    for (Garden garden : kGardens) {
        Register("Textures/Rooms/" + std::string(GardenFolder(garden)),
                 [garden] { return MakeRoomPicture(garden); });
        for (int layer = 0; layer < kGroundLayers; ++layer)
            Register(GroundTexturePath(garden, layer),
                     [garden, layer] { return MakeGroundTextures(garden)[layer]; });
        for (int kind = 0; kind < 2; ++kind)
            Register(GrassTexturePath(garden, kind),
                     [garden, kind] { return MakeGrassTextures(garden)[kind]; });
    }
}

}  // namespace content
