// InterfaceSystem: frame step 7. The World has called OnGUI on every component (which drew into the
// immediate-mode pass, begun by the first GUI call of the frame); InterfacePass then runs the retained
// interface and fills the frame's draw list: retained elements first, the immediate-mode quads over
// them. The list stays as it is until the next frame's InterfacePass, so the renderer may read it
// at any time in between (ui::FrameDrawList()).
#pragma once

#include "engine/core/System.h"
#include "engine/ui/QuadBuffer.h"
#include "engine/ui/RetainedInterface.h"

namespace eng {

class DrawList2D;

namespace ui {
// The interface draw list of the last finished frame.
DrawList2D& FrameDrawList();
}  // namespace ui

class InterfaceSystem : public System {
  public:
    void InterfacePass() override;
    RetainedInterface& retained() { return retained_; }

  private:
    RetainedInterface retained_;
    QuadBuffer retainedQuads_;
};

}  // namespace eng
