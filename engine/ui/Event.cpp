// The current interface event, with the pointer in the coordinates of the current group.
#include "engine/ui/Event.h"

#include "engine/ui/GUIPass.h"

namespace eng {

Event& Event::current() {
    GUIPass& p = GUIPass::Get();
    p.event.mousePosition = p.LocalPointer();
    return p.event;
}

}  // namespace eng
