// Drives the immediate-mode interface pass by pass with hand-made input, headless, and reads back the
// quads of the draw list (four vertices each, corners in the order top-left, top-right,
// bottom-right, bottom-left).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/GUI.h"

namespace eng::test {

struct DrawnQuad {
    Vector2 corner[4];
    Vector2 uv[4];
    Color color;
    Rect clip;
    const Texture2D* texture = nullptr;
};

inline std::vector<DrawnQuad> Quads(const DrawList2D& list) {
    std::vector<DrawnQuad> out;
    const auto& v = list.vertices();
    for (const DrawCommand2D& cmd : list.commands())
        for (std::uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; i += 6) {
            const std::uint32_t base = list.indices()[i];
            DrawnQuad q;
            for (int k = 0; k < 4; ++k) {
                q.corner[k] = v[base + k].position;
                q.uv[k] = v[base + k].uv;
            }
            q.color = v[base].color;
            q.clip = cmd.clip;
            q.texture = cmd.texture.get();
            out.push_back(q);
        }
    return out;
}

inline std::vector<DrawnQuad> QuadsOfColor(const DrawList2D& list, const Color& c) {
    std::vector<DrawnQuad> out;
    for (const DrawnQuad& q : Quads(list))
        if (q.color == c) out.push_back(q);
    return out;
}

// A frame of input lasting `dt` seconds: the pointer moves to (x, y) in interface coordinates and
// the primary button goes down or up only when `held` differs from its state.
inline void PointerFrame(float x, float y, bool held, float dt = 1.0f / 60) {
    Input::BeginFrame();
    InputEvent move;
    move.type = InputEvent::Type::MouseMove;
    move.position = {x, y};
    Input::Apply(move);
    if (held != Input::GetMouseButton(0)) {
        InputEvent b;
        b.type = held ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
        b.position = {x, y};
        Input::Apply(b);
    }
    Input::EndFrame(dt);
}

// A frame of input in which `text` is typed; the pointer stays where it is.
inline void TypedFrame(const std::string& text, float dt = 1.0f / 60) {
    Input::BeginFrame();
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = text;
    Input::Apply(e);
    Input::EndFrame(dt);
}

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        Input::Reset();
        GUI::Reset();
        Screen::Reset();
    }

    // Starts a frame of input: the pointer at (x, y) in interface coordinates, held or not.
    void Pointer(float x, float y, bool held) { PointerFrame(x, y, held); }
    // A frame in which `text` is typed (the pointer stays where it is).
    void Type(const std::string& text) { TypedFrame(text); }
    // One interface pass running `onGUI`; returns what it drew.
    DrawList2D Pass(const std::function<void()>& onGUI) {
        GUI::BeginPass();
        onGUI();
        DrawList2D list;
        GUI::EndPass(list);
        return list;
    }
};

}  // namespace eng::test
