// InterfaceControls: the named controls of the last interface pass with where they were laid out, so
// scripts and tests can aim at a control by name at any screen size. Retained controls (Selectables)
// are named by their object and its path under the canvas; immediate-mode ones by the name given with
// GUI::SetNextControlName (or GUI::NameArea for a hand-drawn button).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"

namespace eng {

struct NamedControl {
    std::string name;  // the object's name, or the immediate-mode control's name
    std::string path;  // retained: names from the canvas down, "/"-separated; else the name
    Rect rect;         // interface coordinates, as drawn
};

class InterfaceControls {
  public:
    // The interface pass: immediate-mode controls are added while OnGUI runs (the list starts
    // afresh with each immediate-mode pass); EndPass puts the retained ones below them and shows
    // the whole list until the next pass.
    static void BeginPass();
    static void Add(std::string name, std::string path, const Rect& rect);
    static void EndPass(std::vector<NamedControl> retained);

    // The controls shown by the last pass, in drawing order (retained first).
    static const std::vector<NamedControl>& shown();
    // The topmost shown control whose name or path is `name`, or whose path ends in "/name"; nullopt
    // when none is shown or it has no area.
    static std::optional<Rect> Find(std::string_view name);

    static void Reset();  // tests
};

}  // namespace eng
