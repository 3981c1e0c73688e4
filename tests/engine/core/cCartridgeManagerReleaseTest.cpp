// A cartridge removed from inside one of its own calls: every way its code is entered, against
// every way a handler asks for its removal. Its objects must outlive the call that removes it.
#include "EventTestSupport.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "support/ListeningCartridge.h"

#include <functional>
#include <memory>

namespace {

constexpr int kScene = 7;
constexpr int kShell = 1;
// Heard by the scene only (its handlers' events), and by the shell only (what removes it).
constexpr int kHeard = 500;
constexpr int kHeardNested = 502;
constexpr int kLeave = 501;

enum class eEntry { kInit, kStart, kStop, kUpdate, kEvent, kNestedEvent, kCallback, kDirect };

// A scene in small: Init makes its visit on the heap and Release frees it. Every call into it
// runs the row's hook where the row says, then goes on with the visit it began with, as a
// script's handler goes on after the post that removes its scene.
class Scene : public iFrameworkCartridge {
public:
    struct Relay : CallbackTarget {
        explicit Relay(Scene& s) : scene(s) {}
        void OnCallback(int) override { scene.Enter(eEntry::kCallback); }
        Scene& scene;
    };

    void Init() override
    {
        m_visit = std::make_unique<int>(0);
        ++m_inits;
        Enter(eEntry::kInit);
    }
    void Start() override
    {
        if (m_visit)
            m_relay.Schedule(0, 0.05f);
        Enter(eEntry::kStart);
    }
    void Stop() override
    {
        See("scene.Stop");
        Enter(eEntry::kStop);
    }
    void Update() override { Enter(eEntry::kUpdate); }
    void Release() override
    {
        See("scene.Release");
        if (m_depth > 0)
            releasedUnderOwnCall = true;
        m_relay.CancelAllCallbacks();
        m_visit.reset();
    }
    void OnEvent(int eventId, void*, int) override
    {
        if (eventId == kHeard)
            Enter(eEntry::kEvent);
        if (eventId == kHeardNested)
            Enter(eEntry::kNestedEvent);
        if (eventId == kLeave)
            heardAfterLeaving += m_leaving;
    }

    void Enter(eEntry entry)
    {
        ++m_depth;
        int* visit = m_visit.get();
        if (entry == hookAt && hook) {
            m_leaving = true;
            const std::function<void()> once = std::move(hook);
            hook = nullptr;
            once();
        } else if (entry == eEntry::kEvent && hookAt == eEntry::kNestedEvent && hook) {
            // Its handler posts an event it hears itself: the row's hook runs in there.
            cEventQueue::Instance().Post(kHeardNested);
        }
        if (visit)
            ++*visit;
        --m_depth;
    }
    int Inits() const { return m_inits; }
    bool HasVisit() const { return m_visit != nullptr; }

    eEntry hookAt = eEntry::kInit;
    std::function<void()> hook;
    bool releasedUnderOwnCall = false;
    int heardAfterLeaving = 0;

private:
    std::unique_ptr<int> m_visit;
    Relay m_relay{*this};
    int m_depth = 0;
    int m_inits = 0;
    bool m_leaving = false;
};

using Strings = std::vector<std::string>;

class CartridgeReleaseTest : public EventFixture {
protected:
    void SetUp() override
    {
        EventFixture::SetUp();
        Queue().AddListener(&BroadcastToCartridges);
        shell.SetActive(true);
        Manager().Register(&shell, kShell);
    }

    // The shell hears kLeave and acts on the scene by id, as the menu and the scene container do.
    void OnLeave(std::function<void()> act)
    {
        shell.onEvent = [act = std::move(act)](int eventId, void*, int) {
            if (eventId == kLeave && act)
                act();
        };
    }

    // The scene registered and started: its Init, Start and first callback each enter it.
    void Visit()
    {
        Manager().Register(&scene, kScene);
        Manager().Start(kScene);
    }

    // Runs every way into the scene once: a start, frames (updates and its callback), its event
    // and a direct call.
    void Drive()
    {
        Visit();
        Frames(5);
        Queue().Post(kHeard);
        const cCartridgeManager::CallScope call(&scene);
        scene.Enter(eEntry::kDirect);
    }

    ListeningCartridge shell;
    Scene scene;
};

struct sEntryRow {
    const char* entry;
    eEntry at;
};

const sEntryRow kEntries[] = {
    {"its Init (a main chunk at load)", eEntry::kInit},
    {"its Start", eEntry::kStart},
    {"its Update (a flow's frame)", eEntry::kUpdate},
    {"its event handler (a click)", eEntry::kEvent},
    {"a handler nested in its own handler", eEntry::kNestedEvent},
    {"a callback of one of its objects, fired by the queue", eEntry::kCallback},
    {"a direct call past the manager (a hint request)", eEntry::kDirect},
};

struct sLeaveRow {
    const char* how;
    std::function<void(cCartridgeManager&, Scene&)> onLeave;
    // The scene is registered again at once (a restart inside the same call): refused.
    bool registersAgain = false;
};

TEST_F(CartridgeReleaseTest, ACartridgeRemovedInsideItsOwnCallIsReleasedOnceWhenTheOutermostCallReturns)
{
    const sLeaveRow leaves[] = {
        {"removed", [](cCartridgeManager& m, Scene&) { m.Remove(kScene); }},
        {"removed twice", [](cCartridgeManager& m, Scene&) {
             m.Remove(kScene);
             m.Remove(kScene);
         }},
        {"removed, then started again", [](cCartridgeManager& m, Scene&) {
             m.Remove(kScene);
             m.Start(kScene);
             m.Stop(kScene);
             m.Start(kScene);
         }},
        {"removed, then registered again", [](cCartridgeManager& m, Scene& s) {
             m.Remove(kScene);
             m.Register(&s, kScene);
             m.Start(kScene);
         },
         true},
    };
    for (const sEntryRow& entry : kEntries) {
        for (const sLeaveRow& leave : leaves) {
            SCOPED_TRACE(std::string(entry.entry) + ": " + leave.how);
            Clean();
            Queue().AddListener(&BroadcastToCartridges);
            shell.SetActive(true);
            Manager().Register(&shell, kShell);
            scene.releasedUnderOwnCall = false;
            scene.heardAfterLeaving = 0;
            const int initsBefore = scene.Inits();
            bool outOfTheList = false;
            scene.hookAt = entry.at;
            scene.hook = [&] {
                Queue().Post(kLeave);
                outOfTheList = Manager().Find(kScene) == nullptr && !Manager().IsRegistered(&scene);
                EXPECT_EQ(Seen(), Strings{}) << "neither stopped nor released under its own call";
                // Nothing reaches it any more, though its call still runs.
                Queue().Post(kLeave);
            };
            OnLeave([&] { leave.onLeave(Manager(), scene); });
            Seen().clear();
            const std::string logBefore = ReadLog();

            Drive();

            EXPECT_FALSE(scene.hook) << "the row's entry was reached";
            EXPECT_FALSE(scene.releasedUnderOwnCall);
            EXPECT_TRUE(outOfTheList) << "it leaves the list at once";
            EXPECT_EQ(Seen(), (Strings{"scene.Stop", "scene.Release"})) << "stopped and released once, after";
            EXPECT_FALSE(scene.HasVisit());
            EXPECT_EQ(scene.heardAfterLeaving, 0);
            EXPECT_EQ(Manager().Find(kScene), nullptr);
            EXPECT_EQ(scene.Inits(), initsBefore + 1) << "no second load mixed into the one running";
            EXPECT_EQ(ReadLog().size() > logBefore.size(), leave.registersAgain) << "the refused registration is reported";

            // The next visit is a whole one: nothing of the last release is left to free it.
            OnLeave(nullptr);
            Seen().clear();
            Visit();
            Frames(5);
            EXPECT_TRUE(scene.HasVisit());
            EXPECT_EQ(Seen(), Strings{});
            Manager().Remove(kScene);
            EXPECT_EQ(Seen(), (Strings{"scene.Stop", "scene.Release"}));
        }
    }
}

TEST_F(CartridgeReleaseTest, AStopThatAsksForItsOwnRemovalDuringTheRemovalIsReleasedOnce)
{
    Visit();
    scene.hookAt = eEntry::kStop;
    scene.hook = [this] { Queue().Post(kLeave); };
    OnLeave([this] { Manager().Remove(kScene); });
    Seen().clear();
    Manager().Remove(kScene);
    EXPECT_EQ(Seen(), (Strings{"scene.Stop", "scene.Release"}));
    EXPECT_FALSE(scene.releasedUnderOwnCall);
    EXPECT_EQ(Manager().Find(kScene), nullptr);
    Frames(3);
    EXPECT_EQ(Seen(), (Strings{"scene.Stop", "scene.Release"}));
}

TEST_F(CartridgeReleaseTest, ARemovalFromOutsideItsCallsStopsAndReleasesAtOnceAsBefore)
{
    Visit();
    OnLeave([this] { Manager().Remove(kScene); });
    Seen().clear();
    Queue().Post(kLeave); // heard by the shell alone: no call of the scene runs
    EXPECT_EQ(Seen(), (Strings{"scene.Stop", "scene.Release"}));
    EXPECT_FALSE(scene.HasVisit());
    Visit();
    Seen().clear();
    Manager().Remove(kScene);
    EXPECT_EQ(Seen(), (Strings{"scene.Stop", "scene.Release"}));
    EXPECT_EQ(ReadLog(), "");
}

} // namespace
