// Component: routines and named message handlers; the hooks themselves are driven by the World.
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::StartCoroutine(Routine routine) {
    if (routine.Done()) return;  // it ran to the end without waiting
    owner_->world().AddRoutine(*this, std::move(routine));
}

void Component::StopAllCoroutines() {
    owner_->world().StopRoutines(*this);
}

void Component::OnMessage(std::string name, std::function<void()> handler) {
    messages_.emplace_back(std::move(name), std::move(handler));
}

bool Component::HandleMessage(std::string_view name) {
    bool handled = false;
    // By index: a handler may register further handlers.
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (messages_[i].first != name) continue;
        auto handler = messages_[i].second;  // a copy survives the handler replacing itself
        handler();
        handled = true;
    }
    return handled;
}

}  // namespace eng
