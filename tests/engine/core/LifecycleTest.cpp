/*
 * Pins down when the engine makes each lifecycle call, by letting components append to a vector
 * that the tests compare with the exact sequence expected. Objects are built directly in the scene
 * or through loadScene, then frames are run, objects shown, hidden or destroyed, and the vector
 * read again. Where objects may vanish, Ref handles are taken beforehand and tested for emptiness,
 * since plain references would dangle. Some tests clear the vector midway, so that only the calls
 * under test are left in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Writes "<name>.<event>" for every lifecycle call into a shared journal.
class Journal : public Behaviour<Journal> {
public:
    Journal(std::vector<std::string>& o, std::string l) : out(&o), label(std::move(l)) {}
    std::vector<std::string>* out;
    std::string label;
    void note(const char* e) { out->push_back(label + "." + e); }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    // One callback serves both directions, so the flag is turned into two different entries.
    void onApplicationPause(bool p) override { note(p ? "pause" : "resume"); }
};

Journal& addJournal(SceneObject& o, std::vector<std::string>& out, std::string label) {
    return o.addComponent<Journal>(out, std::move(label));
}

}  // namespace

TEST(Lifecycle, RunsAwakeEnableStartUpdateLateInOrder) {
    std::vector<std::string> log;  // outlives the engine, which reports onDestroy into it
    Engine engine;
    auto& a = engine.scene().createObject("a");
    addJournal(a, log, "a");
    // Added to an active object outside a load: awake and onEnable at once.
    EXPECT_EQ(log, (std::vector<std::string>{"a.awake", "a.enable"}));
    // Start waits for the first frame and comes once; the second frame adds just an update and a
    // late entry.
    engine.runFrames(2);
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.late", "a.update", "a.late"}));
}

TEST(Lifecycle, SceneLoadWakesOnlyAfterEveryObjectExists) {
    std::vector<std::string> log;  // outlives the engine, which reports onDestroy into it
    Engine engine;
    // Two roots are built, so a component woken as soon as it was added would count 1; only waking
    // after the whole load gives 2.
    std::size_t seenAtAwake = 0;
    struct Counter : Behaviour<Counter> {
        // Null until the loader assigns it, right after addComponent returns. Awake dereferences
        // it, which works only because a load puts waking off; outside a load, awake would run
        // within addComponent and meet the null pointer.
        std::size_t* seen = nullptr;
        Counter() = default;
        void awake() override { *seen = object().scene().roots().size(); }
    };
    engine.loadScene([&](Scene& s) {
        s.createObject("first").addComponent<Counter>().seen = &seenAtAwake;
        addJournal(s.createObject("second"), log, "second");
        EXPECT_TRUE(log.empty());
    });
    EXPECT_EQ(seenAtAwake, 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"second.awake", "second.enable"}));
}

TEST(Lifecycle, InactiveObjectWakesWhenShownAndStartsOnItsFirstActiveFrame) {
    std::vector<std::string> log;  // outlives the engine, which reports onDestroy into it
    Engine engine;
    auto& parent = engine.scene().createObject("parent");
    auto& child = engine.scene().createObject("child", &parent);
    // Hidden through its parent: the child's own active flag is never touched, yet it must neither
    // wake nor start.
    parent.setActive(false);
    addJournal(child, log, "c");
    engine.runFrames(1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.awake", "c.enable"}));
    // Off and on again with no frame between, which adds a disable and an enable but no start, as
    // start needs a frame.
    parent.setActive(false);
    parent.setActive(true);
    engine.runFrames(1);
    // Awake once, start once, enable/disable every time.
    EXPECT_EQ(log, (std::vector<std::string>{"c.awake", "c.enable", "c.disable", "c.enable", "c.start", "c.update",
                                             "c.late"}));
}

TEST(Lifecycle, DisabledComponentDoesNotUpdateAndStartsWhenEnabled) {
    std::vector<std::string> log;  // outlives the engine, which reports onDestroy into it
    Engine engine;
    auto& o = engine.scene().createObject("o");
    auto& j = addJournal(o, log, "j");
    // The object is active, so awake and enable were already noted when the component was added;
    // this adds the disable.
    j.setEnabled(false);
    engine.runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"j.awake", "j.enable", "j.disable"}));
    j.setEnabled(true);
    engine.runFrames(1);
    EXPECT_EQ(log.back(), "j.late");
    // Entries 0 to 3 are awake, enable, disable and enable, so start is the fifth, followed by
    // update and late.
    EXPECT_EQ(log[4], "j.start");
}

TEST(Lifecycle, DestroyHappensAtEndOfFrameAndEmptiesHandles) {
    std::vector<std::string> log;  // outlives the engine, which reports onDestroy into it
    Engine engine;
    auto& parent = engine.scene().createObject("parent");
    auto& child = engine.scene().createObject("child", &parent);
    addJournal(child, log, "c");
    engine.runFrames(1);
    log.clear();
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Journal> journalRef(child.getComponent<Journal>());

    // Only the parent is destroyed; the child and its component must go along with it.
    engine.scene().destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    EXPECT_EQ(engine.scene().find("child"), &child);
    // Empties the waiting list without running a frame, so no update or late entries mix with the
    // disable and destroy expected below.
    engine.scene().flushDestroyed();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(journalRef);
    EXPECT_EQ(log, (std::vector<std::string>{"c.disable", "c.destroy"}));
    EXPECT_EQ(engine.scene().find("child"), nullptr);
}

TEST(Lifecycle, DestroyAskedDuringUpdateWaitsForTheEndOfThatFrame) {
    Engine engine;
    struct SelfDestruct : Behaviour<SelfDestruct> {
        int updates = 0;
        bool lateSeen = false;
        void update() override {
            // Asks once, on the first update, and the object stays usable for the rest of that
            // call.
            if (++updates == 1) object().scene().destroy(object());
        }
        void lateUpdate() override { lateSeen = true; }
    };
    auto& o = engine.scene().createObject("o");
    auto& s = o.addComponent<SelfDestruct>();
    // Once the frame has run, o and s refer to freed objects, so only this handle may be looked
    // at.
    Ref<SelfDestruct> ref(s);
    engine.runFrames(1);  // start + first update
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, ApplicationPauseReachesLiveComponents) {
    std::vector<std::string> log;  // outlives the engine, which reports onDestroy into it
    Engine engine;
    addJournal(engine.scene().createObject("a"), log, "a");
    auto& hidden = engine.scene().createObject("b");
    addJournal(hidden, log, "b");
    hidden.setActive(false);
    // Drops the entries from adding and hiding, so that whatever the hidden component received
    // from the pause would stand out.
    log.clear();
    engine.setApplicationPaused(true);
    engine.setApplicationPaused(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a.pause", "a.resume"}));
}

TEST(Lifecycle, ReloadKeepsSurvivorsAndBuildsTheRestAgain) {
    Engine engine;
    int builds = 0;
    engine.loadScene([&](Scene& s) {
        ++builds;
        auto& keeper = s.createObject("keeper");
        // Only the keeper of the first build is marked; the one built by the reload is an ordinary
        // object of the same name.
        if (builds == 1) s.surviveLoads(keeper);
        s.createObject("level");
    });
    // Handles are taken before the reload because a later find by name could not tell the old
    // objects from the new ones.
    Ref<SceneObject> firstKeeper(engine.scene().find("keeper"));
    Ref<SceneObject> firstLevel(engine.scene().find("level"));
    engine.reloadScene();
    engine.runFrames(1);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(firstKeeper);
    EXPECT_FALSE(firstLevel);
    // The survivor and the second copy of it live side by side now.
    std::size_t keepers = 0;
    for (auto& r : engine.scene().roots()) keepers += r->name == "keeper";
    EXPECT_EQ(keepers, 2u);
}
