// GameObject: activity in the hierarchy, component registration with the World, messages.
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go before the transform so their destructors may still read it.
    components_.clear();
}

bool GameObject::RecomputeActiveInHierarchy() const {
    bool active = true;
    for (const Transform* t = &transform_; t && active; t = t->parent())
        active = t->gameObject().active_;
    activeCached_ = active;
    activeVersion_ = hierarchyVersion_;
    return active;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    HierarchyChanged();
    // Components added while the object was inactive get their Awake when it becomes active.
    if (active && activeInHierarchy()) world_->WakeTree(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    world_->OnComponentAdded(c);
}

bool GameObject::SendMessage(std::string_view name) {
    bool handled = false;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->HandleMessage(name)) handled = true;
    return handled;
}

}  // namespace eng
