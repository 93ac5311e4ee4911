// PreviewCamera: a free-flying camera for looking round a scene. W/S/A/D (or the arrows) move, Q/E
// sink and rise, Shift goes faster, and the mouse turns the view while the right button is held.
#pragma once

#include "engine/core/Component.h"

namespace content {

class PreviewCamera : public eng::Component {
  public:
    float speed = 120.0f;      // units per second
    float fastFactor = 4.0f;   // with Shift
    float turnDegrees = 2.5f;  // per unit of mouse axis

    void Start() override;
    void Update() override;

    // Puts a preview camera on the scene's main camera (or on a new one when the scene has none).
    static PreviewCamera* Attach();
    // For `lumiwing --scene`: a persistent helper attaches the preview camera once the next scene
    // has been built (scene loads take effect at the start of a frame).
    static void AttachAfterSceneLoad();

  private:
    float yaw_ = 0;
    float pitch_ = 0;
};

}  // namespace content
