// The frame order, creation and destruction rules, scene loads, templates and routines of the World.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CoreFixture.h"

using namespace eng;

namespace {

// Drives a World frame by frame and checks which hooks ran, in what order and in which frame.
// Recording components and a recording system write one line per call into this shared log, and
// the tests compare the whole log, count lines or compare their places. Lines start with the frame
// count, 0 for what happens before the first Frame call. Other tests follow object lifetime
// through Ref handles and weak pointers, since raw pointers must not be used once a frame has
// carried out a destruction. The fixture clears the log before each test, so a test sees its own
// lines only.
std::vector<std::string> gLog;

void Note(const std::string& line) {
    gLog.push_back(std::to_string(Time::frameCount) + " " + line);
}

// Records every hook under its object's name.
class Recorder : public Component {
  public:
    // Subclasses that override a hook call this base version first, so their own actions come
    // after the hook's line in the log.
    void Awake() override { Note(name() + ".Awake"); }
    void Start() override { Note(name() + ".Start"); }
    void FixedUpdate() override { Note(name() + ".FixedUpdate"); }
    void Update() override { Note(name() + ".Update"); }
    void LateUpdate() override { Note(name() + ".LateUpdate"); }
    void OnGUI() override { Note(name() + ".OnGUI"); }
    // The name is read from the object here, so the object must still be usable while its
    // components get OnDestroy.
    void OnDestroy() override { Note(name() + ".OnDestroy"); }
    std::string name() const { return gameObject().name(); }
};

// Logs each stage the world offers to systems, which places them between the component hooks in
// the same list.
class RecordingSystem : public System {
  public:
    void PollInput() override { Note("sys.PollInput"); }
    void AfterSceneLoad() override { Note("sys.AfterSceneLoad"); }
    void PhysicsStep(float) override { Note("sys.PhysicsStep"); }
    void AfterPhysicsStep() override { Note("sys.AfterPhysicsStep"); }
    void Render() override { Note("sys.Render"); }
    void InterfacePass() override { Note("sys.InterfacePass"); }
    void EndOfFrame() override { Note("sys.EndOfFrame"); }
    // Comes after the object's own OnDestroy hooks, with the object still readable: the log has "2
    // S.OnDestroy" before "2 sys.OnObjectDestroyed S".
    void OnObjectDestroyed(GameObject& o) override { Note("sys.OnObjectDestroyed " + o.name()); }
};

// The persistent driver of the frame-order test: starts three routines, loads a scene in frame 1,
// destroys that scene's object in frame 2.
class Driver : public Recorder {
  public:
    void Start() override {
        Recorder::Start();
        // Each routine runs up to its first wait inside Start; the three waits then end at three
        // different points of the frame order.
        StartCoroutine(WaitThenNote());
        StartCoroutine(NextFrameThenNote());
        StartCoroutine(EndOfFrameThenNote());
    }
    void Update() override {
        Recorder::Update();
        // The load is only requested here. It is carried out in frame 2, after PollInput and
        // before the Start hooks.
        if (Time::frameCount == 1) gameObject().world().LoadScene("b");
        // P comes before B in the Update pass, so B is marked before its turn and gets no Update,
        // although it had its FixedUpdate in this frame. Its OnDestroy waits for the end of the
        // frame.
        if (Time::frameCount == 2) gameObject().world().Destroy(gameObject().world().Find("B"));
    }

  private:
    Routine WaitThenNote() {
        co_await WaitSeconds{0.05f};
        Note("routine after 0.05 s");
    }
    // Started in frame 1, it resumes in frame 2 between the Update and LateUpdate passes.
    Routine NextFrameThenNote() {
        co_await NextFrame{};
        Note("routine next frame");
    }
    // Resumes within the frame that started it, after the interface pass and before the systems'
    // EndOfFrame.
    Routine EndOfFrameThenNote() {
        co_await EndOfFrame{};
        Note("routine end of frame");
    }
};

class WorldTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Cleared after the base reset, so lines written while an old world is taken down do not
        // reach the test.
        gLog.clear();
        Log::SetQuiet(true);
    }
    void TearDown() override {
        CoreTest::TearDown();
        // The base fixture does not reset the log, so the quiet setting has to be undone here or
        // it would carry over into later tests.
        Log::SetQuiet(false);
    }
    // The Recorder awakes as it is added, so an object made before the first frame logs its Awake
    // under frame 0.
    static GameObject* Make(const std::string& name) {
        GameObject* o = world().CreateObject(name);
        o->AddComponent<Recorder>();
        return o;
    }
};

TEST_F(WorldTest, FrameRunsTheDocumentedOrder) {
    // 1/40 s frames: one fixed step of 0.02 s each, and the 0.05 s wait started at 0.025 s ends at 0.075 s.
    Time::SetFixedFrameTime(1.0f / 40.0f);
    // The scene must be registered before frame 1, when the Driver asks for it by name.
    World::RegisterScene("b", [](World& w) { w.CreateObject("B")->AddComponent<Recorder>(); });
    world().AddSystem(std::make_shared<RecordingSystem>());
    GameObject* p = world().CreateObject("P");
    p->AddComponent<Driver>();
    // P has to outlive the scene load, or the Driver and its waiting routines would go with S.
    world().DontDestroyOnLoad(p);
    Make("S");
    // After three frames the time is 0.025, 0.050 and 0.075 s, passing one multiple of 0.02 s each
    // time. A fourth frame would end at 0.1 s and pass two, 0.08 and 0.1, so the pattern of one
    // step per frame holds for these three.
    for (int i = 0; i < 3; ++i) {
        world().Frame();
        if (i == 1) {
            EXPECT_FALSE(world().Find("B")) << "B should be gone at the end of frame 2";
        }
    }

    const std::vector<std::string> expected = {
        "0 P.Awake", "0 S.Awake",
        // frame 1
        "1 sys.PollInput", "1 P.Start", "1 S.Start", "1 P.FixedUpdate", "1 S.FixedUpdate",
        "1 sys.PhysicsStep", "1 sys.AfterPhysicsStep", "1 P.Update", "1 S.Update", "1 P.LateUpdate",
        "1 S.LateUpdate", "1 sys.Render", "1 P.OnGUI", "1 S.OnGUI", "1 sys.InterfacePass",
        "1 routine end of frame", "1 sys.EndOfFrame",
        // frame 2: the scene load replaces S with B; P destroys B in its Update, so B gets no more hooks
        "2 sys.PollInput", "2 S.OnDestroy", "2 sys.OnObjectDestroyed S", "2 B.Awake", "2 sys.AfterSceneLoad",
        "2 B.Start", "2 P.FixedUpdate", "2 B.FixedUpdate", "2 sys.PhysicsStep", "2 sys.AfterPhysicsStep",
        "2 P.Update", "2 routine next frame", "2 P.LateUpdate", "2 sys.Render", "2 P.OnGUI",
        "2 sys.InterfacePass", "2 sys.EndOfFrame", "2 B.OnDestroy", "2 sys.OnObjectDestroyed B",
        // frame 3
        "3 sys.PollInput", "3 P.FixedUpdate", "3 sys.PhysicsStep", "3 sys.AfterPhysicsStep", "3 P.Update",
        "3 routine after 0.05 s", "3 P.LateUpdate", "3 sys.Render", "3 P.OnGUI", "3 sys.InterfacePass",
        "3 sys.EndOfFrame"};
    // Comparing the full list also catches hooks that ran once too often or should not have run at
    // all.
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(world().activeSceneName(), "b");
    EXPECT_TRUE(world().IsSceneLoaded("b"));
}

// Creates objects from inside its hooks; the many creations make the world's lists grow under the pass.
class Spawner : public Recorder {
  public:
    void Update() override {
        Recorder::Update();
        if (Time::frameCount != 1) return;
        // This line and "spawned" enclose the creation, so Awake can be shown to run inside
        // AddComponent and not later in the frame.
        Note("spawning");
        GameObject* child = gameObject().world().CreateObject("Child");
        child->AddComponent<Recorder>();
        Note("spawned");
        // Adding 200 objects during the Update pass makes a growing list move its storage; a pass
        // that kept iterators or references into it would then read freed memory.
        for (int i = 0; i < 200; ++i)
            gameObject().world().CreateObject("filler")->AddComponent<Component>();
    }
    void LateUpdate() override {
        Recorder::LateUpdate();
        // Created after the Update pass of frame 1, this object still has the GUI pass ahead of
        // it, which must skip it until it has started.
        if (Time::frameCount == 1) gameObject().world().CreateObject("Late")->AddComponent<Recorder>();
    }
};

TEST_F(WorldTest, ObjectCreatedMidFrameAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    // Two frames of 0.01 s make up one fixed step of 0.02 s, so the Child's first FixedUpdate
    // falls in frame 2, after its Start.
    Time::SetFixedFrameTime(0.01f);  // no fixed step in frame 1
    world().CreateObject("Spawner")->AddComponent<Spawner>();
    world().Frame();
    world().Frame();
    auto has = [](const std::string& line) {
        return std::find(gLog.begin(), gLog.end(), line) != gLog.end();
    };
    // A line that was never logged gets the log's size as its index, behind every real line, so
    // EXPECT_LT fails if its first line is missing.
    auto index = [](const std::string& line) {
        return std::find(gLog.begin(), gLog.end(), line) - gLog.begin();
    };
    EXPECT_EQ(index("1 Child.Awake"), index("1 spawning") + 1);
    EXPECT_EQ(index("1 spawned"), index("1 Child.Awake") + 1);
    EXPECT_FALSE(has("1 Child.Update") || has("1 Child.LateUpdate") || has("1 Child.OnGUI"));
    EXPECT_TRUE(has("1 Late.Awake"));
    EXPECT_FALSE(has("1 Late.OnGUI")) << "not started yet";
    EXPECT_LT(index("2 Child.Start"), index("2 Child.FixedUpdate"));
    EXPECT_LT(index("2 Late.Start"), index("2 Late.Update"));
    EXPECT_LT(index("2 Child.Start"), index("2 Child.Update"));
    // The Spawner, the Child, 200 fillers and Late: 1 + 1 + 200 + 1 = 203.
    EXPECT_EQ(world().objects().size(), 203u);
}

TEST_F(WorldTest, SceneLoadKeepsPersistentTreesAndDestroysTheRest) {
    World::RegisterScene("next", [](World& w) { w.CreateObject("fresh"); });
    GameObject* keep = Make("keep");
    GameObject* keepChild = Make("keepChild");
    // Only the root is marked persistent below; the child is kept because it hangs under it.
    keepChild->transform().SetParent(&keep->transform());
    world().DontDestroyOnLoad(keep);
    GameObject* scene = Make("scene");
    GameObject* sceneChild = Make("sceneChild");
    sceneChild->transform().SetParent(&scene->transform());
    // A Ref turns empty when its object goes, so it can be tested after the load, when the raw
    // pointers to the scene's objects no longer can.
    Ref<GameObject> sceneRef = scene, sceneChildRef = sceneChild, keepRef = keep, keepChildRef = keepChild;

    world().LoadScene("missing");  // refused, changes nothing
    world().LoadScene("next");
    EXPECT_TRUE(sceneRef) << "the load waits for the next frame";
    world().Frame();

    EXPECT_TRUE(keepRef && keepChildRef);
    EXPECT_FALSE(sceneRef || sceneChildRef);
    EXPECT_TRUE(world().Find("fresh"));
    EXPECT_EQ(world().activeSceneName(), "next");
    // OnDestroy ran once each, children before parents.
    std::vector<std::string> destroyed;
    for (const auto& line : gLog)
        if (line.find("OnDestroy") != std::string::npos) destroyed.push_back(line);
    // The exact list also shows that neither keep nor keepChild received OnDestroy.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"1 sceneChild.OnDestroy", "1 scene.OnDestroy"}));
}

TEST_F(WorldTest, RefEmptiesOnlyWhenTheObjectReallyGoes) {
    Time::SetFixedFrameTime(0.025f);
    GameObject* now = Make("now");
    GameObject* later = Make("later");
    // Watched separately, to show that a Ref to a component empties when the whole object is
    // destroyed.
    Recorder* laterComponent = later->GetComponent<Recorder>();
    Ref<GameObject> nowRef = now, laterRef = later;
    Ref<Recorder> componentRef = laterComponent;
    world().Destroy(now);
    // The delay counts from time 0, and two frames of 0.025 s use it up.
    world().Destroy(later, 0.05f);
    EXPECT_TRUE(nowRef) << "still there until the end of the frame";
    world().Frame();  // t = 0.025
    EXPECT_FALSE(nowRef);
    EXPECT_EQ(nowRef.Get(), nullptr);
    EXPECT_TRUE(laterRef && componentRef);
    world().Frame();  // t = 0.05: the delay is over
    EXPECT_FALSE(laterRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(world().objects().size(), 0u);
}

TEST_F(WorldTest, DestroyingAComponentKeepsItsObject) {
    GameObject* o = Make("o");
    // Two components of the same type on one object write identical lines, so the counts below
    // tell how many of them ran a hook.
    auto* extra = o->AddComponent<Recorder>();
    Ref<Recorder> extraRef = extra;
    world().Destroy(extra);
    world().Frame();
    EXPECT_FALSE(extraRef);
    EXPECT_EQ(o->components().size(), 1u);
    // One line, not two: the component goes alone and the object stays with the other.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "1 o.OnDestroy"), 1);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "1 o.Update"), 1) << "only the kept component updates";
}

// Holds a guard in its frame: destroying the frame destroys the guard.
class Waiter : public Component {
  public:
    std::shared_ptr<int> guard = std::make_shared<int>(0);
    int resumed = 0;
    void Start() override { StartCoroutine(Loop()); }

  private:
    Routine Loop() {
        // This copy lives in the coroutine's frame and keeps the integer alive for as long as the
        // frame exists.
        std::shared_ptr<int> held = guard;
        // The loop never ends by itself, so the frame is freed only when the routine is stopped or
        // its object goes.
        for (;;) {
            co_await NextFrame{};
            ++resumed;
        }
    }
};

TEST_F(WorldTest, RoutineDiesWithItsObjectAndStopsOnRequest) {
    GameObject* a = world().CreateObject("a");
    GameObject* b = world().CreateObject("b");
    auto* wa = a->AddComponent<Waiter>();
    auto* wb = b->AddComponent<Waiter>();
    world().Frame();  // Start runs the routines up to their first wait; each frame now holds a guard
    // Weak pointers do not own the integer. Once the components drop their guards below, the copy
    // in each frame is the last owner, and expired() tells whether that frame is gone.
    std::weak_ptr<int> frameA = wa->guard, frameB = wb->guard;
    wa->guard.reset();
    wb->guard.reset();
    for (int i = 0; i < 2; ++i)
        world().Frame();
    // Three frames have run but only two resumes: a NextFrame wait begun in Start does not end in
    // the same frame.
    EXPECT_EQ(wa->resumed, 2);
    EXPECT_FALSE(frameA.expired());

    world().Destroy(a);
    wb->StopAllCoroutines();
    const int bResumed = wb->resumed;
    // From here on a and wa point to destroyed objects; the test goes on with frameA and with b,
    // which was only stopped.
    world().Frame();
    EXPECT_TRUE(frameA.expired()) << "the coroutine frame went with its object";
    EXPECT_TRUE(frameB.expired()) << "the stopped routine's frame is freed";
    world().Frame();
    EXPECT_EQ(wb->resumed, bResumed);
}

class Placed : public Component {
  public:
    Vector3 seenAtAwake;
    // Keeps the world position as it is during Awake, so a placement that came later would show as
    // a wrong value.
    void Awake() override { seenAtAwake = transform().position(); }
};

TEST_F(WorldTest, TemplatesAreLoadedByPathAndPlacedBeforeAwake) {
    int builds = 0;
    // The factory holds builds by reference, so it must not be called once this test's body has
    // ended; Forget below removes it, and the fixture resets Resources as well.
    Resources::RegisterPrefab("Prefabs/Thing", [&](World& w) {
        ++builds;
        GameObject* root = w.CreateObject("Thing");
        GameObject* part = w.CreateObject("Part");
        part->transform().SetParent(&root->transform());
        part->transform().SetLocalPosition(Vector3(0, 1, 0));
        // At this point the root is not yet at its final place. Instantiate sets that after the
        // factory returns, so Awake has to be held back until then.
        part->AddComponent<Placed>();
        return root;
    });
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Missing"), nullptr);
    EXPECT_EQ(Resources::Load<int>("Prefabs/Thing"), nullptr) << "registered as a template, not an int";
    auto prefab = Resources::Load<Prefab>("Prefabs/Thing");
    ASSERT_NE(prefab, nullptr);
    // Loading again returns the same template object and builds nothing.
    EXPECT_EQ(prefab, Resources::Load<Prefab>("Prefabs/Thing"));

    GameObject* made = world().Instantiate(*prefab, Vector3(5, 0, 0), Quaternion::identity());
    ASSERT_NE(made, nullptr);
    // The part sees the root's (5, 0, 0) plus its own offset (0, 1, 0).
    const Vector3 seen = made->transform().Find("Part")->gameObject().GetComponent<Placed>()->seenAtAwake;
    EXPECT_FLOAT_EQ(seen.x, 5);
    EXPECT_FLOAT_EQ(seen.y, 1);
    world().Instantiate(*prefab);
    // The factory ran once for each Instantiate call, and for none of the Load calls.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(world().FindObjectsOfType<Placed>().size(), 2u);
    EXPECT_NE(made->GetComponentInChildren<Placed>(), nullptr);

    // A deliberate replacement forgets the old factory first: later loads build the new one.
    EXPECT_TRUE(Resources::Forget("Prefabs/Thing"));
    // The first call removed the entry, so there is nothing left to forget.
    EXPECT_FALSE(Resources::Forget("Prefabs/Thing"));
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Thing"), nullptr);
    Resources::RegisterPrefab("Prefabs/Thing", [](World& w) { return w.CreateObject("Other"); });
    EXPECT_EQ(world().Instantiate(*Resources::Load<Prefab>("Prefabs/Thing"))->name(), "Other");
}

TEST_F(WorldTest, InactiveObjectsAwakeWhenActivatedAndSkipHooks) {
    GameObject* parent = world().CreateObject("parent");
    parent->SetActive(false);
    GameObject* child = world().CreateObject("child");
    // Parented before the Recorders are added; on an active root they would awake at once and the
    // log would not be empty.
    child->transform().SetParent(&parent->transform());
    child->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    world().Frame();
    EXPECT_TRUE(gLog.empty()) << "nothing runs under an inactive parent";
    EXPECT_EQ(world().Find("child"), nullptr);
    EXPECT_EQ(child->GetComponentInChildren<Recorder>(), nullptr);
    // With true the search includes inactive objects, and it finds the first of the two Recorders.
    EXPECT_EQ(child->GetComponentInChildren<Recorder>(true), child->GetComponent<Recorder>());

    parent->SetActive(true);
    // Awake runs inside SetActive, without a further frame, so the lines still carry frame count
    // 1. Start waits for the next frame.
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "1 child.Awake"), 2);
    world().Frame();
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "2 child.Start"), 2);
    EXPECT_EQ(world().Find("child"), child);
}

// activeInHierarchy is kept between changes: every change of activity or parent anywhere must show
// at once in every descendant, also after the answer was read (and kept) before the change.
TEST_F(WorldTest, ActivityInTheHierarchyFollowsEveryChange) {
    GameObject* top = world().CreateObject("top");
    GameObject* middle = world().CreateObject("middle");
    GameObject* leaf = world().CreateObject("leaf");
    GameObject* other = world().CreateObject("other");
    middle->transform().SetParent(&top->transform());
    leaf->transform().SetParent(&middle->transform());
    // Reading the answer here lets it be stored, so the following checks would show a stale value
    // if a change did not refresh it.
    EXPECT_TRUE(leaf->activeInHierarchy());

    top->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy()) << "an ancestor switched off";
    EXPECT_FALSE(middle->activeInHierarchy());
    // The old ancestor top stays inactive; the answer changes because middle now hangs under an
    // active object.
    middle->transform().SetParent(&other->transform());
    EXPECT_TRUE(leaf->activeInHierarchy()) << "moved under an active parent";
    other->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    leaf->transform().SetParent(nullptr);
    EXPECT_TRUE(leaf->activeInHierarchy()) << "a root of its own";

    // Switching itself off and on changes nothing under an inactive parent; detached, it is active.
    leaf->transform().SetParent(&other->transform());
    EXPECT_FALSE(leaf->activeInHierarchy());
    // This changes the leaf's own flag only; the result also needs every ancestor to be active.
    leaf->SetActive(false);
    leaf->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy());
    // other is still inactive, but leaf is now a root with its own flag on, so it counts as
    // active.
    other->transform().DetachChildren();
    EXPECT_TRUE(leaf->activeInHierarchy());
}

// A pass visits only the components whose type declares its hook; declared in a base between, or
// out of reach (private), still counts.
struct NoHooks : Component {};
struct Mover : Component {
    void Update() override { ++updates; }
    int updates = 0;
};
// Declares no hook itself and must still be visited, since Update is overridden in its base.
struct MoverKind : Mover {};
class HiddenLate : public Component {
  public:
    int lates = 0;

  private:
    // A private override cannot be named from outside the class, yet the hook detection has to
    // find it and the pass has to call it.
    void LateUpdate() override { ++lates; }
};
// Checked at compile time, so a change that breaks the detection stops the build. Hooks are bits
// in a mask: a type without hooks gives 0, and one hook gives exactly its bit.
static_assert(Component::HooksOf<NoHooks>() == 0);
static_assert(Component::HooksOf<MoverKind>() == Component::kUpdate);
static_assert(Component::HooksOf<HiddenLate>() & Component::kLateUpdate);

TEST_F(WorldTest, PassesVisitTheComponentsThatDeclareTheirHook) {
    GameObject* o = world().CreateObject("o");
    o->AddComponent<NoHooks>();
    auto* mover = o->AddComponent<MoverKind>();
    auto* late = o->AddComponent<HiddenLate>();
    world().Frame();
    world().Frame();
    EXPECT_EQ(mover->updates, 2);
    EXPECT_EQ(late->lates, 2);
    // The pointer must not be used after the next frame; the remaining checks read late only.
    world().Destroy(mover);
    world().Frame();  // gone from its pass's list with the frame's end
    world().Frame();
    // Two frames before and two after the removal: taking one component out leaves the visits to
    // the other unchanged.
    EXPECT_EQ(late->lates, 4);
}

}  // namespace
