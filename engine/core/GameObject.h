// GameObject: a named, tagged node of the scene with a Transform and components. Objects are owned by
// the World; create them with World::CreateObject or Instantiate, remove them with World::Destroy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class World;

class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }  // 0..31, used by physics layer masks
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return active_; }
    // Kept between hierarchy changes: the frame asks it for every component in every pass.
    bool activeInHierarchy() const {
        return activeVersion_ == hierarchyVersion_ ? activeCached_ : RecomputeActiveInHierarchy();
    }
    // Called by whatever changes which objects are active under which parents (SetActive, and the
    // Transform's re-parenting); every object then recomputes activeInHierarchy on its next read.
    static void HierarchyChanged() { ++hierarchyVersion_; }
    // Changes whenever an object was activated, deactivated or re-parented anywhere.
    static std::uint64_t hierarchyVersion() { return hierarchyVersion_; }
    // Activating an object wakes (Awake) the components that were added while it was inactive.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    // Adds a component; its Awake runs at once (if the object is active), Start before its first Update.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->hooks_ = Component::HooksOf<T>();
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first: this object, then its children in order. Inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls every handler registered under this name on this object's components; true if any ran.
    bool SendMessage(std::string_view name);

  private:
    friend class World;
    void Attach(std::unique_ptr<Component> component);
    bool RecomputeActiveInHierarchy() const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    static inline std::uint64_t hierarchyVersion_ = 1;
    mutable std::uint64_t activeVersion_ = 0;  // the hierarchy version activeCached_ was read at
    mutable bool activeCached_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>())
        out.push_back(t);
    for (Transform* child : transform_.children()) {
        auto sub = child->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace eng
