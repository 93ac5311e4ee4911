// Resources by path: object templates (Prefab factories) and shared assets (textures, sounds, skins),
// registered by content code at start-up and looked up by the game. An unknown path gives nullptr.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace eng {

class World;
class GameObject;

// A template: a factory that builds a fresh object tree in a world.
class Prefab {
public:
    explicit Prefab(std::string path, std::function<GameObject*(World&)> build)
        : path_(std::move(path)), build_(std::move(build)) {}
    const std::string& path() const { return path_; }
    GameObject* Build(World& world) const { return build_(world); }

private:
    std::string path_;
    std::function<GameObject*(World&)> build_;
};

class Resources {
public:
    // A factory runs on the first Load of its path; the result is kept until Reset.
    template <class T>
    static void Register(std::string path, std::function<std::shared_ptr<T>()> factory) {
        RegisterErased(std::move(path), typeid(T), [f = std::move(factory)] { return std::shared_ptr<void>(f()); });
    }
    static void RegisterPrefab(std::string path, std::function<GameObject*(World&)> build) {
        auto prefab = std::make_shared<Prefab>(path, std::move(build));
        Register<Prefab>(std::move(path), [prefab] { return prefab; });
    }
    // nullptr for an unknown path or one registered with another type.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(path, typeid(T)));
    }
    static bool Has(std::string_view path);
    // Drops a path's factory and loaded instance; true if it was registered. A layer that replaces
    // another's resource on purpose forgets it first, so the replacement is not logged as a slip.
    static bool Forget(std::string_view path);
    // Forgets the loaded instances (factories stay registered).
    static void Unload();
    // Forgets everything; tests use it.
    static void Reset();

private:
    static void RegisterErased(std::string path, std::type_index type, std::function<std::shared_ptr<void>()> f);
    static std::shared_ptr<void> LoadErased(std::string_view path, std::type_index type);
};

}  // namespace eng
