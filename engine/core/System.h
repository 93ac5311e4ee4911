// A System is an engine layer that plugs into the frame (input, physics, renderer, interface, audio).
// The World calls each registered system at its step of the frame, in registration order.
#pragma once

namespace eng {

class GameObject;

class System {
public:
    virtual ~System() = default;
    virtual void PollInput() {}                // step 1
    virtual void AfterSceneLoad() {}           // step 2, after the new scene's builder ran
    virtual void PhysicsStep(float /*dt*/) {}  // step 3, after FixedUpdate on all
    virtual void AfterPhysicsStep() {}         // step 3, trigger enter/exit are reported here
    virtual void BeforeLateUpdate() {}         // step 5, before LateUpdate on all (animation sampling)
    virtual void Render() {}                   // step 6 (skipped headless by the system itself)
    virtual void InterfacePass() {}            // step 7, after OnGUI on all components
    virtual void EndOfFrame() {}               // step 8, after end-of-frame routines
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}  // step 9, before it is freed
};

}  // namespace eng
