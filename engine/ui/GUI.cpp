// The immediate-mode controls.
#include "engine/ui/GUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/GUIPass.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"

namespace eng {

// Draws each control and reacts to input in the same call, working on the shared GUIPass.
// Rectangles are given in the current group's coordinates and converted with ToPass before quads
// go to the painter. Controls store no values, so callers pass the returned text, number or scroll
// position back in next time. What lasts between passes is kept by control id: hotControl for the
// bar or slider being dragged, keyboardControl for the focused field. Groups form a stack of
// offsets and clips whose begins and ends must pair up. EndPass emits the quads and resets the
// static settings.
Color GUI::color{1, 1, 1, 1};
Matrix4x4 GUI::matrix = Matrix4x4::identity();
std::shared_ptr<GUISkin> GUI::skin;
int GUI::depth = 0;
bool GUI::enabled = true;
// Fields and sliders only ever set this to true. To test a single control, clear it before the
// call; otherwise it stays set until EndPass or Reset.
bool GUI::changed = false;

namespace {

constexpr float kWheelStep = 20;  // pixels per wheel step in scroll views
constexpr float kMinThumb = 16;   // smallest scroll bar thumb, pixels

const GUIStyle& Style(std::string_view name) {
    return GUIPass::Get().Skin().GetStyle(name);
}

// The result is the held state, not a finished click: it is true in every pass in which the
// pointer is held over the enabled control. Button and RepeatButton both return it.
bool PressControl(const Rect& r, std::string_view text, const std::shared_ptr<Texture2D>& image,
                  const GUIStyle& style) {
    GUIPass& p = GUIPass::Get();
    p.NewControl(&r);
    const bool hover = GUI::enabled && p.Hover(r);
    const bool pressed = hover && p.pointerHeld;
    style.Draw(p.Painter(), p.ToPass(r), text, image, {hover, pressed, false}, p.Tint());
    return pressed;
}

// Applies this frame's typed text to a field's contents.
bool ApplyTyping(std::string& text, int maxLength, bool multiline) {
    const std::string& typed = Input::inputString();
    bool edited = false;
    for (std::size_t i = 0; i < typed.size();) {
        const std::size_t start = i;
        const char32_t c = utf8::Next(typed, i);
        // Removes a whole code point, so a two-byte letter goes in one step. On empty text it does
        // nothing and does not count as an edit.
        if (c == '\b') {
            if (!text.empty()) {
                text.erase(text.size() - utf8::LastCodePointSize(text));
                edited = true;
            }
            continue;
        }
        if (c == '\n' && !multiline) continue;
        if (c < 0x20 && c != '\n' && c != '\t') continue;  // other control characters
        // The limit counts code points, not bytes; a negative one means no limit. Skipping rather
        // than stopping keeps later backspaces working: with limit 3 and "abc", typing d,
        // backspace, x refuses the d, leaves "ab" and ends as "abx".
        if (maxLength >= 0 && utf8::Length(text) >= static_cast<std::size_t>(maxLength)) continue;
        text.append(typed, start, i - start);
        edited = true;
    }
    return edited;
}

std::string TextControl(const Rect& r, const std::string& value, int maxLength, const GUIStyle& style,
                        bool multiline) {
    GUIPass& p = GUIPass::Get();
    const int id = p.NewControl(&r);
    const bool hover = GUI::enabled && p.Hover(r);
    // Claiming the press tells EndPass that it landed on a field; otherwise the focus set here
    // would be dropped at the end of the pass.
    if (hover && p.pointerDown) {
        p.keyboardControl = id;
        p.pointerDownClaimed = true;
    }
    const bool focused = p.keyboardControl == id;
    std::string text = value;
    // The frame's typed text goes to one field only. If the focused field is drawn first and a
    // later one is clicked in the same pass, the later one gains focus but does not apply the same
    // characters again.
    if (focused && GUI::enabled && !p.textConsumed) {
        p.textConsumed = true;
        if (ApplyTyping(text, maxLength, multiline)) GUI::changed = true;
    }

    InterfacePainter& painter = p.Painter();
    const Rect rect = p.ToPass(r);
    const Color tint = p.Tint();
    style.DrawBackground(painter, rect, {hover, false, focused}, tint);
    // Long single lines scroll so the end (where typing happens) stays visible.
    Font& font = style.font();
    Rect content = style.padding.Remove(rect);
    const float textWidth = multiline ? 0 : font.MeasureWidth(text);
    // For left-aligned text, 130 pixels of text in a 100-pixel box moves 32 to the left and ends
    // at 98, leaving room at the right edge for the caret.
    if (!multiline && textWidth > content.width) content.x -= textWidth - content.width + 2;
    const Rect outer = painter.clip();
    const Rect clip = style.padding.Remove(rect);
    // A clip of its own only when the text (and caret) would stick out: each clip is a draw call.
    const Vector2 needed = TextLayout::Size(font, text, multiline && style.wordWrap ? content.width : 0);
    // The 3 spare pixels cover the caret, which starts 1 pixel after the text and is 1.5 wide. A
    // negative outer width means no clip is set, so the field's own box is used as it is;
    // otherwise the two are intersected, which keeps the text inside an enclosing group.
    if (needed.x + 3 > clip.width || needed.y > clip.height)
        painter.SetClip(outer.width < 0
                            ? clip
                            : Rect::MinMaxRect(std::max(clip.x, outer.x), std::max(clip.y, outer.y),
                                               std::min(clip.xMax(), outer.xMax()),
                                               std::min(clip.yMax(), outer.yMax())));
    const Rect& shownClip = painter.clip();
    if (shownClip.width < 0 || (shownClip.width > 0 && shownClip.height > 0)) {
        TextSettings ts;
        ts.font = &font;
        ts.alignment = style.alignment;
        ts.wordWrap = multiline && style.wordWrap;
        const GUIStyleState& st = style.StateFor({hover, false, focused});
        // DrawText gets a finished colour, so the tint is multiplied in here, while DrawBackground
        // above takes it as an argument.
        ts.color = Color(st.textColor.r * tint.r, st.textColor.g * tint.g, st.textColor.b * tint.b,
                         st.textColor.a * tint.a);
        painter.DrawText(content, text, ts);
        if (focused) {  // caret after the last character
            // Repeats the layout with the same wrap width and alignment as the text just drawn, so
            // the caret lands behind it. Typing only appends, so the end of the last line is the
            // one caret position.
            const auto lines = TextLayout::Lines(font, text, ts.wordWrap ? content.width : 0);
            const auto pens = TextLayout::Place(font, lines, content, style.alignment);
            const float x = pens.back().x + lines.back().width + 1;
            const float top = pens.back().y - font.ascent();
            painter.FillRect(Rect(x, top, 1.5f, font.lineHeight()), ts.color);
        }
    }
    // The painter is shared by the whole pass, so a clip left behind here would cut off the
    // controls drawn next.
    painter.SetClip(outer);
    return text;
}

// Thumb extent along a track of `length` for `visible` of `content`, and where it starts.
void ThumbOf(float length, float visible, float content, float scroll, float& start, float& size) {
    // A 200-pixel track showing 100 of 400 gets a thumb of 50; showing 100 of 4000 would give 5,
    // which is raised to 16. The inner min keeps the lower bound from passing the upper one on
    // tracks shorter than kMinThumb, as std::clamp requires.
    size = content > 0 ? std::clamp(length * visible / content, std::min(kMinThumb, length), length) : length;
    const float maxScroll = std::max(0.0f, content - visible);
    // With that thumb of 50, a scroll of 150 out of 300 starts it at (200 - 50) * 150 / 300 = 75.
    start = maxScroll > 0 ? (length - size) * scroll / maxScroll : 0;
}

// Dragging a bar: the thumb's centre follows the pointer along the track.
float DragBar(GUIPass& p, int id, const Rect& track, bool vertical, float visible, float content,
              float scroll) {
    const float maxScroll = std::max(0.0f, content - visible);
    const bool hover = GUI::enabled && p.Hover(track);
    // Hover matters only for starting a drag; once hot, the bar follows the pointer off the track
    // as well. A bar that is shown with nothing to scroll cannot be grabbed.
    if (hover && p.pointerDown && maxScroll > 0) p.hotControl = id;
    if (p.hotControl != id) return scroll;
    if (!p.pointerHeld) {
        p.hotControl = 0;
        return scroll;
    }
    const float length = vertical ? track.height : track.width;
    float start = 0, size = 0;
    ThumbOf(length, visible, content, scroll, start, size);
    const Vector2 local = p.LocalPointer();
    const float along = vertical ? local.y - track.y : local.x - track.x;
    const float room = length - size;
    // Inverse of ThumbOf: on a 200-pixel track with a thumb of 50 and 300 to scroll, a pointer at
    // 100 gives (100 - 25) / 150 = 0.5, so 150. A thumb that fills its track leaves no room and
    // gives 0.
    return room > 0 ? std::clamp((along - size * 0.5f) / room, 0.0f, 1.0f) * maxScroll : 0;
}

void DrawBar(GUIPass& p, const Rect& track, bool vertical, float visible, float content, float scroll,
             const GUIStyle& trackStyle, const GUIStyle& thumbStyle, bool active) {
    InterfacePainter& painter = p.Painter();
    const Color tint = p.Tint();
    trackStyle.DrawBackground(painter, p.ToPass(track), {}, tint);
    float start = 0, size = 0;
    ThumbOf(vertical ? track.height : track.width, visible, content, scroll, start, size);
    const Rect thumb = vertical ? Rect(track.x, track.y + start, track.width, size)
                                : Rect(track.x + start, track.y, size, track.height);
    thumbStyle.DrawBackground(painter, p.ToPass(thumb), {p.Hover(thumb), active, false}, tint);
}

// Any other mode hides the bar even when the content overflows. It then takes no room and cannot
// be dragged, though the wheel still scrolls vertically.
bool Shown(ScrollBarMode mode, bool needed) {
    return mode == ScrollBarMode::Always || (mode == ScrollBarMode::WhenNeeded && needed);
}

}  // namespace

// Labels and boxes take no control id, so they never hold focus or a drag.
void GUI::Label(const Rect& r, std::string_view text) {
    Label(r, text, Style("label"));
}
void GUI::Label(const Rect& r, const std::shared_ptr<Texture2D>& image) {
    GUIPass& p = GUIPass::Get();
    Style("label").Draw(p.Painter(), p.ToPass(r), {}, image, {}, p.Tint());
}
void GUI::Label(const Rect& r, std::string_view text, const GUIStyle& style) {
    GUIPass& p = GUIPass::Get();
    style.Draw(p.Painter(), p.ToPass(r), text, nullptr, {}, p.Tint());
}
void GUI::Label(const Rect& r, std::string_view text, std::string_view styleName) {
    Label(r, text, Style(styleName));
}
void GUI::Box(const Rect& r, std::string_view text) {
    Box(r, text, Style("box"));
}
void GUI::Box(const Rect& r, std::string_view text, const GUIStyle& style) {
    Label(r, text, style);
}

bool GUI::Button(const Rect& r, std::string_view text) {
    return PressControl(r, text, nullptr, Style("button"));
}
bool GUI::Button(const Rect& r, const std::shared_ptr<Texture2D>& image) {
    return PressControl(r, {}, image, Style("button"));
}
bool GUI::Button(const Rect& r, std::string_view text, const GUIStyle& style) {
    return PressControl(r, text, nullptr, style);
}
bool GUI::Button(const Rect& r, std::string_view text, std::string_view styleName) {
    return PressControl(r, text, nullptr, Style(styleName));
}
bool GUI::Button(const Rect& r, const std::shared_ptr<Texture2D>& image, const GUIStyle& style) {
    return PressControl(r, {}, image, style);
}
bool GUI::RepeatButton(const Rect& r, std::string_view text) {
    return Button(r, text);
}
bool GUI::RepeatButton(const Rect& r, const std::shared_ptr<Texture2D>& image) {
    return Button(r, image);
}
bool GUI::RepeatButton(const Rect& r, std::string_view text, const GUIStyle& style) {
    return Button(r, text, style);
}
bool GUI::RepeatButton(const Rect& r, std::string_view text, std::string_view styleName) {
    return Button(r, text, styleName);
}

float GUI::HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue) {
    return HorizontalSlider(r, value, leftValue, rightValue, Style("horizontalslider"),
                            Style("horizontalsliderthumb"));
}

float GUI::HorizontalSlider(const Rect& r, float value, float leftValue, float rightValue,
                            const GUIStyle& slider, const GUIStyle& thumb) {
    GUIPass& p = GUIPass::Get();
    const int id = p.NewControl(&r);
    // Without a fixed width the thumb is as wide as the slider is high. The cap at r.width keeps
    // the travel from going negative.
    const float thumbWidth = std::min(thumb.fixedWidth > 0 ? thumb.fixedWidth : r.height, r.width);
    const bool hover = GUI::enabled && p.Hover(r);
    if (hover && p.pointerDown) p.hotControl = id;
    // leftValue may be the larger end. std::clamp needs ordered bounds, while the mapping below
    // uses the ends as given, so the direction is kept.
    const float lo = std::min(leftValue, rightValue), hi = std::max(leftValue, rightValue);
    float result = std::clamp(value, lo, hi);
    if (p.hotControl == id) {
        if (p.pointerHeld) {
            const float room = r.width - thumbWidth;
            // For a slider at x = 10, 110 wide with a thumb of 10, a pointer at 35 gives (35 - 10
            // - 5) / 100 = 0.2: the value 2 on a range from 0 to 10, and 8 on one from 10 to 0.
            const float t =
                room > 0 ? std::clamp((p.LocalPointer().x - r.x - thumbWidth * 0.5f) / room, 0.0f, 1.0f) : 0;
            result = leftValue + (rightValue - leftValue) * t;
            // Only a drag sets the flag. An out-of-range value that is merely clamped comes back
            // different without it.
            if (result != value) changed = true;
        } else {
            p.hotControl = 0;
        }
    }
    const float span = rightValue - leftValue;
    // Worked out again from the result, so the thumb is drawn at the value returned in this pass.
    // Equal ends put it at the left instead of dividing by zero.
    const float t = span != 0 ? std::clamp((result - leftValue) / span, 0.0f, 1.0f) : 0;
    InterfacePainter& painter = p.Painter();
    const Color tint = p.Tint();
    slider.DrawBackground(painter, p.ToPass(r), {hover, false, false}, tint);
    const Rect thumbRect(r.x + t * (r.width - thumbWidth), r.y, thumbWidth, r.height);
    thumb.DrawBackground(painter, p.ToPass(thumbRect), {hover, p.hotControl == id, false}, tint);
    return result;
}

std::string GUI::TextField(const Rect& r, const std::string& text, int maxLength) {
    return TextControl(r, text, maxLength, Style("textfield"), false);
}
std::string GUI::TextField(const Rect& r, const std::string& text, int maxLength, const GUIStyle& style) {
    return TextControl(r, text, maxLength, style, false);
}
std::string GUI::TextArea(const Rect& r, const std::string& text, int maxLength) {
    return TextControl(r, text, maxLength, Style("textarea"), true);
}
std::string GUI::TextArea(const Rect& r, const std::string& text, int maxLength, const GUIStyle& style) {
    return TextControl(r, text, maxLength, style, true);
}

void GUI::NameArea(std::string name, const Rect& r) {
    if (!name.empty()) GUIPass::Get().ShowNamed(std::move(name), r);
}

void GUI::SetNextControlName(std::string name) {
    // EndPass clears a name still waiting here, so it does not carry over into the next pass.
    GUIPass::Get().nextControlName = std::move(name);
}

void GUI::FocusControl(std::string_view name) {
    GUIPass& p = GUIPass::Get();
    // This finds only controls already named in the current pass; other names have to wait as
    // pending.
    for (const auto& [id, controlName] : p.names)
        if (controlName == name) {
            p.keyboardControl = id;
            p.pendingFocus.clear();
            return;
        }
    p.pendingFocus = std::string(name);
    // EndPass raises the count to 1 at the end of this pass and to 2 at the end of the next, where
    // the request is dropped. A control drawn later in this pass or during the next one is still
    // in time.
    p.pendingFocusPasses = 0;
}

std::string GUI::GetNameOfFocusedControl() {
    // Raw does not open a pass, so the question can be asked at any time without side effects.
    const GUIPass& p = GUIPass::Raw();
    if (p.keyboardControl == 0) return {};
    if (auto it = p.names.find(p.keyboardControl); it != p.names.end()) return it->second;
    // Early in a pass the focused control may not have been drawn yet, so the names of the
    // previous pass fill in.
    if (auto it = p.lastNames.find(p.keyboardControl); it != p.lastNames.end()) return it->second;
    return {};
}

Vector2 GUI::BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect,
                             bool alwaysShowHorizontal, bool alwaysShowVertical) {
    // False does not hide a bar; it leaves the bar to appear when the content overflows.
    return BeginScrollView(position, scrollPosition, viewRect,
                           alwaysShowHorizontal ? ScrollBarMode::Always : ScrollBarMode::WhenNeeded,
                           alwaysShowVertical ? ScrollBarMode::Always : ScrollBarMode::WhenNeeded);
}

Vector2 GUI::BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect,
                             ScrollBarMode horizontal, ScrollBarMode vertical) {
    GUIPass& p = GUIPass::Get();
    // Both ids are taken whether or not the bars show, so a bar appearing or vanishing does not
    // change how many ids the view uses.
    const int hId = p.NewControl();
    const int vId = p.NewControl();
    const GUIStyle& hStyle = Style("horizontalscrollbar");
    const GUIStyle& vStyle = Style("verticalscrollbar");
    const float barW = vStyle.fixedWidth > 0 ? vStyle.fixedWidth : 14;
    const float barH = hStyle.fixedHeight > 0 ? hStyle.fixedHeight : 14;

    // A bar takes room from the other direction, which can make that one needed too.
    bool showV = Shown(vertical, viewRect.height > position.height);
    bool showH = Shown(horizontal, viewRect.width > position.width - (showV ? barW : 0));
    // In a 100 x 100 area with 14-pixel bars, content of 120 x 95 first needs only the horizontal
    // bar; the 86 pixels left are then too low for 95, so the vertical one appears too. No further
    // look is needed, since this step can only change showV when showH is already true.
    showV = Shown(vertical, viewRect.height > position.height - (showH ? barH : 0));
    const Rect visible(position.x, position.y, position.width - (showV ? barW : 0),
                       position.height - (showH ? barH : 0));

    Vector2 scroll = scrollPosition;
    // A wheel delta of -1 moves the content on by 20 pixels. This comes before the bars, so a drag
    // in the same pass overrides it.
    if (enabled && p.Hover(visible)) scroll.y -= Input::mouseScrollDelta().y * kWheelStep;
    const Rect vTrack(visible.xMax(), position.y, barW, visible.height);
    const Rect hTrack(position.x, visible.yMax(), visible.width, barH);
    if (showV) scroll.y = DragBar(p, vId, vTrack, true, visible.height, viewRect.height, scroll.y);
    if (showH) scroll.x = DragBar(p, hId, hTrack, false, visible.width, viewRect.width, scroll.x);
    // Clamped after all input, which also pulls back an old position when the content has shrunk:
    // 400 of content in a 100-pixel view allows 0 to 300.
    scroll.x = std::clamp(scroll.x, 0.0f, std::max(0.0f, viewRect.width - visible.width));
    scroll.y = std::clamp(scroll.y, 0.0f, std::max(0.0f, viewRect.height - visible.height));
    // The bars are drawn from the clamped position, so the thumbs agree with the returned scroll.
    if (showV)
        DrawBar(p, vTrack, true, visible.height, viewRect.height, scroll.y, vStyle,
                Style("verticalscrollbarthumb"), p.hotControl == vId);
    if (showH)
        DrawBar(p, hTrack, false, visible.width, viewRect.width, scroll.x, hStyle,
                Style("horizontalscrollbarthumb"), p.hotControl == hId);

    BeginGroup(visible);
    GUIGroup& g = p.groups.back();
    // BeginGroup put the origin at the visible area's corner. Moving it back by the scroll makes a
    // control at y = 60 appear 10 pixels down when the view starts at 0 and the scroll is 50.
    g.offset -= scroll + viewRect.position();
    // The mark lets each End function refuse the other's group.
    g.scrollView = true;
    return scroll;
}

void GUI::EndScrollView() {
    GUIPass& p = GUIPass::Get();
    // The bottom entry belongs to the pass itself and must stay, because BeginGroup reads its
    // parent from the top of the stack. A mismatched call leaves the stack as it was.
    if (p.groups.size() < 2 || !p.groups.back().scrollView) {
        Log::Warning("GUI: EndScrollView without a matching BeginScrollView");
        return;
    }
    p.groups.pop_back();
}

void GUI::BeginGroup(const Rect& r) {
    GUIPass& p = GUIPass::Get();
    const GUIGroup& parent = p.groups.back();
    GUIGroup g;
    // Offsets add up: a group at (10, 10) inside one at (100, 50) starts at (110, 60).
    g.offset = parent.offset + r.position();
    const Rect area(g.offset, r.size());
    g.clip = parent.clip.width < 0
                 ? area
                 : Rect::MinMaxRect(std::max(area.x, parent.clip.x), std::max(area.y, parent.clip.y),
                                    std::min(area.xMax(), parent.clip.xMax()),
                                    std::min(area.yMax(), parent.clip.yMax()));
    // A child spanning 150 to 200 in a parent clipped to 0 to 100 gives a width of -50. Left
    // negative, it would read as no clip at all and show everything.
    if (g.clip.width < 0) g.clip.width = 0;  // nothing visible, but still clipped
    if (g.clip.height < 0) g.clip.height = 0;
    p.groups.push_back(g);
}

void GUI::EndGroup() {
    GUIPass& p = GUIPass::Get();
    if (p.groups.size() < 2 || p.groups.back().scrollView) {
        Log::Warning("GUI: EndGroup without a matching BeginGroup");
        return;
    }
    p.groups.pop_back();
}

void GUI::DrawTexture(const Rect& r, const std::shared_ptr<Texture2D>& image, ScaleMode scaleMode,
                      bool /*alphaBlend*/, float imageAspect) {
    if (!image) return;
    GUIPass& p = GUIPass::Get();
    const float aspect = imageAspect > 0
                             ? imageAspect
                             : static_cast<float>(image->width()) / static_cast<float>(image->height());
    Rect dest = p.ToPass(r);
    Rect uv = kFullUv;
    // A rectangle of zero height takes the image's own aspect, which avoids a division by zero.
    const float rectAspect = r.height != 0 ? r.width / r.height : aspect;
    if (scaleMode == ScaleMode::ScaleToFit) {
        // A square image in a 200 x 100 rectangle is drawn 100 wide and moved in by 50, centred
        // between empty sides.
        if (rectAspect > aspect) {
            const float w = dest.height * aspect;
            dest = Rect(dest.x + (dest.width - w) * 0.5f, dest.y, w, dest.height);
        } else {
            const float h = dest.width / aspect;
            dest = Rect(dest.x, dest.y + (dest.height - h) * 0.5f, dest.width, h);
        }
    } else if (scaleMode == ScaleMode::ScaleAndCrop) {
        // The same square image in 200 x 100 keeps its full width but shows only half its height,
        // with v from 0.25 to 0.75. Other modes stretch the whole image over the rectangle.
        if (rectAspect > aspect) {
            const float h = aspect / rectAspect;  // fraction of the image's height shown
            uv = Rect(0, (1 - h) * 0.5f, 1, h);
        } else {
            const float w = rectAspect / aspect;
            uv = Rect((1 - w) * 0.5f, 0, w, 1);
        }
    }
    p.Painter().FillRect(dest, p.Tint(), image, uv);
}

void GUI::DrawTextureWithTexCoords(const Rect& r, const std::shared_ptr<Texture2D>& image, const Rect& uv) {
    if (!image) return;
    GUIPass& p = GUIPass::Get();
    p.Painter().FillRect(p.ToPass(r), p.Tint(), image, uv);
}

void GUI::BeginPass() {
    GUIPass::Raw().Begin();
}

bool GUI::passOpen() {
    return GUIPass::Raw().open;
}

void GUI::EndPass(DrawList2D& out) {
    GUIPass& p = GUIPass::Raw();
    // When no control ran, the pass was never opened; beginning it here lets the focus and drag
    // handling below run for that frame too.
    if (!p.open) p.Begin();
    if (p.groups.size() > 1) Log::Warning("GUI: a group or scroll view was not ended in this pass");
    if (p.pointerDown && !p.pointerDownClaimed) p.keyboardControl = 0;  // a press elsewhere drops focus
    // A bar or slider frees itself on release only if it is drawn in that pass. This also covers
    // one that has disappeared in the middle of a drag.
    if (!p.pointerHeld) p.hotControl = 0;
    if (!p.pendingFocus.empty() && ++p.pendingFocusPasses > 1) p.pendingFocus.clear();
    p.quads.EmitTo(out, true);
    p.quads.Clear();
    // Kept for GetNameOfFocusedControl. The clear that follows is needed because a moved-from
    // container has no guaranteed contents.
    p.lastNames = std::move(p.names);
    p.names.clear();
    p.nextControlName.clear();
    p.open = false;
    // Settings last for one pass, so a tint, matrix or disabled state left behind by one caller
    // does not affect the next frame.
    color = Color(1, 1, 1, 1);
    matrix = Matrix4x4::identity();
    skin = nullptr;
    depth = 0;
    enabled = true;
    changed = false;
}

// Restores the same defaults as EndPass but emits no quads.
void GUI::Reset() {
    GUIPass::Raw().Reset();
    color = Color(1, 1, 1, 1);
    matrix = Matrix4x4::identity();
    skin = nullptr;
    depth = 0;
    enabled = true;
    changed = false;
}

}  // namespace eng
