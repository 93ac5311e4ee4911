// "titles" with the legacy menu: a camera and one object carrying FrontMenuScript, with the art's
// icons and room pictures where the art has them (a missing one is simply not drawn).
#include <string>

#include "content/plain/GameScenes.h"
#include "content/plain/PlainPrefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "game/title/FrontMenuScript.h"

namespace content {
namespace {

std::shared_ptr<eng::Texture2D> Picture(const std::string& path) {
    return eng::Resources::Has(path) ? eng::Resources::Load<eng::Texture2D>(path) : nullptr;
}

// The picture turned upside down (the room list's down button from its up arrow).
std::shared_ptr<eng::Texture2D> UpsideDown(const std::shared_ptr<eng::Texture2D>& picture) {
    if (!picture) return nullptr;
    const int w = picture->width(), h = picture->height();
    auto turned = std::make_shared<eng::Texture2D>(w, h, false);
    turned->name = picture->name + " (down)";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            turned->pixels32()[static_cast<std::size_t>(y) * w + x] =
                picture->pixels32()[static_cast<std::size_t>(h - 1 - y) * w + x];
    turned->Apply(false);
    return turned;
}

}  // namespace

void BuildLegacyTitles(eng::World& world) {
    eng::GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<eng::Camera>()->backgroundColor = eng::Color(0.55f, 0.72f, 0.35f, 1);

    eng::GameObject* menuObject = world.CreateObject("FrontMenu");
    menuObject->SetActive(false);  // wakes with its pictures set
    auto* menu = menuObject->AddComponent<game::FrontMenuScript>();
    menu->pCoverTex = Picture("Textures/TitleCover");
    menu->pRainbowTex = Picture("Textures/White");
    menu->pPlayTex = Picture("Textures/Icons/arrow");
    menu->pBackTex = Picture("Textures/Actions/2");
    menu->pSettingsTex = Picture("Textures/Tools/0");
    menu->pInstructionsTex = Picture("Textures/Icons/compass");
    menu->pQualityTex = Picture("Textures/Icons/photo");
    menu->pResolutionTex = Picture("Textures/Tools/5");
    menu->pTouchTex = Picture("Textures/Icons/touchpad");
    menu->pDiscordTex = Picture("Textures/Icons/chat");
    menu->pUpTex = Picture("Textures/Icons/upvote");
    menu->pDownTex = UpsideDown(menu->pUpTex);
    menu->pLockedTex = Picture("Textures/Icons/cross");
    const auto rooms = RoomPictures();
    for (std::size_t i = 0; i < rooms.size(); ++i)
        menu->pLevelPics[i] = rooms[i];
    menu->pLevelPics[3] = rooms[0];
    menuObject->SetActive(true);
}

}  // namespace content
