// The retained interface pass: layout, pointer routing, typing and drawing.
#include "engine/ui/RetainedInterface.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InterfacePainter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace eng {
namespace {

// Each pass flattens the active canvas trees into two lists, the graphics in draw order and the
// Selectables, and the later steps work from those lists. Layout comes first so that the pointer
// is tested against this frame's rectangles, then the pointer may move the focus, then typing goes
// to whichever field has it, and drawing comes last to show the outcome. Layout runs in canvas
// units while hit testing and the stored rectangles use pixels, so each item carries both along
// with its scale. Pressed, hovered and focused elements are remembered between passes.
bool IsNestedCanvas(const Canvas& canvas) {
    for (Transform* t = canvas.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

void RetainedInterface::Run(World& world, QuadBuffer& out) {
    PointerState p;
    p.position = Input::interfaceMousePosition();
    p.held = Input::GetMouseButton(0);
    p.down = Input::GetMouseButtonDown(0);
    p.up = Input::GetMouseButtonUp(0);
    if (!p.held && !p.down && !p.up && Input::touchCount() > 0) {  // a finger acts as the pointer
        const Touch t = Input::GetTouch(0);
        // Touch positions count y from the bottom and the interface counts from the top: on a
        // 600-pixel-high screen, a touch at y 100 becomes 500.
        p.position = {t.position.x, static_cast<float>(Screen::height) - t.position.y};
        p.held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        p.down = t.phase == TouchPhase::Began;
        p.up = !p.held;
    }
    Run(world, p, Input::inputString(), out);
}

void RetainedInterface::Run(World& world, const PointerState& pointer, std::string_view typed,
                            QuadBuffer& out) {
    std::vector<Canvas*> canvases;
    // A nested canvas is reached by Collect from the canvas above it, so listing it here too would
    // collect and draw its elements twice.
    for (Canvas* c : Registered<Canvas>::All())
        if (c->isActiveAndEnabled() && &c->gameObject().world() == &world && !IsNestedCanvas(*c))
            canvases.push_back(c);
    // The stable sort keeps canvases of equal sortingOrder in registry order. Higher orders are
    // collected later, so they draw on top and are hit first.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const auto collectAll = [&] {
        items_.clear();
        selectables_.clear();
        for (Canvas* c : canvases) {
            const float scale = c->scaleFactor();
            Collect(c->gameObject(),
                    Rect(0, 0, static_cast<float>(Screen::width) / scale,
                         static_cast<float>(Screen::height) / scale),
                    scale);
        }
    };
    collectAll();

    // Routing before typing lets a field clicked in this frame receive this frame's text.
    RoutePointer(pointer);
    bool edited = false;
    if (InputField* field = focused_.Get()) {
        if (!field->isActiveAndEnabled() || !field->interactable)
            Deselect();
        else if (!typed.empty())
            edited = field->ProcessTyping(typed);
    }
    // The field has already left its focused state by itself, so only the reference is dropped;
    // Deselect would call OnDeselect on it as well.
    if (InputField* field = focused_.Get(); field && !field->isFocused())
        focused_ = nullptr;    // Return ended it
    // This repeats the layout and refills both lists, but the pointer is not routed a second time.
    if (edited) collectAll();  // the field's children show this frame's typing
    Draw(out);
}

std::vector<NamedControl> RetainedInterface::ShownControls() const {
    std::vector<NamedControl> shown;
    for (const Selectable* s : selectables_) {
        const GameObject& object = s->gameObject();
        const auto* rt = object.GetComponent<RectTransform>();
        // The reported rectangle is the one Collect stored in the RectTransform, so a Selectable
        // without one is left out.
        if (!rt) continue;
        std::string path = object.name();
        for (const Transform* t = object.transform().parent(); t; t = t->parent())
            path = t->gameObject().name() + "/" + path;
        shown.push_back({object.name(), std::move(path), rt->rect()});
    }
    return shown;
}

void RetainedInterface::Collect(GameObject& object, const Rect& parentRect, float scale) {
    // An inactive object hides its whole subtree, whereas a disabled component below is skipped
    // alone and the children are still visited.
    if (!object.activeSelf()) return;
    Rect rect = parentRect;
    // An object without a RectTransform hands its parent's rectangle on to its children unchanged.
    if (auto* rt = object.GetComponent<RectTransform>()) rect = rt->ComputeRect(parentRect);
    const Rect screen(rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale);
    if (auto* rt = object.GetComponent<RectTransform>()) rt->SetRect(screen);
    // The group must arrange before the recursion below, because the children's rectangles are
    // computed there from their own fields. It gets canvas units, not pixels.
    if (auto* layout = object.GetComponent<LayoutGroup>(); layout && layout->enabled()) layout->Arrange(rect);
    for (const auto& c : object.components()) {
        if (!c->enabled()) continue;
        // This also runs ahead of the recursion, so the field's children are collected in their
        // updated state.
        if (auto* field = dynamic_cast<InputField*>(c.get())) field->UpdateChildren();
        if (auto* s = dynamic_cast<Selectable*>(c.get())) selectables_.push_back(s);
        if (auto* g = dynamic_cast<Graphic*>(c.get())) items_.push_back({g, rect, screen, scale});
    }
    for (Transform* child : object.transform().children())
        Collect(child->gameObject(), rect, scale);
}

Selectable* RetainedInterface::HandlerAt(const Vector2& point) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {  // last drawn is on top
        if (!it->graphic->raycastTarget || !it->screen.Contains(point)) continue;
        // The press belongs to the nearest Selectable at or above the element hit; a disabled one
        // still takes it, so nothing behind reacts.
        for (Transform* t = &it->graphic->transform(); t; t = t->parent())
            for (const auto& c : t->gameObject().components())
                if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled())
                    return s->interactable ? s : nullptr;
        // A raycast target with no enabled Selectable above it still stops the search, so a plain
        // panel blocks the buttons behind it.
        return nullptr;
    }
    return nullptr;
}

void RetainedInterface::Deselect() {
    // The callback runs while focused_ still names the field; the reference is cleared afterwards.
    if (InputField* field = focused_.Get()) field->OnDeselect();
    focused_ = nullptr;
}

void RetainedInterface::RoutePointer(const PointerState& pointer) {
    Selectable* under = HandlerAt(pointer.position);
    hover_ = under;
    if (pointer.down) {
        pressed_ = under;
        auto* field = dynamic_cast<InputField*>(under);
        // A press on anything but a field, or on empty space, gives a null `field` and so ends the
        // current focus. Pressing the field that already has focus changes nothing here.
        if (field != focused_.Get()) {
            // Deselect clears focused_, so it has to run before the new field is stored.
            Deselect();
            if (field) {
                focused_ = field;
                field->OnSelect();
            }
        }
        if (under) under->OnPointerDown();
    }
    // Handling up after down lets a press and release within one frame still count as a click.
    if (pointer.up) {
        Selectable* pressed = pressed_.Get();
        // Cleared before the click runs, so a listener that asks for pressed() no longer sees this
        // element. A release over another element clicks neither.
        pressed_ = nullptr;
        if (pressed && pressed == under) pressed->OnPointerClick();
    }
    // Drops a press whose release never arrived as an `up`.
    if (!pointer.held && !pointer.down) pressed_ = nullptr;
    for (Selectable* s : selectables_) {
        if (!s->IsAlive()) continue;
        // A held element stays Pressed even when the pointer leaves it: dragging from button A
        // onto button B shows A pressed and B highlighted.
        const bool isPressed = s == pressed_.Get() && pointer.held;
        s->SetState(isPressed
                        ? Selectable::State::Pressed
                        : (s == hover_.Get() ? Selectable::State::Highlighted : Selectable::State::Normal));
    }
}

void RetainedInterface::Draw(QuadBuffer& out) {
    InterfacePainter painter(out);
    // Each Selectable tints its target graphic, which may sit on another object.
    std::unordered_map<const Graphic*, const Selectable*> tinted;
    // If two Selectables share a target graphic, the one collected later decides its tint.
    for (const Selectable* s : selectables_)
        if (s->IsAlive())
            if (const Graphic* g = s->target()) tinted[g] = s;
    painter.SetSolidFont(Font::Get(Text().fontSize, false));
    float scale = 1;
    for (const Item& item : items_) {
        if (!item.graphic->IsAlive()) continue;  // destroyed by a click listener this pass
        // The matrix is set only when the scale changes between items, which in practice means
        // between canvases.
        if (item.scale != scale) {
            scale = item.scale;
            painter.SetMatrix(Matrix4x4::Scale(Vector3(scale, scale, 1)));
        }
        Color tint(1, 1, 1, 1);
        if (auto it = tinted.find(item.graphic); it != tinted.end()) tint = it->second->StateColor();
        item.graphic->Draw(painter, item.rect, tint);
    }
    // The caret of the focused field, after its text.
    InputField* field = focused_.Get();
    if (!field) return;
    Transform* child = field->transform().Find("Text");
    Text* text = child ? child->gameObject().GetComponent<Text>() : nullptr;
    auto* rt = child ? child->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!text || !rt || !child->gameObject().activeInHierarchy()) return;
    // In pixels, with the font the text is drawn with at its canvas's scale.
    float textScale = 1;
    // The caret is drawn in pixels, so the font size must include the canvas scale: size 14 at
    // scale 1.5 is measured with a 21-pixel font.
    for (const Item& item : items_)
        if (item.graphic == text) textScale = item.scale;
    painter.SetMatrix(Matrix4x4::identity());
    Font& font =
        *Font::Get(static_cast<int>(std::lround(static_cast<float>(text->fontSize) * textScale)), text->bold);
    // Lines returns at least one line even for empty text, so the back() calls below have an
    // element and an empty field still shows its caret.
    const auto lines = TextLayout::Lines(font, text->text, text->wordWrap ? rt->rect().width : 0);
    const auto pens = TextLayout::Place(font, lines, rt->rect(), text->alignment);
    // The caret stands one pixel after the last line's end: a pen at x 20 and a width of 63 put it
    // at 84. The pen is on the baseline, so subtracting the ascent gives the top.
    painter.FillRect(
        Rect(pens.back().x + lines.back().width + 1, pens.back().y - font.ascent(), 1.5f, font.lineHeight()),
        text->color);
}

}  // namespace eng
