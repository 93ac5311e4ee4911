// BSkin. Backgrounds are 32 x 32 rounded panels nine-sliced with a 12-pixel border, so buttons,
// boxes and fields of any size keep the same corners and edge.
#include "content/skin/BSkin.h"

#include "content/textures/PixelPainter.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/GUIStyle.h"
#include "engine/ui/InterfaceScale.h"

namespace content {
namespace {

using eng::Color;

const Color kInk{0.23f, 0.17f, 0.11f, 1};
const Color kLeaf{0.45f, 0.68f, 0.30f, 1};
const Color kCream{0.99f, 0.96f, 0.86f, 1};

eng::GUIStyleState State(std::shared_ptr<eng::Texture2D> background, const Color& text) {
    eng::GUIStyleState s;
    s.background = std::move(background);
    s.textColor = text;
    return s;
}

eng::RectOffset Offset(int l, int r, int t, int b) {
    eng::RectOffset o;
    o.left = l;
    o.right = r;
    o.top = t;
    o.bottom = b;
    return o;
}

void Panelled(eng::GUIStyle& style, const std::shared_ptr<eng::Texture2D>& normal,
              const std::shared_ptr<eng::Texture2D>& hover, const std::shared_ptr<eng::Texture2D>& active,
              const Color& text) {
    style.normal = State(normal, text);
    style.hover = State(hover, text);
    style.active = State(active, text);
    style.focused = State(hover, text);
    style.border = Offset(12, 12, 12, 12);
    style.padding = Offset(10, 10, 6, 6);
}

// The slider groove: a sunken cream pill with the leaf edge, so a tinted slider (the colour
// sliders) takes the tint over the whole groove.
std::shared_ptr<eng::Texture2D> MakeGrooveTexture() {
    PixelPainter p(32, 32);
    p.Fill(PixelPainter::RoundRect(2, 3, 28, 27, 12), Color(0.1f, 0.08f, 0.04f, 0.35f), 2.0f);
    p.Fill(PixelPainter::RoundRect(2, 2, 28, 27, 12), Color::Lerp(kCream, kLeaf, 0.18f));
    p.Stroke(PixelPainter::RoundRect(3, 3, 26, 25, 11), kLeaf, 2.0f);
    return p.ToTexture("Textures/Skin/SliderGroove", false);
}

// The slider knob: a rounded leaf-green button with a cream rim, lighter under the pointer and
// darker while dragged.
std::shared_ptr<eng::Texture2D> MakeKnobTexture(const char* name, const Color& face) {
    PixelPainter p(32, 32);
    p.Fill(PixelPainter::Circle(16, 17.5f, 14), Color(0.1f, 0.08f, 0.04f, 0.35f), 2.5f);
    p.Fill(PixelPainter::Circle(16, 16, 13.5f), kCream);
    p.Fill(PixelPainter::Circle(16, 16, 10.5f), face);
    p.Fill(PixelPainter::Circle(13, 12.5f, 3.5f), Color(1, 1, 1, 0.45f), 2.0f);
    return p.ToTexture(std::string("Textures/Skin/") + name, false);
}

std::shared_ptr<eng::Texture2D> MakePreviewTexture() {
    PixelPainter p(32, 32);
    p.Fill(PixelPainter::RoundRect(2, 2, 28, 28, 9), Color(0.1f, 0.08f, 0.04f, 0.3f), 2.0f);
    p.Fill(PixelPainter::RoundRect(2, 2, 28, 27, 9), Color(0.62f, 0.66f, 0.58f, 1));
    p.Fill(PixelPainter::RoundRect(4, 5, 24, 22, 7), Color(0.70f, 0.73f, 0.65f, 1), 3.0f);
    p.Stroke(PixelPainter::RoundRect(3, 3, 26, 25, 8), kLeaf, 2.0f);
    return p.ToTexture("Textures/Skin/PaintPreview", false);
}

void Sliders(eng::GUISkin& skin) {
    eng::GUIStyle groove("horizontalslider");
    const auto grooveTexture = MakeGrooveTexture();
    groove.normal = State(grooveTexture, kInk);
    groove.hover = groove.normal;
    groove.active = groove.normal;
    groove.focused = groove.normal;
    groove.border = Offset(12, 12, 12, 12);
    skin.AddStyle(groove);

    // No fixed width: the knob is as wide as the slider is high, so it keeps its shape at any size.
    eng::GUIStyle knob("horizontalsliderthumb");
    knob.normal = State(MakeKnobTexture("SliderKnob", kLeaf), kInk);
    knob.hover = State(MakeKnobTexture("SliderKnobHover", Color::Lerp(kLeaf, kCream, 0.25f)), kInk);
    knob.active = State(MakeKnobTexture("SliderKnobPressed", Color(0.28f, 0.46f, 0.19f, 1)), kInk);
    knob.focused = knob.hover;
    knob.border = Offset(15, 15, 15, 15);
    skin.AddStyle(knob);
}

}  // namespace

std::shared_ptr<eng::Texture2D> MakePanelTexture(const char* name, float fillShade, bool pressed) {
    PixelPainter p(32, 32);
    const float drop = pressed ? 0.5f : 1.5f;
    p.Fill(PixelPainter::RoundRect(2 + drop * 0.5f, 1, 28, 28 - drop, 9), Color(0.1f, 0.08f, 0.04f, 0.3f),
           2.5f);
    const Color fill = Color::Lerp(Color(0.80f, 0.90f, 0.68f, 1), kCream, fillShade);
    p.Fill(PixelPainter::RoundRect(2, 2 + drop, 28, 28 - drop, 9), fill);
    p.Stroke(PixelPainter::RoundRect(3, 3 + drop, 26, 26 - drop, 8), kLeaf, 2.0f);
    return p.ToTexture(std::string("Textures/Skin/") + name, false);
}

std::shared_ptr<eng::GUISkin> MakeBSkin() {
    auto skin = std::make_shared<eng::GUISkin>(*eng::GUISkin::CreateDefault());
    skin->name = kSkinPath;
    skin->referenceResolution = eng::InterfaceScale::kReference;
    const auto panel = MakePanelTexture("Panel", 1.0f, false);
    const auto hover = MakePanelTexture("PanelHover", 0.7f, false);
    const auto pressed = MakePanelTexture("PanelPressed", 0.45f, true);
    const auto field = MakePanelTexture("Field", 1.0f, true);

    for (const char* name : {"button", "box", "window", "textfield", "textarea"}) {
        eng::GUIStyle* style = skin->FindStyle(name);
        if (!style) style = &skin->AddStyle(eng::GUIStyle(name));
        const bool isField = std::string(name).rfind("text", 0) == 0;
        Panelled(*style, isField ? field : panel, isField ? field : hover, isField ? field : pressed, kInk);
        style->fontSize = 16;
        if (!isField) style->alignment = eng::TextAnchor::MiddleCenter;
    }
    if (eng::GUIStyle* label = skin->FindStyle("label")) {
        label->normal.textColor = kCream;
        label->fontSize = 16;
        label->wordWrap = true;
    }

    // "big": large bold numbers and headings over the garden, cream with the panel's ink behind.
    eng::GUIStyle big("big");
    big.fontSize = 30;
    big.bold = true;
    big.alignment = eng::TextAnchor::UpperCenter;
    big.wordWrap = true;
    big.normal.textColor = kCream;
    skin->AddStyle(big);

    // "panelheading": a heading on one of the skin's cream panels, in bold ink.
    eng::GUIStyle heading("panelheading");
    heading.fontSize = 16;
    heading.bold = true;
    heading.alignment = eng::TextAnchor::MiddleCenter;
    heading.normal.textColor = kInk;
    skin->AddStyle(heading);

    // "paintpreview": the sunken box the painting window shows the brush in, a mid-tone that shows
    // light and dark paint alike.
    eng::GUIStyle preview("paintpreview");
    const auto previewTexture = MakePreviewTexture();
    preview.normal = State(previewTexture, kInk);
    preview.hover = preview.active = preview.focused = preview.normal;
    preview.border = Offset(12, 12, 12, 12);
    skin->AddStyle(preview);

    // "formz": a form field panel with dark text, for names and chat lines.
    eng::GUIStyle formz("formz");
    Panelled(formz, field, field, field, kInk);
    formz.fontSize = 20;
    formz.alignment = eng::TextAnchor::MiddleLeft;
    skin->AddStyle(formz);

    // "menu": the menu buttons, larger and bold.
    eng::GUIStyle menu("menu");
    Panelled(menu, panel, hover, pressed, kInk);
    menu.fontSize = 22;
    menu.bold = true;
    menu.alignment = eng::TextAnchor::MiddleCenter;
    skin->AddStyle(menu);

    eng::GUIStyle small("small_buttontxtcenter");
    Panelled(small, panel, hover, pressed, kInk);
    small.fontSize = 13;
    small.alignment = eng::TextAnchor::MiddleCenter;
    small.padding = Offset(6, 6, 3, 3);
    skin->AddStyle(small);

    Sliders(*skin);
    return skin;
}

void RegisterSkin() {
    eng::Resources::Forget(kSkinPath);  // the plain skin of the game's first scenes gives way
    eng::Resources::Register<eng::GUISkin>(kSkinPath, MakeBSkin);
}

}  // namespace content
