// AudioListener: marks the ears of the scene (on the camera). The first active one is used; without
// one the listener sits at the origin looking down +z.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registered.h"

namespace eng {

class AudioListener : public Component {
  private:
    Registered<AudioListener> registered_{this};
};

}  // namespace eng
