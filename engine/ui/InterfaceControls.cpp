// The named controls of the last interface pass.
#include "engine/ui/InterfaceControls.h"

#include <iterator>

namespace eng {
namespace {

// `collecting` fills while a pass runs, and `shown` keeps the last finished pass, so a lookup in
// mid-pass still sees a complete list.
struct Lists {
    std::vector<NamedControl> collecting, shown;
};

Lists& GetLists() {
    static Lists lists;
    return lists;
}

bool Matches(const NamedControl& c, std::string_view name) {
    if (c.name == name || c.path == name) return true;
    // A partial path must start at a "/": for "Canvas/Panel/OK", "Panel/OK" matches but "nel/OK"
    // does not. The size test comes first because the index below would otherwise wrap around.
    return c.path.size() > name.size() && c.path.ends_with(name) &&
           c.path[c.path.size() - name.size() - 1] == '/';
}

}  // namespace

void InterfaceControls::BeginPass() {
    GetLists().collecting.clear();
}

void InterfaceControls::Add(std::string name, std::string path, const Rect& rect) {
    if (name.empty()) return;
    GetLists().collecting.push_back({std::move(name), std::move(path), rect});
}

void InterfaceControls::EndPass(std::vector<NamedControl> retained) {
    Lists& l = GetLists();
    // Retained controls go in first and immediate-mode ones after them, matching the drawing order
    // Find relies on.
    l.shown = std::move(retained);
    l.shown.insert(l.shown.end(), std::make_move_iterator(l.collecting.begin()),
                   std::make_move_iterator(l.collecting.end()));
    // The strings were moved out, and the emptied list keeps these controls from being shown again
    // by a later pass.
    l.collecting.clear();
}

const std::vector<NamedControl>& InterfaceControls::shown() {
    return GetLists().shown;
}

std::optional<Rect> InterfaceControls::Find(std::string_view name) {
    const auto& list = GetLists().shown;
    // A match without area is passed over, so a control of the same name further down can still be
    // found.
    for (auto it = list.rbegin(); it != list.rend(); ++it)  // drawn last is on top
        if (it->rect.width > 0 && it->rect.height > 0 && Matches(*it, name)) return it->rect;
    return std::nullopt;
}

void InterfaceControls::Reset() {
    GetLists().collecting.clear();
    GetLists().shown.clear();
}

}  // namespace eng
