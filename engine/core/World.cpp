// World: object ownership, the frame in its fixed order, scene loads, deferred destruction, routines.
// Hook passes walk one flat list per hook, of the components whose type declares it, in creation
// order; a pass visits only the components that existed when it began, so anything created during a
// pass joins the next pass of its kind.
#include "engine/core/World.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

// OnDestroy may destroy further objects; they go in the same step, up to this many rounds.
constexpr int kMaxDestroyRounds = 16;

// The table lives inside a function so it is built on first use, whatever the order in which
// static initialisers of other files call RegisterScene. std::less<> lets HasScene search with a
// string_view without building a string first.
std::map<std::string, SceneBuilder, std::less<>>& Scenes() {
    static std::map<std::string, SceneBuilder, std::less<>> scenes;
    return scenes;
}

// Holds the one world behind a pointer so that Reset can drop it and the next Get can build
// another.
std::unique_ptr<World>& Instance() {
    static std::unique_ptr<World> instance;
    return instance;
}

// Counts parent links up to the root: a root has depth 0, and c in a/b/c has depth 2.
// CollectGoingObjects sorts by this to reach children before their parents.
int Depth(const GameObject& object) {
    int depth = 0;
    for (const Transform* t = object.transform().parent(); t; t = t->parent())
        ++depth;
    return depth;
}

}  // namespace

struct World::Impl {
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        bool stopped;
        // What the routine waits for, copied from its promise whenever it suspends: the frame's two
        // walks over every waiting routine then read this list only, not each coroutine's frame.
        Routine::WaitKind wait = Routine::WaitKind::None;
        int frameQueued = 0;
        double resumeAt = 0;
        void ReadWait() {
            const auto& p = handle.promise();
            wait = p.wait;
            frameQueued = p.frameQueued;
            resumeAt = p.resumeAt;
        }
    };
    struct DelayedDestroy {
        // A Ref rather than a pointer, because the object may be destroyed earlier by another
        // call; the entry then finds it empty and is dropped.
        Ref<GameObject> object;
        double due;
    };
    enum class RoutinePhase { AfterUpdate, EndOfFrame };

    std::vector<Component*> components;  // every live component, creation order
    // Those with each per-frame hook (Component::HooksOf), creation order: a pass walks only its own.
    std::vector<Component*> updaters, fixedUpdaters, lateUpdaters, guiDrawers;
    std::vector<Component*> unstarted;   // waiting for their Start
    std::vector<Component*> awakeQueue;  // Awake held back while Instantiate places a new tree
    int deferAwake = 0;
    std::vector<RoutineEntry> routines;
    bool routinesStopped = false;  // some entry is marked stopped and waits to be dropped
    std::vector<DelayedDestroy> delayed;
    std::vector<Component*> doomedComponents;
    bool destroyRequested = false;
    bool scenePending = false;
    std::string pendingScene;
    // Scratch space kept between frames so destruction does not allocate each time.
    struct Doomed {
        int depth;
        std::size_t order;  // position in objects_
        GameObject* object;
    };
    std::vector<Doomed> going;
    std::vector<std::unique_ptr<GameObject>> freeing;

    // Gate for the per-frame hooks. Requiring started_ means a component never gets Update before
    // its Start, and a destroyed or deactivated one drops out at once, even in the middle of a
    // pass.
    static bool Runs(const Component& c) {
        return c.started_ && c.enabled_ && !c.destroyPending_ && !c.owner_->destroyPending_ &&
               c.owner_->activeInHierarchy();
    }
    static bool CanStart(const Component& c) {
        return c.awoken_ && c.enabled_ && !c.destroyPending_ && !c.owner_->destroyPending_ &&
               c.owner_->activeInHierarchy();
    }
    // Unlike CanStart, this does not look at enabled_: a disabled component on an active object
    // still gets Awake, while its Start waits until it is enabled.
    static bool CanAwake(const Component& c) {
        return !c.awoken_ && !c.destroyPending_ && !c.owner_->destroyPending_ &&
               c.owner_->activeInHierarchy();
    }
    static void Awake(Component& c) {
        // Set before the hook, so that if Awake leads back to WakeTree for the same object,
        // CanAwake refuses a second call.
        c.awoken_ = true;
        c.Awake();
    }
    static bool Going(const Component& c) { return c.destroyPending_ || c.owner_->destroyPending_; }

    template <class Hook>
    void Pass(const std::vector<Component*>& list, Hook hook) {
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (Runs(*c)) hook(*c);
        }
    }

    void StartPending() {
        if (unstarted.empty()) return;
        const std::size_t n = unstarted.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = unstarted[i];
            if (!c->started_ && CanStart(*c)) {
                // Set before Start runs, so the cleanup below counts this entry as done, and
                // passes accept the component from now on.
                c->started_ = true;
                c->Start();
            }
        }
        // Keep the ones still waiting (disabled, inactive) and any added by a Start.
        auto end = std::remove_if(unstarted.begin(), unstarted.begin() + static_cast<std::ptrdiff_t>(n),
                                  [](const Component* c) { return c->started_; });
        // Erases only the gap left among the first n entries. With n = 3, two of them started and
        // one more appended by a Start, the survivor stays at position 0, positions 1 and 2 go,
        // and the appended entry moves to position 1, so creation order holds.
        unstarted.erase(end, unstarted.begin() + static_cast<std::ptrdiff_t>(n));
    }

    void ResumeRoutines(RoutinePhase phase) {
        const std::size_t n = routines.size();
        for (std::size_t i = 0; i < n; ++i) {
            const RoutineEntry& e = routines[i];
            if (e.stopped) continue;
            bool due = false;
            if (phase == RoutinePhase::AfterUpdate)
                due = (e.wait == Routine::WaitKind::Seconds && WaitSeconds::Reached(e.resumeAt)) ||
                      (e.wait == Routine::WaitKind::NextFrame && Time::frameCount > e.frameQueued);
            else
                due = e.wait == Routine::WaitKind::EndOfFrame;
            if (!due) continue;  // most routines wait: the owner's state is read only for the due ones
            if (Going(*e.owner) || !e.owner->owner_->activeInHierarchy()) continue;
            Routine::Handle h = e.handle;
            h.promise().wait = Routine::WaitKind::None;
            h.resume();  // may add routines: `routines` can move, so index again below
            if (h.done()) {
                routines[i].stopped = true;
                routinesStopped = true;
            } else {
                routines[i].ReadWait();
            }
        }
        DropStoppedRoutines();
    }

    // Called only while no routine is running, so destroying the frames is safe.
    void DropStoppedRoutines() {
        if (!routinesStopped) return;
        routinesStopped = false;
        std::size_t keep = 0;
        for (std::size_t i = 0; i < routines.size(); ++i) {
            if (routines[i].stopped)
                routines[i].handle.destroy();
            else
                routines[keep++] = routines[i];
        }
        routines.resize(keep);
    }

    void DropComponentPointers() {
        auto gone = [](const Component* c) { return Going(*c); };
        for (auto* list : {&components, &updaters, &fixedUpdaters, &lateUpdaters, &guiDrawers})
            list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
        unstarted.erase(std::remove_if(unstarted.begin(), unstarted.end(), gone), unstarted.end());
        awakeQueue.erase(std::remove_if(awakeQueue.begin(), awakeQueue.end(), gone), awakeQueue.end());
    }
};

// --- lifetime ---

World::World() : impl_(std::make_unique<Impl>()) {}

World::~World() {
    // Coroutine frames may hold pointers into components: they go first.
    for (auto& r : impl_->routines)
        r.handle.destroy();
    // The handles are dead after the loop above; emptying the list keeps them from being used
    // again.
    impl_->routines.clear();
}

World& World::Get() {
    auto& instance = Instance();
    if (!instance) instance.reset(new World());
    return *instance;
}

// Ends the current world, persistent objects included. The instance stays in place while OnDestroy
// runs, so a hook that calls World::Get still reaches this world instead of creating a new one.
void World::Reset() {
    auto& instance = Instance();
    if (instance) {
        World& w = *instance;
        for (auto& o : w.objects_)
            o->destroyPending_ = true;
        // The flags were set directly rather than through Destroy, so the request must be raised
        // by hand or ProcessDestroyed would do nothing.
        w.impl_->destroyRequested = true;
        w.ProcessDestroyedForReset();
        instance.reset();
    }
    Scenes().clear();
}

// --- objects ---

GameObject* World::CreateObject(std::string name) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    return objects_.back().get();
}

void World::OnComponentAdded(Component& component) {
    impl_->components.push_back(&component);
    if (component.hooks_ & Component::kUpdate) impl_->updaters.push_back(&component);
    if (component.hooks_ & Component::kFixedUpdate) impl_->fixedUpdaters.push_back(&component);
    if (component.hooks_ & Component::kLateUpdate) impl_->lateUpdaters.push_back(&component);
    if (component.hooks_ & Component::kOnGUI) impl_->guiDrawers.push_back(&component);
    impl_->unstarted.push_back(&component);
    if (impl_->deferAwake > 0)
        impl_->awakeQueue.push_back(&component);
    else if (Impl::CanAwake(component))
        Impl::Awake(component);
}

// Gives Awake to the components in this subtree that have not had it yet. Calling it again does no
// harm, since CanAwake skips those already awoken. The loops use indexes because an Awake may add
// components or children.
void World::WakeTree(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!Impl::CanAwake(c)) continue;
        if (impl_->deferAwake > 0)
            impl_->awakeQueue.push_back(&c);
        else
            Impl::Awake(c);
    }
    // A child that is itself switched off ends the descent, so everything below it stays asleep
    // until a later call reaches it.
    const auto& children = object.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i]->gameObject().activeSelf()) WakeTree(children[i]->gameObject());
}

void World::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroyPending_) return;
    // With a delay nothing is flagged yet: the object and its children keep getting hooks until
    // CollectDelayedDestroys calls this again without one.
    if (delaySeconds > 0) {
        impl_->delayed.push_back({Ref<GameObject>(object), Time::time + delaySeconds});
        return;
    }
    // Flag the whole tree now so none of it gets another hook this frame.
    object->destroyPending_ = true;
    for (Transform* child : object->transform().children())
        Destroy(&child->gameObject());
    impl_->destroyRequested = true;
}

void World::Destroy(Component* component) {
    if (!component || component->destroyPending_) return;
    // The flag takes the component out of the hook passes at once, but its memory stays until
    // ProcessDestroyed, so pointers held during the frame remain usable. A second call returns
    // early and cannot queue it twice.
    component->destroyPending_ = true;
    impl_->doomedComponents.push_back(component);
    impl_->destroyRequested = true;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject& root = object->transform().root().gameObject();
    if (&root != object)
        Log::Warning("DontDestroyOnLoad: '" + object->name() + "' is not a root object; its root '" +
                     root.name() + "' is kept instead");
    // The mark goes on the root because LoadPendingScene tests only roots; a mark on a child would
    // have no effect.
    root.persistent_ = true;
}

GameObject* World::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation) {
    // Remembers where this call's share of the queue begins. If an outer Instantiate has already
    // queued 3 components and this template adds 2, the mark is 3 and the batch holds just those
    // 2.
    const std::size_t mark = impl_->awakeQueue.size();
    ++impl_->deferAwake;
    GameObject* root = prefab.Build(*this);
    --impl_->deferAwake;
    if (root) root->transform().SetPositionAndRotation(position, rotation);

    std::vector<Component*> batch(impl_->awakeQueue.begin() + static_cast<std::ptrdiff_t>(mark),
                                  impl_->awakeQueue.end());
    // The batch is a separate copy and the queue is cut back first, because an Awake below may
    // call Instantiate and use the queue itself.
    impl_->awakeQueue.resize(mark);
    for (Component* c : batch) {
        if (impl_->deferAwake > 0)
            impl_->awakeQueue.push_back(c);  // an outer Instantiate is still placing its tree
        else if (Impl::CanAwake(*c))
            Impl::Awake(*c);
    }
    if (!root) Log::Warning("Instantiate: template '" + prefab.path() + "' built nothing");
    return root;
}

GameObject* World::Instantiate(const Prefab& prefab) {
    return Instantiate(prefab, Vector3(0, 0, 0), Quaternion::identity());
}

// A linear search in creation order, so the oldest active match wins. Inactive objects are not
// found.
GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name() == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->CompareTag(tag) && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->CompareTag(tag) && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// --- scenes ---

void World::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces the earlier builder.
    Scenes()[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) {
    return Scenes().find(name) != Scenes().end();
}

void World::LoadScene(std::string name) {
    if (!HasScene(name)) {
        Log::Error("LoadScene: no scene named '" + name + "'");
        return;
    }
    impl_->pendingScene = std::move(name);
    impl_->scenePending = true;
}

void World::LoadPendingScene() {
    // The request is taken down before any hook or builder runs, so a LoadScene call made by one
    // of them is kept for the next frame.
    impl_->scenePending = false;
    const std::string name = std::move(impl_->pendingScene);
    impl_->pendingScene.clear();
    auto it = Scenes().find(name);
    if (it == Scenes().end()) return;
    const SceneBuilder builder = it->second;  // a builder may register scenes

    for (auto& o : objects_)
        if (!o->transform().parent() && !o->persistent_) Destroy(o.get());
    ProcessDestroyed();

    // Set before the builder runs, so an Awake during building already sees the new scene's name.
    activeScene_ = name;
    builder(*this);
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->AfterSceneLoad();
}

// --- frame ---

void World::AddSystem(std::shared_ptr<System> system) {
    if (system) systems_.push_back(std::move(system));
}

void World::Frame() {
    const int fixedSteps = Time::BeginFrame();
    Impl& m = *impl_;

    // 1. input
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->PollInput();

    // 2. a requested scene load
    if (m.scenePending) LoadPendingScene();

    // 3. fixed steps
    m.StartPending();
    if (fixedSteps > 0) {
        const float frameDelta = Time::deltaTime;
        Time::inFixedStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        for (int step = 0; step < fixedSteps; ++step) {
            m.Pass(m.fixedUpdaters, [](Component& c) { c.FixedUpdate(); });
            for (std::size_t i = 0; i < systems_.size(); ++i)
                systems_[i]->PhysicsStep(Time::fixedDeltaTime);
            for (std::size_t i = 0; i < systems_.size(); ++i)
                systems_[i]->AfterPhysicsStep();
        }
        Time::inFixedStep = false;
        Time::deltaTime = frameDelta;
    }

    // 4. update, then routines waiting on a time or the next frame
    m.StartPending();
    m.Pass(m.updaters, [](Component& c) { c.Update(); });
    m.ResumeRoutines(Impl::RoutinePhase::AfterUpdate);

    // 5. late update; animation poses are sampled first so LateUpdate sees this frame's bones
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->BeforeLateUpdate();
    m.Pass(m.lateUpdaters, [](Component& c) { c.LateUpdate(); });

    // 6. render
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->Render();

    // 7. interface
    m.Pass(m.guiDrawers, [](Component& c) { c.OnGUI(); });
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->InterfacePass();

    // 8. end of frame
    m.ResumeRoutines(Impl::RoutinePhase::EndOfFrame);
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->EndOfFrame();

    // 9. destruction
    CollectDelayedDestroys();
    ProcessDestroyed();
}

// Covers disabled and inactive components too, as long as they have had Awake and are not being
// destroyed.
void World::Quit() {
    const std::size_t n = impl_->components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = impl_->components[i];
        if (c->awoken_ && !Impl::Going(*c)) c->OnApplicationQuit();
    }
}

void World::CollectDelayedDestroys() {
    auto& delayed = impl_->delayed;
    if (delayed.empty()) return;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < delayed.size(); ++i) {
        GameObject* o = delayed[i].object.Get();
        if (!o) continue;
        if (WaitSeconds::Reached(delayed[i].due))
            Destroy(o);
        else
            delayed[keep++] = std::move(delayed[i]);
    }
    delayed.resize(keep);
}

void World::ProcessDestroyed() {
    Impl& m = *impl_;
    for (int round = 0; m.destroyRequested && round < kMaxDestroyRounds; ++round) {
        m.destroyRequested = false;
        CollectGoingObjects();

        // OnDestroy: deepest objects first, so a child can still reach its parent.
        for (auto& [depth, order, o] : m.going)
            for (std::size_t i = 0; i < o->components_.size(); ++i)
                if (o->components_[i]->awoken_) o->components_[i]->OnDestroy();
        const std::size_t doomed = m.doomedComponents.size();
        for (std::size_t i = 0; i < doomed; ++i) {
            Component* c = m.doomedComponents[i];
            if (!c->owner_->destroyPending_ && c->awoken_) c->OnDestroy();
        }
        for (auto& [depth, order, o] : m.going)
            for (std::size_t i = 0; i < systems_.size(); ++i)
                systems_[i]->OnObjectDestroyed(*o);

        for (auto& r : m.routines)
            if (Impl::Going(*r.owner)) r.stopped = m.routinesStopped = true;
        m.DropStoppedRoutines();
        m.DropComponentPointers();
        FreeDoomedComponents(doomed);
        FreeGoingObjects();
    }
    if (m.destroyRequested) Log::Warning("World: objects kept destroying others; the rest go next frame");
}

void World::CollectGoingObjects() {
    Impl& m = *impl_;
    m.going.clear();
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        bool going = false;
        for (const Transform* t = &o.transform(); t && !going; t = t->parent())
            going = t->gameObject().destroyPending_;
        if (!going) continue;
        o.destroyPending_ = true;  // created under a doomed parent after the Destroy call
        m.going.push_back({Depth(o), i, &o});
    }
    // Deepest first; equal depths in creation order. std::sort needs no buffer, unlike stable_sort.
    std::sort(m.going.begin(), m.going.end(), [](const Impl::Doomed& a, const Impl::Doomed& b) {
        // The order field is an index, so no two entries tie and the result does not depend on the
        // sort. Written as depth/order, 1/4, 2/7 and 1/2 become 2/7, 1/2, 1/4.
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
}

void World::FreeDoomedComponents(std::size_t count) {
    Impl& m = *impl_;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m.doomedComponents[i];
        GameObject& owner = *c->owner_;
        if (owner.destroyPending_) continue;  // goes with its object
        auto& list = owner.components_;
        list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                   list.end());
    }
    m.doomedComponents.erase(m.doomedComponents.begin(),
                             m.doomedComponents.begin() + static_cast<std::ptrdiff_t>(count));
}

void World::FreeGoingObjects() {
    Impl& m = *impl_;
    if (m.going.empty()) return;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i]->destroyPending_)
            m.freeing.push_back(std::move(objects_[i]));
        else
            objects_[keep++] = std::move(objects_[i]);
    }
    objects_.resize(keep);
    m.going.clear();
    m.freeing.clear();  // destructors run here; each Ref to them turns empty
}

void World::ProcessDestroyedForReset() {
    ProcessDestroyed();
    // Whatever OnDestroy created during the teardown goes without hooks.
    for (auto& r : impl_->routines)
        r.handle.destroy();
    // Must be emptied, because ~World destroys whatever handles are still listed and would
    // otherwise destroy these a second time.
    impl_->routines.clear();
    systems_.clear();
}

// --- routines ---

void World::AddRoutine(Component& owner, Routine routine) {
    if (routine.Done()) return;
    impl_->routines.push_back({routine.Release(), &owner, false});
    impl_->routines.back().ReadWait();
}

std::size_t World::RoutineCount() const {
    std::size_t count = 0;
    for (const auto& r : impl_->routines)
        count += !r.stopped;
    return count;
}

void World::StopRoutines(const GameObject& owner) {
    for (auto& r : impl_->routines)
        if (r.owner->owner_ == &owner) r.stopped = impl_->routinesStopped = true;
}

void World::StopRoutines(const Component& owner) {
    for (auto& r : impl_->routines)
        if (r.owner == &owner) r.stopped = impl_->routinesStopped = true;
}

}  // namespace eng
