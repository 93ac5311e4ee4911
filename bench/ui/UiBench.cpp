// CPU time of one interface pass with 200 controls: the immediate-mode controls a heads-up display
// and a paint window use, and a retained canvas of 200 buttons in a grid, each from input to quads.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/GUI.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RetainedInterface.h"
#include "engine/ui/UIFactory.h"

namespace {

using namespace eng;

// 200 controls in a 20 x 10 grid: labels, buttons, repeat buttons, sliders and text fields, a
// quarter of them inside a scroll view.
void ImmediateControls(std::vector<float>& sliders, std::vector<std::string>& fields) {
    // These two count through the state vectors across both loops below. Every fifth control is a
    // slider and every fifth a text field, so 200 controls use 40 entries of each vector; a caller
    // that passes shorter vectors is read and written past the end.
    int slider = 0, field = 0;
    auto control = [&](int i, const Rect& r) {
        switch (i % 5) {
            case 0:
                GUI::Label(r, "Label " + std::to_string(i));
                break;
            case 1:
                GUI::Button(r, "Button");
                break;
            case 2:
                GUI::RepeatButton(r, "Hold");
                break;
            case 3:
                // The comma runs last, so the index read on both sides is the same and moves on
                // only after the new value is stored.
                sliders[slider] = GUI::HorizontalSlider(r, sliders[slider], 0, 1), ++slider;
                break;
            case 4:
                fields[field] = GUI::TextField(r, fields[field], 32), ++field;
                break;
        }
    };
    // Ten controls to a row: i = 149 lands at x = 1135, y = 430 and ends at y = 456, just above
    // the scroll view that starts at 470.
    for (int i = 0; i < 150; ++i)
        control(i, Rect(10.0f + static_cast<float>(i % 10) * 125, 10.0f + static_cast<float>(i / 10) * 30,
                        120, 26));
    // Static, so the scroll position returned by one pass is the input of the next, also across
    // separate runs of the benchmark.
    static Vector2 scroll;
    scroll = GUI::BeginScrollView(Rect(10, 470, 600, 240), scroll, Rect(0, 0, 580, 50 * 30), false, true);
    // Positions here are relative to the scrolled content: the last row, i = 199, ends at 1496
    // within the content height of 1500, while the view shows 240 of it.
    for (int i = 150; i < 200; ++i)
        control(i, Rect(4, static_cast<float>(i - 150) * 30, 560, 26));
    GUI::EndScrollView();
}

void BM_ImmediatePass200Controls(benchmark::State& state) {
    Log::SetQuiet(true);
    Screen::Set(1280, 720, 96);
    Input::Reset();
    GUI::Reset();
    std::vector<float> sliders(40, 0.5f);
    std::vector<std::string> fields(40, "some text");
    DrawList2D list;
    GUI::BeginPass();
    ImmediateControls(sliders, fields);  // rasterises the glyphs once
    GUI::EndPass(list);
    for (auto _ : state) {
        // Emptied before each pass so that the counters after the loop describe a single pass.
        list.Clear();
        GUI::BeginPass();
        ImmediateControls(sliders, fields);
        GUI::EndPass(list);
        // Makes the result count as used, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(list.vertices().data());
    }
    // A quad takes four vertices, hence the division.
    state.counters["quads"] = static_cast<double>(list.vertices().size() / 4);
    state.counters["drawCalls"] = static_cast<double>(list.commands().size());
}
BENCHMARK(BM_ImmediatePass200Controls)->Unit(benchmark::kMicrosecond);

void BM_RetainedPass200Buttons(benchmark::State& state) {
    Log::SetQuiet(true);
    Screen::Set(1280, 720, 96);
    World::Reset();
    World& world = World::Get();
    GameObject* canvas = ui::CreateCanvas(world);
    GameObject* holder = ui::CreateElement(world, canvas, "ButtonHolder", Rect(0, 0, 1280, 720));
    auto* grid = holder->AddComponent<GridLayoutGroup>();
    // With the gaps a cell takes 124 x 34, so 10 columns by 20 rows span 1236 x 676 and fit the
    // 1280 x 720 holder.
    grid->cellSize = {120, 30};
    grid->spacing = {4, 4};
    for (int i = 0; i < 200; ++i)
        ui::CreateButton(world, holder, "Level" + std::to_string(i), {}, "Room " + std::to_string(i));
    RetainedInterface ui;
    QuadBuffer quads;
    RetainedInterface::PointerState pointer;
    // The pointer stays at one place, so each timed run gets the same input.
    pointer.position = {300, 200};
    // One run before the timed loop keeps first-time work out of the measurement.
    ui.Run(world, pointer, {}, quads);
    for (auto _ : state) {
        quads.Clear();
        ui.Run(world, pointer, {}, quads);
        benchmark::DoNotOptimize(quads.quads().data());
    }
    state.counters["quads"] = static_cast<double>(quads.quads().size());
    // Draw calls can be counted only once the quads are in a draw list. This happens after the
    // loop, so the conversion is not part of the measured time.
    DrawList2D list;
    quads.EmitTo(list, false);
    state.counters["drawCalls"] = static_cast<double>(list.commands().size());
    World::Reset();
}
BENCHMARK(BM_RetainedPass200Buttons)->Unit(benchmark::kMicrosecond);

}  // namespace
