// World: owns every GameObject of the loaded scene and of the persistent set, runs the frame, loads
// scenes and makes objects from templates. One per process (World::Get), resettable for tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/System.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

using SceneBuilder = std::function<void(World&)>;

class World {
  public:
    static World& Get();
    // Destroys every object (OnDestroy runs), systems, scenes and routines; a fresh world follows.
    static void Reset();

    // --- objects ---
    GameObject* CreateObject(std::string name = "GameObject");
    // Removed at the end of this frame (or after `delaySeconds` of game time). Children go too. From
    // the call on (or once the delay is over) the object and its children get no further hooks.
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component);
    // Marks a root object (and so its children) to survive scene loads.
    void DontDestroyOnLoad(GameObject* object);
    // Builds the template's tree and places its root; Awake of the new components runs once it is
    // placed. nullptr (with a log line) when the template builds nothing.
    GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation);
    GameObject* Instantiate(const Prefab& prefab);

    // First active object with this name / tag; nullptr when none.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    template <class T>
    T* FindObjectOfType() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // --- scenes ---
    static void RegisterScene(std::string name, SceneBuilder builder);
    static bool HasScene(std::string_view name);
    // Takes effect at the start of the next frame (step 2); an unknown name is refused with a log
    // line. The last request of a frame wins.
    void LoadScene(std::string name);
    const std::string& activeSceneName() const { return activeScene_; }
    bool IsSceneLoaded(std::string_view name) const { return activeScene_ == name; }

    // --- frame ---
    void AddSystem(std::shared_ptr<System> system);
    template <class T>
    T* GetSystem() const;
    // One frame in the documented order; advances Time first.
    void Frame();
    // OnApplicationQuit on every component.
    void Quit();

    // Routines owned by a component's object (Component::StartCoroutine).
    void AddRoutine(Component& owner, Routine routine);
    void StopRoutines(const GameObject& owner);
    void StopRoutines(const Component& owner);
    // Routines still waiting (stopped ones not counted).
    std::size_t RoutineCount() const;

    ~World();

  private:
    friend class GameObject;
    World();
    void OnComponentAdded(Component& component);
    void WakeTree(GameObject& object);
    void LoadPendingScene();
    void CollectDelayedDestroys();
    void ProcessDestroyed();
    void CollectGoingObjects();
    void FreeDoomedComponents(std::size_t count);
    void FreeGoingObjects();
    void ProcessDestroyedForReset();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::shared_ptr<System>> systems_;
    std::string activeScene_;
};

template <class T>
T* World::GetSystem() const {
    for (const auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy())
            for (T* t : o->GetComponents<T>())
                out.push_back(t);
    return out;
}

template <class T>
T* World::FindObjectOfType() const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy())
            if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace eng
