// GUISkin lookups and the default skin.
#include "engine/ui/GUISkin.h"

#include "engine/core/Log.h"
#include "engine/ui/InterfaceScale.h"

namespace eng {
namespace {

// Builds the default look out of flat colours and finds styles by name. Small helpers each return
// a filled GUIStyle, which CreateDefault adds to a new skin. AddStyle looks the name up first, so
// a name occurs once in styles_, and GetStyle is the lookup with a fallback for unknown names. The
// styles sit in a vector, so a reference or pointer to one must not be kept across an AddStyle
// that adds a new name.
constexpr Color kCream{0.96f, 0.92f, 0.82f, 0.96f};
constexpr Color kCreamLight{1.0f, 0.97f, 0.89f, 1.0f};
constexpr Color kLeaf{0.36f, 0.60f, 0.26f, 1.0f};
constexpr Color kLeafDark{0.24f, 0.42f, 0.17f, 1.0f};
constexpr Color kInk{0.18f, 0.20f, 0.14f, 1.0f};
constexpr Color kShade{0.10f, 0.12f, 0.08f, 0.62f};

// Sets no background image, since GUIStyle::DrawBackground prefers an image to the colour.
GUIStyleState Flat(const Color& background, const Color& text) {
    GUIStyleState s;
    s.backgroundColor = background;
    s.textColor = text;
    return s;
}

GUIStyle Button() {
    GUIStyle s("button");
    s.normal = Flat(kCream, kInk);
    s.hover = Flat(kCreamLight, kInk);
    s.active = Flat(kLeaf, kCreamLight);
    // StateFor picks focused ahead of hover, so a focused button keeps the normal look even under
    // the pointer.
    s.focused = s.normal;
    s.padding = {6, 6, 3, 3};
    s.alignment = TextAnchor::MiddleCenter;
    return s;
}

// A multiline field wraps and starts at the top left, so text grows downwards; a single-line one
// stays unwrapped and vertically centred. Pressed and focused look the same, so the field does not
// change when a press turns into focus.
GUIStyle Field(const char* name, bool multiline) {
    GUIStyle s(name);
    s.normal = Flat({1.0f, 0.99f, 0.95f, 0.95f}, kInk);
    s.hover = Flat({1, 1, 0.98f, 1}, kInk);
    s.focused = Flat({1, 1, 1, 1}, kInk);
    s.active = s.focused;
    s.padding = {4, 4, 3, 3};
    s.alignment = multiline ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft;
    s.wordWrap = multiline;
    return s;
}

// All four states are filled because StateFor does not fall back to normal for an unset one.
// Callers pass 0 for the side along the bar: the horizontal slider is 0 by 12, the vertical scroll
// bar 14 by 0.
GUIStyle Bar(const char* name, const Color& color, float width, float height) {
    GUIStyle s(name);
    s.normal = Flat(color, kInk);
    s.hover = s.normal;
    s.active = s.normal;
    s.focused = s.normal;
    s.fixedWidth = width;
    s.fixedHeight = height;
    return s;
}

GUIStyle Thumb(const char* name, float width, float height) {
    GUIStyle s = Bar(name, kLeaf, width, height);
    s.hover = Flat({0.45f, 0.70f, 0.33f, 1}, kInk);
    s.active = Flat(kLeafDark, kInk);
    return s;
}

}  // namespace

// Each call makes a separate skin, so a caller can change the result without touching Default().
std::shared_ptr<GUISkin> GUISkin::CreateDefault() {
    auto skin = std::make_shared<GUISkin>();
    skin->name = "Default";

    GUIStyle label("label");
    label.wordWrap = true;
    // With Overflow, GUIStyle::Draw leaves the clip alone, so a label that is too long runs past
    // its rectangle but costs no extra draw call.
    label.clipping = TextClipping::Overflow;
    label.padding = {2, 2, 2, 2};
    skin->AddStyle(label);

    GUIStyle box("box");
    box.normal = Flat(kShade, kCreamLight);
    box.hover = box.normal;
    box.active = box.normal;
    box.focused = box.normal;
    box.alignment = TextAnchor::UpperCenter;
    box.padding = {4, 4, 4, 4};
    skin->AddStyle(box);

    skin->AddStyle(Button());
    skin->AddStyle(Field("textfield", false));
    skin->AddStyle(Field("textarea", true));
    skin->AddStyle(Bar("horizontalslider", {0.30f, 0.34f, 0.24f, 0.8f}, 0, 12));
    skin->AddStyle(Thumb("horizontalsliderthumb", 12, 12));
    skin->AddStyle(Bar("verticalscrollbar", {0.30f, 0.34f, 0.24f, 0.5f}, 14, 0));
    skin->AddStyle(Thumb("verticalscrollbarthumb", 14, 0));
    skin->AddStyle(Bar("horizontalscrollbar", {0.30f, 0.34f, 0.24f, 0.5f}, 0, 14));
    skin->AddStyle(Thumb("horizontalscrollbarthumb", 0, 14));

    GUIStyle window("window");
    window.normal = Flat({0.93f, 0.89f, 0.78f, 0.94f}, kInk);
    window.hover = window.normal;
    window.active = window.normal;
    window.focused = window.normal;
    window.alignment = TextAnchor::UpperCenter;
    window.padding = {8, 8, 22, 8};
    window.bold = true;
    skin->AddStyle(window);
    return skin;
}

// The pointer is const but the skin is not: a style changed here changes for everything drawn with
// the default skin.
const std::shared_ptr<GUISkin>& GUISkin::Default() {
    static const std::shared_ptr<GUISkin> skin = CreateDefault();
    return skin;
}

float GUISkin::scaleFactor() const {
    return InterfaceScale::ForScreen(referenceResolution);
}

GUIStyle& GUISkin::AddStyle(GUIStyle style) {
    // Replacing assigns in place, so pointers to the old style stay valid and see the new values.
    if (GUIStyle* existing = FindStyle(style.name)) return *existing = std::move(style);
    styles_.push_back(std::move(style));
    return styles_.back();
}

const GUIStyle* GUISkin::FindStyle(std::string_view styleName) const {
    for (const GUIStyle& s : styles_)
        if (s.name == styleName) return &s;
    return nullptr;
}

GUIStyle* GUISkin::FindStyle(std::string_view styleName) {
    for (GUIStyle& s : styles_)
        if (s.name == styleName) return &s;
    return nullptr;
}

const GUIStyle& GUISkin::GetStyle(std::string_view styleName) const {
    if (const GUIStyle* s = FindStyle(styleName)) return *s;
    // emplace reports true just for the first insertion, so a wrong name asked for in every frame
    // logs once per skin. warned_ is mutable to allow this in a const lookup.
    if (warned_.emplace(styleName).second)
        Log::Warning("GUISkin \"" + name + "\": no style \"" + std::string(styleName) +
                     "\"; using \"label\"");
    if (const GUIStyle* label = FindStyle("label")) return *label;
    return GUIStyle::none();
}

}  // namespace eng
