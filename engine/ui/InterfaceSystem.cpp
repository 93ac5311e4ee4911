// The interface pass of the frame and the frame's interface draw list.
#include "engine/ui/InterfaceSystem.h"

#include "engine/core/World.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Font.h"
#include "engine/ui/GUI.h"
#include "engine/ui/InterfaceControls.h"

namespace eng {

DrawList2D& ui::FrameDrawList() {
    static DrawList2D list;
    return list;
}

void InterfaceSystem::InterfacePass() {
    DrawList2D& list = ui::FrameDrawList();
    list.Clear();
    retainedQuads_.Clear();
    retained_.Run(World::Get(), retainedQuads_);
    retainedQuads_.EmitTo(list, false);
    GUI::EndPass(list);  // begins an empty pass first when no OnGUI drew anything
    InterfaceControls::EndPass(retained_.ShownControls());
    Font::FlushAll();    // glyphs first used this frame
}

}  // namespace eng
