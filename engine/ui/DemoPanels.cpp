// Building the demo panels.
#include "engine/ui/DemoPanels.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImmediateDemoPanel.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace eng::ui {

// Builds two separate roots in the given world: an object carrying the immediate-mode panel, and a
// canvas whose panel stacks a title, an input field, a button and an answer text. The button's
// listener links the last three: a click reads the field and writes a greeting into the answer.
DemoPanels BuildDemoPanels(World& world) {
    DemoPanels panels;
    panels.immediate = world.CreateObject("Immediate demo panel");
    panels.immediate->AddComponent<ImmediateDemoPanel>();

    panels.canvas = CreateCanvas(world, "Demo canvas");
    GameObject* panel = CreatePanel(world, panels.canvas, "RetainedPanel", Rect(0, 0, 300, 170),
                                    Color(0.93f, 0.89f, 0.78f, 0.94f));
    auto* rt = panel->GetComponent<RectTransform>();
    // Anchors and pivot share one point, so the offset below is a plain 20-unit margin from the
    // right and top edges.
    rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(1, 0);  // top-right corner of the screen
    rt->anchoredPosition = Vector2(-20, 20);
    auto* layout = panel->AddComponent<VerticalLayoutGroup>();
    layout->padding = {12, 12, 12, 12};
    layout->spacing = 10;

    GameObject* title = CreateText(world, panel, "Title", Rect(0, 0, 0, 26), "Retained interface", 18);
    title->GetComponent<Text>()->bold = true;
    InputField* field = CreateInputField(world, panel, "NameField", Rect(0, 0, 0, 32), "Type a name");
    field->characterLimit = 16;
    Button* button = CreateButton(world, panel, "Greet", Rect(0, 0, 0, 36), "Say hello");
    Text* answer = CreateText(world, panel, "Answer", Rect(0, 0, 0, 22), "")->GetComponent<Text>();
    // The listener outlives this function, so it captures Refs and tests both before use.
    Ref<Text> answerRef(answer);
    Ref<InputField> fieldRef(field);
    button->onClick.AddListener([answerRef, fieldRef] {
        if (!answerRef || !fieldRef) return;
        answerRef->text = fieldRef->text().empty() ? "Hello!" : "Hello, " + fieldRef->text() + "!";
    });
    return panels;
}

}  // namespace eng::ui
