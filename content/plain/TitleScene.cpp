// "titles": the title flow on the retained interface. Every direct child of the canvas is a menu
// panel named after its menu; the first screen's buttons are named after the menus they open.
#include <string>

#include "content/plain/GameScenes.h"
#include "content/plain/PlainPrefabs.h"
#include "content/plain/TitleBackdrop.h"
#include "content/players/PlayerContent.h"
#include "content/skin/BSkin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InterfaceScale.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/title/FrontCanvas.h"
#include "game/title/TitleMenuChoice.h"
#include "game/title/TitleSettings.h"

namespace content {
namespace {

using eng::Color;
using eng::GameObject;
using eng::Rect;
using eng::Vector2;

// Builds the title scene as a tree of objects: camera, backdrop, sun, then one canvas holding five
// menu panels and the FrontCanvas component that drives them. BuildTitles goes first to the legacy
// menu if that is chosen; otherwise it runs a builder for each panel while the canvas is asleep.
// The builders share small helpers that create an element with an empty rectangle and then place
// it by its distance from the panel's top. They also hand fields, texts and templates to
// FrontCanvas, and connect most buttons to it through click listeners. The canvas may wake only
// after all of that is done.
const Color kSky{0.74f, 0.88f, 0.98f, 1};

// The skin's rounded pictures: cards behind each screen's content, the room list's inner panel and
// the buttons, all nine-sliced with the skin's 12-pixel border.
struct Pictures {
    std::shared_ptr<eng::Texture2D> card = MakePanelTexture("TitleCard", 1.0f, false);
    std::shared_ptr<eng::Texture2D> inner = MakePanelTexture("TitleInnerCard", 0.55f, true);
    std::shared_ptr<eng::Texture2D> button = MakePanelTexture("TitleButton", 0.8f, false);
};

// The textures are made on the first call and kept for the rest of the program, so all cards and
// buttons share one set, also when the titles are built again.
const Pictures& Skin() {
    static const Pictures pictures;
    return pictures;
}

// Sets the tint to opaque white so the texture's own colours show. This overwrites any earlier
// colour, so a caller that wants another tint must set it afterwards, as Card does.
void Slice(eng::Image& image, std::shared_ptr<eng::Texture2D> texture) {
    image.texture = std::move(texture);
    image.type = eng::Image::Type::Sliced;
    // Has to match the border drawn into the skin's textures; with another value the rounded
    // corners would be stretched along with the middle.
    image.border = {12, 12, 12, 12};
    image.color = Color(1, 1, 1, 1);
}

// Centred horizontally in the parent, `top` pixels from the parent's top.
void CentreTop(GameObject* go, float top, float width, float height) {
    auto* rect = go->GetComponent<eng::RectTransform>();
    // Both anchors are the same point, so sizeDelta is the element's full size and not an addition
    // to the parent's. With top 96 and height 430, for example, the splash card covers 96 to 526
    // below the panel's top.
    rect->anchorMin = {0.5f, 0};
    rect->anchorMax = {0.5f, 0};
    rect->pivot = {0.5f, 0};
    rect->anchoredPosition = {0, top};
    rect->sizeDelta = {width, height};
}

// A menu screen: the reference size, centred on the screen, see-through so the garden shows round
// its card.
GameObject* Panel(eng::World& world, GameObject* canvas, const char* name) {
    GameObject* panel = eng::ui::CreateElement(world, canvas, name, Rect(0, 0, 0, 0));
    auto* rect = panel->GetComponent<eng::RectTransform>();
    // Anchors and pivot in the middle keep the panel centred when the screen's shape differs from
    // the reference. The distances given to CentreTop therefore count from the panel's top edge,
    // which need not be the screen's.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = eng::InterfaceScale::kReference;
    return panel;
}

// The rounded card with its shadow behind a screen's content.
GameObject* Card(eng::World& world, GameObject* panel, float top, float width, float height) {
    // The screen builders call Card straight after Panel, ahead of the content that has to lie
    // over it. Keep that order when adding a screen.
    GameObject* card = eng::ui::CreateElement(world, panel, "Card", Rect(0, 0, 0, 0));
    CentreTop(card, top, width, height);
    auto* image = card->AddComponent<eng::Image>();
    Slice(*image, Skin().card);
    image->color = Color(1, 1, 1, 0.94f);
    return card;
}

eng::Button* Skinned(eng::Button* button) {
    // A button without an Image of its own is left as it is. The button is returned either way, so
    // the call can wrap its creation.
    if (auto* image = button->gameObject().GetComponent<eng::Image>()) Slice(*image, Skin().button);
    return button;
}

GameObject* Heading(eng::World& world, GameObject* panel, const std::string& text, float top, int size) {
    GameObject* go = eng::ui::CreateText(world, panel, "Heading", Rect(0, 0, 0, 0), text, size);
    // The box grows with the font: size 56 gives a height of 89.6, so the splash title at 110 ends
    // just above the tagline at 210. The text is centred in this box, so its letters start
    // somewhat below `top`.
    CentreTop(go, top, 900, static_cast<float>(size) * 1.6f);
    auto* t = go->GetComponent<eng::Text>();
    t->alignment = eng::TextAnchor::MiddleCenter;
    t->bold = true;
    t->color = Color(0.22f, 0.38f, 0.16f, 1);
    return go;
}

eng::Button* ButtonAt(eng::World& world, GameObject* parent, const char* name, const char* label, float top,
                      float width = 260) {
    eng::Button* button = Skinned(eng::ui::CreateButton(world, parent, name, Rect(0, 0, 0, 0), label));
    CentreTop(&button->gameObject(), top, width, 48);
    button->label()->fontSize = 18;
    return button;
}

// The art's title cover as a banner above the title, where the art has one; the cream stays round
// it so the title and buttons read as before.
void AddCover(eng::World& world, GameObject* panel) {
    // The picture is optional: a missing one is never asked for, and one that fails to load is
    // dropped by the next check. In both cases the splash screen is complete without the banner.
    if (!eng::Resources::Has("Textures/TitleCover")) return;
    auto cover = eng::Resources::Load<eng::Texture2D>("Textures/TitleCover");
    if (!cover) return;
    GameObject* banner = eng::ui::CreateElement(world, panel, "Cover", Rect(0, 0, 0, 0));
    // Covers 14 to 114, so its lower edge reaches 18 pixels over the card that starts at 96.
    CentreTop(banner, 14, 200, 100);
    auto* image = banner->AddComponent<eng::Image>();
    image->texture = std::move(cover);
    // The banner is only decoration and must not catch pointer hits meant for something else.
    image->raycastTarget = false;
}

void BuildSplashPanel(eng::World& world, GameObject* canvas) {
    GameObject* panel = Panel(world, canvas, "SplashPanel");
    Card(world, panel, 96, 560, 430);
    AddCover(world, panel);
    Heading(world, panel, "Lumiwing", 110, 56);
    GameObject* tagline = Heading(world, panel, "A garden seen by a butterfly", 210, 20);
    tagline->GetComponent<eng::Text>()->bold = false;
    GameObject* holder = eng::ui::CreateElement(world, panel, "ButtonHolder", Rect(0, 0, 0, 0));
    // Three buttons of 52 with two gaps of 16 take 188 of the 200 pixels. A fourth would need 256
    // and run past the card's lower edge at 526.
    CentreTop(holder, 300, 280, 200);
    auto* column = holder->AddComponent<eng::VerticalLayoutGroup>();
    column->spacing = 16;
    struct Entry {
        const char* menu;
        const char* label;
    };
    // No listeners are added here, unlike on the other screens: a button carries the name of its
    // menu as its object name. That first string is therefore a key and not free text, while the
    // label can be changed at will; "Play", for instance, leads to "Name".
    for (const Entry& e :
         {Entry{"Name", "Play"}, Entry{"Help", "How to play"}, Entry{"Settings", "Settings"}}) {
        eng::Button* b = Skinned(eng::ui::CreateButton(world, holder, e.menu, Rect(0, 0, 280, 52), e.label));
        b->label()->fontSize = 20;
    }
}

void BuildNamePanel(eng::World& world, GameObject* canvas, game::FrontCanvas& front) {
    GameObject* panel = Panel(world, canvas, "NamePanel");
    Card(world, panel, 110, 680, 380);
    Heading(world, panel, "What is your butterfly called?", 150, 30);
    eng::InputField* field =
        eng::ui::CreateInputField(world, panel, "NameField", Rect(0, 0, 0, 0), "Type a name");
    CentreTop(&field->gameObject(), 260, 420, 52);
    field->characterLimit = 20;
    // The typed text and the hint are separate objects, so both get the size; otherwise the
    // letters would jump in size at the first keystroke.
    if (eng::Text* t = field->textComponent.Get()) t->fontSize = 20;
    if (eng::Text* t = field->placeholder.Get()) t->fontSize = 20;
    front.NameInputField = field;
    eng::Button* ok = ButtonAt(world, panel, "OkButton", "OK", 340);
    // The listener keeps a reference to `front`, which must live as long as the button. It does,
    // being a component of the canvas this panel hangs under.
    ok->onClick.AddListener([&front] { front.CheckName(); });
    eng::Button* back = ButtonAt(world, panel, "BackButton", "Back", 410);
    back->onClick.AddListener([&front] { front.BackButton("Splash"); });
}

void BuildRoomPanel(eng::World& world, GameObject* canvas, game::FrontCanvas& front) {
    GameObject* panel = Panel(world, canvas, "RoomPanel");
    Card(world, panel, 8, 1256, 710);
    Heading(world, panel, "Choose a garden", 24, 30);
    GameObject* buttons = eng::ui::CreateElement(world, panel, "ButtonsPanel", Rect(0, 0, 0, 0));
    Slice(*buttons->AddComponent<eng::Image>(), Skin().inner);
    CentreTop(buttons, 84, 1220, 540);
    GameObject* holder = eng::ui::CreateElement(world, buttons, "ButtonHolder", Rect(0, 0, 0, 0));
    // The inset leaves 1196 by 516 pixels for the grid. Four columns take 4 * 292 + 3 * 8 = 1192
    // and four rows 4 * 122 + 3 * 8 = 512, so sixteen rooms fit; a change to cell size, spacing or
    // columns has to be checked against both sums.
    holder->GetComponent<eng::RectTransform>()->Stretch(12, 12, 12, 12);
    auto* grid = holder->AddComponent<eng::GridLayoutGroup>();
    grid->cellSize = {292, 122};
    grid->spacing = {8, 8};
    grid->columns = 4;
    eng::Button* back = ButtonAt(world, panel, "BackButton", "Back", 640, 200);
    back->onClick.AddListener([&front] { front.BackButton("Name"); });
    GameObject* notice = eng::ui::CreateText(world, panel, "Notice", Rect(0, 0, 0, 0), "", 18);
    // Fits between the Back button, which ends at 688, and the card's lower edge at 718.
    CentreTop(notice, 692, 900, 26);
    auto* noticeText = notice->GetComponent<eng::Text>();
    noticeText->alignment = eng::TextAnchor::MiddleCenter;
    noticeText->bold = true;
    noticeText->color = Color(0.72f, 0.22f, 0.16f, 1);
    front.roomNotice = noticeText;
    // The grid is left empty here: FrontCanvas receives the button template and the room pictures
    // instead of finished buttons.
    front.buttonPrefab = RoomButtonTemplate();
    front.roomChoicePics = RoomPictures();
}

void BuildHelpPanel(eng::World& world, GameObject* canvas, game::FrontCanvas& front) {
    GameObject* panel = Panel(world, canvas, "HelpPanel");
    Card(world, panel, 36, 860, 660);
    Heading(world, panel, "How to play", 60, 34);
    const char* help =
        "You are a butterfly in a giant garden, and other players share it with you.\n\n"
        "Fly with the arrow keys or W, A, S and D; drag with the mouse to look around. "
        "Come down on a flower to drink its nectar: nectar adds colours to your palette.\n\n"
        "Once you have landed you can paint your wings, and everyone in your garden sees them.\n\n"
        "T or Tab opens the chat. Give upvotes to the wings you like, and chase the falling leaf: "
        "leaves and upvotes unlock new wing shapes.\n\n"
        "Mind the frogs, the spiders, the candle flames and the pond.\n\n"
        "Escape takes you back to this screen.";
    GameObject* text = eng::ui::CreateText(world, panel, "HelpText", Rect(0, 0, 0, 0), help, 18);
    CentreTop(text, 130, 760, 400);
    eng::Button* web = ButtonAt(world, panel, "WebButton", "Visit our web page", 560);
    // The web page also goes through BackButton, using FrontCanvas's own constant so that both
    // sides agree on the text.
    web->onClick.AddListener([&front] { front.BackButton(game::FrontCanvas::kDefaultMakerArgument); });
    eng::Button* back = ButtonAt(world, panel, "BackButton", "Back", 624);
    // BackButton's argument is not used alike everywhere: the name and room screens pass the
    // screen before them, while help and settings pass their own name. Look at how BackButton
    // treats each before changing one.
    back->onClick.AddListener([&front] { front.BackButton("Help"); });
}

void BuildSettingsPanel(eng::World& world, GameObject* canvas, game::FrontCanvas& front) {
    GameObject* panel = Panel(world, canvas, "SettingsPanel");
    Card(world, panel, 36, 800, 470);
    Heading(world, panel, "Settings", 60, 34);
    GameObject* label = eng::ui::CreateText(world, panel, "ServerLabel", Rect(0, 0, 0, 0),
                                            "Room service: \"embedded\" plays on this computer; "
                                            "host:port joins a shared room service.",
                                            18);
    CentreTop(label, 160, 700, 60);
    eng::InputField* field =
        eng::ui::CreateInputField(world, panel, "ServerField", Rect(0, 0, 0, 0), "embedded");
    CentreTop(&field->gameObject(), 240, 420, 48);
    field->characterLimit = 255;
    if (eng::Text* t = field->textComponent.Get()) t->fontSize = 18;
    if (eng::Text* t = field->placeholder.Get()) t->fontSize = 18;
    GameObject* statusObject = eng::ui::CreateText(world, panel, "Status", Rect(0, 0, 0, 0), "", 16);
    CentreTop(statusObject, 300, 700, 30);
    statusObject->GetComponent<eng::Text>()->alignment = eng::TextAnchor::MiddleCenter;
    auto* settings = panel->AddComponent<game::TitleSettings>();
    settings->serverField = field;
    settings->status = statusObject->GetComponent<eng::Text>();
    eng::Button* save = ButtonAt(world, panel, "SaveButton", "Save", 360);
    // Captures the pointer by value because `settings` is a local variable that is gone when the
    // click comes. The component sits on the same panel as the button, so the two share a
    // lifetime.
    save->onClick.AddListener([settings] { settings->Save(); });
    eng::Button* legacy = ButtonAt(world, panel, "MenuButton", "Use the legacy menu", 430);
    legacy->onClick.AddListener([] { game::TitleSettings::UseLegacyMenu(); });
    eng::Button* back = ButtonAt(world, panel, "BackButton", "Back", 500);
    back->onClick.AddListener([&front] { front.BackButton("Settings"); });
}

}  // namespace

void BuildTitles(eng::World& world) {
    // The choice is read once per build, so a change made while the titles are showing has no
    // effect on this scene until it is built again.
    if (game::TitleMenuChoice::Legacy()) {
        BuildLegacyTitles(world);
        return;
    }
    GameObject* cameraObject = world.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<eng::Camera>()->backgroundColor = kSky;
    AddTitleBackdrop(world, *cameraObject);
    // Late-morning sun from behind the camera, so the title butterflies' wings show their colours.
    GameObject* sun = world.CreateObject("Sun");
    sun->transform().SetRotation(eng::Quaternion::Euler(35, 20, 0));
    auto* light = sun->AddComponent<eng::Light>();
    light->type = eng::LightType::Directional;
    light->intensity = 1.0f;

    GameObject* canvas = eng::ui::CreateCanvas(world, "FrontCanvas");
    // The same constant sizes the panels, so a panel fills the canvas exactly at the reference
    // shape. Change both together.
    canvas->GetComponent<eng::Canvas>()->referenceResolution = eng::InterfaceScale::kReference;
    canvas->SetActive(false);  // the canvas wakes once its panels exist
    // Added while the canvas sleeps, because the builders below still have to fill its name field,
    // room notice, button template and pictures.
    auto* front = canvas->AddComponent<game::FrontCanvas>();
    BuildSplashPanel(world, canvas);
    BuildNamePanel(world, canvas, *front);
    BuildRoomPanel(world, canvas, *front);
    BuildHelpPanel(world, canvas, *front);
    BuildSettingsPanel(world, canvas, *front);
    // Must stay after the last builder; waking the canvas sooner would start FrontCanvas with
    // panels and fields still absent.
    canvas->SetActive(true);
    AddTitleButterflies(world);
}

}  // namespace content
