/*
 * Tests the cartridge manager's list and what happens when it changes while it is being walked.
 * Events go from the queue through BroadcastToCartridges to the manager, which hands them to the
 * active cartridges in registration order. Test cartridges log their calls in Seen(), so the
 * expected lists check both which calls ran and their order, and hooks let a cartridge register,
 * remove or post from inside its own call. The last test follows the owner id that the queue keeps
 * with each delayed record.
 */
#include "EventTestSupport.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/iFrameworkCartridge.h"

#include <functional>
#include <memory>

namespace {

// A cartridge that logs its calls as "<name>.<call>" and runs optional hooks.
class TestCartridge : public iFrameworkCartridge {
public:
    explicit TestCartridge(std::string name)
        : m_name(std::move(name))
    {
    }
    void Init() override { Log("Init"); Run(onInit); }
    void Start() override { Log("Start"); }
    void Stop() override { Log("Stop"); }
    void Update() override { Log("Update"); Run(onUpdate); }
    void Release() override { Log("Release"); }
    void OnEvent(int eventId, void* data, int param) override
    {
        Log("Event" + std::to_string(eventId));
        if (onEvent)
            onEvent(eventId, data, param);
    }

    std::function<void()> onInit;
    std::function<void()> onUpdate;
    std::function<void(int, void*, int)> onEvent;

private:
    void Log(const std::string& call) { See(m_name + "." + call); }
    static void Run(const std::function<void()>& f)
    {
        if (f)
            f();
    }
    std::string m_name;
};

using Strings = std::vector<std::string>;

class CartridgeManagerTest : public EventFixture {
protected:
    void SetUp() override
    {
        EventFixture::SetUp();
        Queue().AddListener(&BroadcastToCartridges);
    }

    // Registers and starts cartridges a, b, c as ids 1, 2, 3; the log starts empty.
    void StartThree()
    {
        int id = 1;
        for (TestCartridge* c : {&a, &b, &c}) {
            Manager().Register(c, id);
            Manager().Start(id++);
        }
        Seen().clear();
    }

    TestCartridge a{"a"};
    TestCartridge b{"b"};
    TestCartridge c{"c"};
    TestCartridge d{"d"};
};

TEST_F(CartridgeManagerTest, RegisterOnceRunsInitOnceAndLeavesTheFlag)
{
    Manager().Register(&a, 7);
    // The same object again is ignored: it keeps id 7 and gets no second Init.
    Manager().Register(&a, 8);
    EXPECT_EQ(Seen(), Strings{"a.Init"});
    EXPECT_EQ(a.GetId(), 7);
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(Manager().GetCount(), 1);
    EXPECT_EQ(Manager().Find(7), &a);
    EXPECT_EQ(Manager().Find(8), nullptr);
}

TEST_F(CartridgeManagerTest, UnknownIdsChangeNothing)
{
    Manager().Register(&a, 1);
    Seen().clear();
    Manager().Start(9);
    Manager().Stop(9);
    Manager().Remove(9);
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(Manager().GetCount(), 1);
    // An unknown id is not treated as an error, so nothing is written to the log.
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(CartridgeManagerTest, OperationsByIdActOnTheFirstWithThatId)
{
    Manager().Register(&a, 5);
    // Two cartridges may share an id. Calls by id then reach the one registered first, and b
    // becomes reachable only once a is removed.
    Manager().Register(&b, 5);
    Seen().clear();
    Manager().Start(5);
    EXPECT_TRUE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    Manager().Remove(5);
    EXPECT_EQ(Manager().Find(5), &b);
    EXPECT_EQ(Seen(), (Strings{"a.Start", "a.Stop", "a.Release"}));
}

TEST_F(CartridgeManagerTest, RemoveStopsEvenWhenNeverStartedAndAllowsRegisteringAgain)
{
    Manager().Register(&a, 1);
    // Stop runs before Release even though Start never did, so a cartridge's Stop must cope with
    // not having been started.
    Manager().Remove(1);
    EXPECT_EQ(Manager().GetCount(), 0);
    Manager().Register(&a, 1);
    EXPECT_EQ(Seen(), (Strings{"a.Init", "a.Stop", "a.Release", "a.Init"}));
}

TEST_F(CartridgeManagerTest, UpdateAndBroadcastVisitActiveCartridgesInRegistrationOrder)
{
    // Registered c, a, b: that, not the names or ids, is the order.
    Manager().Register(&c, 30);
    Manager().Register(&a, 10);
    // Registered but never started, so d appears in neither the update nor the broadcast below.
    Manager().Register(&d, 5);
    Manager().Register(&b, 20);
    Manager().Start(30);
    Manager().Start(10);
    Manager().Start(20);
    Seen().clear();
    Manager().Update();
    Queue().Post(99);
    EXPECT_EQ(Seen(), (Strings{"c.Update", "a.Update", "b.Update", "c.Event99", "a.Event99", "b.Event99"}));
}

TEST_F(CartridgeManagerTest, CartridgeActiveBeforeRegisterHearsEventsDuringItsInit)
{
    StartThree();
    d.SetActive(true);
    // d is already in the list while its Init runs. Since its flag was set beforehand, it hears
    // this nested event as the last of the four, before Register returns.
    d.onInit = [] { cEventQueue::Instance().Post(42); };
    Manager().Register(&d, 4);
    EXPECT_EQ(Seen(), (Strings{"d.Init", "a.Event42", "b.Event42", "c.Event42", "d.Event42"}));
}

TEST_F(CartridgeManagerTest, CartridgesRegisteredDuringABroadcastJoinItOnlyWhenActive)
{
    StartThree();
    d.SetActive(true);
    TestCartridge e{"e"};
    a.onEvent = [&](int id, void*, int) {
        if (id == 1) {
            Manager().Register(&d, 4); // active: hears this event after c
            Manager().Register(&e, 5); // inactive: does not
        }
    };
    Queue().Post(1);
    // Both Init calls run inside a's handler, before b hears the event. d was appended to the
    // list, so its turn comes after c.
    EXPECT_EQ(Seen(), (Strings{"a.Event1", "d.Init", "e.Init", "b.Event1", "c.Event1", "d.Event1"}));
}

TEST_F(CartridgeManagerTest, CartridgesRemovedDuringABroadcastAreNotVisitedAgain)
{
    struct Case {
        const char* name;
        std::function<void()> inA; // run by a on event 1
        Strings expected;
    };
    // Remove stops and then releases, while Shutdown only releases. In the last row b and c are
    // gone before their turn and never hear the event.
    const Case cases[] = {
        {"a removes b", [this] { Manager().Remove(2); },
            {"a.Event1", "b.Stop", "b.Release", "c.Event1"}},
        {"a removes itself", [this] { Manager().Remove(1); },
            {"a.Event1", "a.Stop", "a.Release", "b.Event1", "c.Event1"}},
        {"a removes everything", [this] { Manager().Shutdown(); },
            {"a.Event1", "a.Release", "b.Release", "c.Release"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Empties the list left by the previous row, so that StartThree registers all three anew.
        Manager().Shutdown();
        StartThree();
        a.onEvent = [&](int id, void*, int) {
            if (id == 1)
                k.inA();
        };
        Queue().Post(1);
        EXPECT_EQ(Seen(), k.expected);
        // The hook refers to the local table, which the fixture's cartridge outlives.
        a.onEvent = nullptr;
    }
}

TEST_F(CartridgeManagerTest, RemovingAnEarlierCartridgeInANestedBroadcastKeepsTheOuterWalk)
{
    StartThree();
    // b posts 2 while hearing 1; c removes a while hearing 2 (nested in b's handler).
    b.onEvent = [](int id, void*, int) {
        if (id == 1)
            cEventQueue::Instance().Post(2);
    };
    c.onEvent = [this](int id, void*, int) {
        if (id == 2)
            Manager().Remove(1);
    };
    // The outer walk stands at b, index 1, when a is removed and c moves from index 2 to 1.
    // Stepping on to index 2 regardless would miss c, which must still hear event 1 exactly once.
    Queue().Post(1);
    EXPECT_EQ(Seen(), (Strings{"a.Event1", "b.Event1", "a.Event2", "b.Event2", "c.Event2", "a.Stop", "a.Release",
                          "c.Event1"}));
}

TEST_F(CartridgeManagerTest, CartridgeRemovingItselfInUpdateDoesNotSkipTheNext)
{
    StartThree();
    // b moves into a's place at index 0 during the call, and still has to be updated next.
    a.onUpdate = [this] { Manager().Remove(1); };
    Manager().Update();
    EXPECT_EQ(Seen(), (Strings{"a.Update", "a.Stop", "a.Release", "b.Update", "c.Update"}));
}

TEST_F(CartridgeManagerTest, SnapshotsRestoreFlagsOnlyFirstSavedFirst)
{
    StartThree();
    Manager().SaveActiveFlags(107448);      // a b c active
    Manager().Stop(2);
    // A second snapshot under the same key doesn't replace the first. Both are kept and are given
    // back oldest first, each of them once.
    Manager().SaveActiveFlags(107448);      // a c active, b not
    Manager().Stop(1);
    Manager().Stop(3);
    Seen().clear();

    Manager().RestoreActiveFlags(1);        // no such key
    EXPECT_FALSE(a.IsActive());
    Manager().RestoreActiveFlags(107448);
    EXPECT_TRUE(a.IsActive());
    EXPECT_TRUE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    // A restore clears flags as well as setting them: b, switched on by the first snapshot, goes
    // off again with the second.
    Manager().RestoreActiveFlags(107448);
    EXPECT_TRUE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    Manager().Stop(1);
    Manager().RestoreActiveFlags(107448);   // used up
    EXPECT_FALSE(a.IsActive());
    // Only the explicit Stop is logged, so restoring changes the flags without calling Start or
    // Stop.
    EXPECT_EQ(Seen(), Strings{"a.Stop"});
}

TEST_F(CartridgeManagerTest, ShutdownReleasesWithoutStopping)
{
    StartThree();
    Manager().Shutdown();
    EXPECT_EQ(Seen(), (Strings{"a.Release", "b.Release", "c.Release"}));
    // The active flags are dropped although Stop was not called.
    EXPECT_FALSE(a.IsActive() || b.IsActive() || c.IsActive());
    EXPECT_EQ(Manager().GetCount(), 0);
}

TEST_F(CartridgeManagerTest, DestroyedCartridgeLeavesTheList)
{
    StartThree();
    {
        // Destroyed at the end of this block while still registered and active. If its destruction
        // did not take it off the list, the Update below would call a dead object.
        auto temp = std::make_unique<TestCartridge>("t");
        Manager().Register(temp.get(), 4);
        Manager().Start(4);
    }
    Seen().clear();
    Manager().Update();
    EXPECT_EQ(Seen(), (Strings{"a.Update", "b.Update", "c.Update"}));
    EXPECT_EQ(Manager().Find(4), nullptr);
}

} // namespace

namespace {

// Schedules itself again at every callback, as a firefly's flight does.
struct Flight : CallbackTarget {
    void OnCallback(int) override { Schedule(0, 0.1f); }
};

// Collects the owner ids of the waiting records with this event id. Cancelled records are left
// out, which is why the list is empty right after CancelAllCallbacks.
std::vector<int> PendingOwners(int eventId)
{
    std::vector<int> owners;
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) {
        if (e.id == eventId)
            owners.push_back(e.owner);
    });
    return owners;
}

} // namespace

TEST_F(CartridgeManagerTest, DelayedRecordsKeepTheCartridgeThatPostedThemAndAChainStaysWithItsStarter)
{
    Flight flight;
    a.onUpdate = [] { cEventQueue::Instance().Post(900, nullptr, -1, 0.5f); };
    b.onEvent = [&](int id, void*, int) {
        if (id == 77)
            flight.Schedule(0, 0.1f);
    };
    // Gives a, b and c the ids 1, 2 and 3, which are the owner numbers expected below. Owner 0
    // stands for a post made outside every cartridge.
    StartThree();
    cEventQueue::Instance().Post(901, nullptr, -1, 0.5f); // outside every cartridge
    EXPECT_EQ(PendingOwners(901), std::vector<int>{0});
    Frame();
    cEventQueue::Instance().Post(77); // b begins the chain while every cartridge hears it
    // The owner is set only while a cartridge is being called and is back to 0 once the broadcast
    // has ended.
    EXPECT_EQ(cEventQueue::CurrentOwner(), 0);
    EXPECT_EQ(PendingOwners(EVT_CALLBACK), std::vector<int>{2});
    // 30 frames are 0.5 s, several rounds of 0.1 s. Each new Schedule comes from the queue's
    // dispatch and not from a call to b, yet the record still belongs to 2, and only one waits at
    // a time.
    Frames(30); // the chain has gone round from the queue's own dispatch several times
    EXPECT_EQ(PendingOwners(EVT_CALLBACK), std::vector<int>{2});
    const std::vector<int> fromA = PendingOwners(900);
    ASSERT_FALSE(fromA.empty());
    EXPECT_EQ(fromA.back(), 1);
    flight.CancelAllCallbacks();
    EXPECT_EQ(PendingOwners(EVT_CALLBACK), std::vector<int>{});
}
