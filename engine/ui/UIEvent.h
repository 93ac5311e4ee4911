// UIEvent: a list of listeners a retained element calls (Button::onClick, InputField::onEndEdit).
#pragma once

#include <functional>
#include <vector>

namespace eng {

template <class... Args>
class UIEvent {
  public:
    void AddListener(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Calls a copy of the list, so a listener may add or remove listeners safely.
    void Invoke(Args... args) const {
        const auto listeners = listeners_;
        for (const auto& l : listeners)
            l(args...);
    }

  private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace eng
