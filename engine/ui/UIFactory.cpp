// Retained element builders.
#include "engine/ui/UIFactory.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng::ui {
namespace {

// Assembles retained elements from objects and components and returns them ready for further
// changes. The builders stack: CreateElement attaches a placed object, CreatePanel adds an Image
// to it, and the button and input field start from a panel and add text children that fill it. A
// null parent is accepted and leaves the new object without one.
constexpr Color kButtonColour{0.96f, 0.92f, 0.82f, 1};
constexpr Color kFieldColour{1.0f, 0.99f, 0.95f, 1};
constexpr Color kPlaceholderColour{0.45f, 0.47f, 0.40f, 1};

GameObject* Attach(World& world, GameObject* parent, std::string name) {
    GameObject* go = world.CreateObject(std::move(name));
    if (parent) go->transform().SetParent(&parent->transform(), false);
    return go;
}

Text* AddFillingText(World& world, GameObject* parent, std::string name, std::string text,
                     TextAnchor alignment) {
    GameObject* go = Attach(world, parent, std::move(name));
    // The margins scale with the parent: a button of 100 by 30 leaves 88 by 26 for its text.
    go->AddComponent<RectTransform>()->Stretch(6, 2, 6, 2);
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->alignment = alignment;
    // Keeps the text on one line however narrow the parent is; only a line break in the text
    // starts another.
    t->wordWrap = false;
    return t;
}

}  // namespace

GameObject* CreateCanvas(World& world, std::string name, int sortingOrder) {
    GameObject* go = world.CreateObject(std::move(name));
    // The canvas gets no RectTransform here, so the interface pass hands the full screen rectangle
    // to its children.
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

GameObject* CreateElement(World& world, GameObject* parent, std::string name, const Rect& rect) {
    GameObject* go = Attach(world, parent, std::move(name));
    // The rectangle is relative to the parent's top-left corner and keeps its size when the parent
    // is resized.
    go->AddComponent<RectTransform>()->Place(rect.position(), rect.size());
    return go;
}

GameObject* CreatePanel(World& world, GameObject* parent, std::string name, const Rect& rect,
                        const Color& color) {
    GameObject* go = CreateElement(world, parent, std::move(name), rect);
    go->AddComponent<Image>()->color = color;
    return go;
}

GameObject* CreateText(World& world, GameObject* parent, std::string name, const Rect& rect, std::string text,
                       int fontSize) {
    GameObject* go = CreateElement(world, parent, std::move(name), rect);
    // Alignment and wrapping stay at Text's defaults, upper left and wrapped, unlike the filling
    // text of buttons and fields.
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    return go;
}

Button* CreateButton(World& world, GameObject* parent, std::string name, const Rect& rect,
                     std::string label) {
    GameObject* go = CreatePanel(world, parent, std::move(name), rect, kButtonColour);
    auto* button = go->AddComponent<Button>();
    // As a child, the label is drawn over the button's face, and a press that lands on it climbs
    // to the Button in HandlerAt.
    AddFillingText(world, go, "Text", std::move(label), TextAnchor::MiddleCenter);
    return button;
}

InputField* CreateInputField(World& world, GameObject* parent, std::string name, const Rect& rect,
                             std::string placeholder) {
    GameObject* go = CreatePanel(world, parent, std::move(name), rect, kFieldColour);
    auto* field = go->AddComponent<InputField>();
    // Created before "Text", so the hint comes earlier in the drawing order.
    Text* hint = AddFillingText(world, go, "Placeholder", std::move(placeholder), TextAnchor::MiddleLeft);
    hint->color = kPlaceholderColour;
    field->placeholder = hint;
    // The interface pass looks this child up by the name "Text" to place the caret, so renaming it
    // here would lose the caret.
    field->textComponent = AddFillingText(world, go, "Text", "", TextAnchor::MiddleLeft);
    return field;
}

}  // namespace eng::ui
