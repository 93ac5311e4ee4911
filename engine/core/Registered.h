// Registered<T>: the live instances of one component type in creation order, kept by the instances
// themselves. A frame that needs every camera, canvas or light reads this list instead of walking
// every object of the world.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng {

// A member of T built with `this`: it joins T's list when T is made and leaves it when T goes.
// Listed instances may be disabled or on inactive objects; callers filter with isActiveAndEnabled.
template <class T>
class Registered {
  public:
    explicit Registered(T* self) : self_(self) {
        List().push_back(self);
        ++VersionRef();
    }
    ~Registered() {
        auto& list = List();
        if (const auto it = std::find(list.begin(), list.end(), self_); it != list.end()) list.erase(it);
        ++VersionRef();
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

    // Every T alive now, oldest first.
    static const std::vector<T*>& All() { return List(); }
    // Changes whenever a T joins or leaves: what a reader worked out per entry of All() holds while
    // it stays the same.
    static std::uint64_t Version() { return VersionRef(); }

  private:
    // Never freed: components held by other statics may go after this list would have.
    static std::vector<T*>& List() {
        static auto* list = new std::vector<T*>;
        return *list;
    }
    static std::uint64_t& VersionRef() {
        static std::uint64_t version = 0;
        return version;
    }
    T* self_;
};

}  // namespace eng
