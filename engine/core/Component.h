// Component: behaviour attached to a GameObject. The World calls the hooks in the frame order of
// docs/architecture.md ("The frame"); a disabled component gets no Update/FixedUpdate/LateUpdate/OnGUI.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider;  // defined by engine/physics

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Hooks, called by the World on the main thread.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDestroy() {}

    // The per-frame hooks a component type declares (overrides): the frame's passes visit only the
    // components that have the pass's hook. Worked out from the type in GameObject::AddComponent; a
    // hook it cannot see (declared private) counts as declared.
    enum Hook : unsigned char { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kOnGUI = 8, kAllHooks = 15 };
    template <class T>
    static constexpr unsigned char HooksOf();

    // Runs a coroutine owned by this component's object; it dies with the object.
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

    // Named message handlers, called by GameObject::SendMessage (animation clip events use this).
    void OnMessage(std::string name, std::function<void()> handler);
    bool HandleMessage(std::string_view name);

  private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyPending_ = false;  // World::Destroy(component): goes at the end of the frame
    unsigned char hooks_ = kAllHooks;
    std::vector<std::pair<std::string, std::function<void()>>> messages_;
};

template <class T>
constexpr unsigned char Component::HooksOf() {
    // Not declared: the name is found in Component itself. Out of reach counts as declared.
    using Plain = void (Component::*)();
    unsigned char hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Plain>; }) hooks |= kUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Plain>; })
        hooks |= kFixedUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Plain>; })
        hooks |= kLateUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnGUI), Plain>; }) hooks |= kOnGUI;
    return hooks;
}

}  // namespace eng
