// Base of everything the world owns (objects and components), and Ref<T>, a handle that turns empty
// once its target is destroyed, so game code never follows a dangling pointer.
#pragma once

#include <memory>
#include <string>

namespace eng {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False from the moment the world really removes the object (end of frame, step 9).
    bool IsAlive() const { return *alive_; }
    const std::shared_ptr<bool>& LifeToken() const { return alive_; }

protected:
    void MarkDead() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

// A non-owning handle: behaves like T* while the target lives, like nullptr after it is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target), alive_(target ? target->LifeToken() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return alive_ && *alive_ ? target_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* target_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace eng
