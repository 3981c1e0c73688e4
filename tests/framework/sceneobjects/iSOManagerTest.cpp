/*
 * Checks how a manager sorts scene objects into start, stop, update and event lists, and how it
 * owns them apart from those lists. Probe objects write each call and their own deletion to one
 * shared log, so comparing the log proves both the order of calls and what was not called. The
 * later tests reach the same manager behaviour through a scene, adding the owner link, the
 * profile's scene bits and the shared update and stop bodies. Deletions are logged too, so a test
 * has to clear the log after clearing a manager and before its next comparison.
 */
#include "framework/SceneTestSupport.h"

#include "Engine/dev/core/eventIds.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneobjects/iSOManager.h"
#include "game/framework/sceneCartridgeBodies.h"
#include "game/framework/sceneobjects/iSceneObject.h"
#include "Engine/dev/core/utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One log serves all probes and outlives each test, so the fixture empties it in SetUp.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Tells the log what happens to it; answers events with `answer`.
class Probe : public iSceneObject {
public:
    Probe(std::string name, bool answer = false)
        : m_name(std::move(name))
        , m_answer(answer)
    {
    }
    ~Probe() override { Log().push_back(m_name + ":deleted"); }
    void Start() override { Log().push_back(m_name + ":start"); }
    void Stop() override { Log().push_back(m_name + ":stop"); }
    void Update() override { Log().push_back(m_name + ":update"); }
    bool OnEvent(int id, void*, int) override
    {
        Log().push_back(m_name + ":event" + std::to_string(id));
        return m_answer;
    }

private:
    std::string m_name;
    bool m_answer;
};

// Keeps the base OnEvent (answers true to everything).
class Greedy : public iSceneObject {
public:
    // OnEvent is left out on purpose: the inherited answer of true is what the dispatch test
    // needs.
    ~Greedy() override { Log().push_back("greedy:deleted"); }
};

class SOManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }
    // Deletes what the test left in the manager, even when an assertion ended the test early.
    void TearDown() override { m.Clear(); }
    iSOManager m;
};

template <class T>
size_t Count(const std::vector<T*>& list, const void* object)
{
    // Counts instead of searching, because a list may hold the same object twice and the tests
    // need to see that.
    size_t n = 0;
    for (T* o : list)
        n += o == object;
    return n;
}

} // namespace

TEST_F(SOManagerTest, FlagsChooseTheListsAndEveryAdditionIsOwned)
{
    // The flags are bits: 1 start, 2 stop, 4 update and 8 events. So 5 is 1 + 4, start and update,
    // and 15 is all four.
    struct Case {
        int flags;
        bool start, stop, update, event;
    };
    const Case cases[] = {
        {1, true, false, false, false}, {2, false, true, false, false}, {4, false, false, true, false},
        {8, false, false, false, true}, {15, true, true, true, true},   {5, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Probes of earlier cases stay in the manager, which is why the checks count this one
        // object and not the size of the lists.
        Probe* p = new Probe("p");
        EXPECT_EQ(m.Add(p, c.flags), p);
        EXPECT_EQ(Count(m.GetStartList(), p), c.start ? 1u : 0u);
        EXPECT_EQ(Count(m.GetStopList(), p), c.stop ? 1u : 0u);
        EXPECT_EQ(Count(m.GetUpdateList(), p), c.update ? 1u : 0u);
        EXPECT_EQ(Count(m.GetEventList(), p), c.event ? 1u : 0u);
        EXPECT_EQ(Count(m.GetOwnedList(), p), 1u);
    }

    // This probe lives on the stack, so a manager that took ownership of it would later delete
    // memory that was never allocated with new.
    Probe keep("kept");
    EXPECT_EQ(m.Add(&keep, 0), nullptr) << "flags 0: nothing, the caller keeps the object";
    EXPECT_EQ(Count(m.GetOwnedList(), &keep), 0u);
    EXPECT_EQ(m.Add(nullptr, 15), nullptr);
}

TEST_F(SOManagerTest, StartStopUpdateRunInOrderAndStartStopOnlyOnce)
{
    m.Add(new Probe("a"), 15);
    m.Add(new Probe("b"), 15);
    m.Add(new Probe("e"), 8); // event only: never started, stopped or updated
    // Each pass is run twice: the second StartAll and StopAll must add nothing to the log, while
    // each UpdateAll adds one round.
    m.StartAll();
    m.StartAll();
    m.UpdateAll();
    m.UpdateAll();
    m.StopAll();
    m.StopAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update", "a:update", "b:update",
                                               "a:stop", "b:stop"}));
    Log().clear();
    // Clear only deletes, in the order of addition; the objects are not stopped a second time.
    m.Clear();
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:deleted", "b:deleted", "e:deleted"}));
}

TEST_F(SOManagerTest, DispatchStopsAtTheFirstObjectThatAnswersTrue)
{
    m.Add(new Probe("a", false), 15);
    m.Add(new Probe("b", true), 15);
    m.Add(new Probe("c", false), 15);
    EXPECT_TRUE(m.Dispatch(1234, nullptr, -1));
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:event1234", "b:event1234"}));

    Log().clear();
    iSOManager n;
    n.Add(new Probe("x", false), 8);
    n.Add(new Probe("y", false), 8);
    EXPECT_FALSE(n.Dispatch(5, nullptr, -1)) << "nobody answered true";
    EXPECT_EQ(Log().size(), 2u);

    // The base OnEvent answers true: everything behind it is hidden.
    n.Clear();
    // Emptied after the manager, because deleting x and y has just written two lines.
    Log().clear();
    n.Add(new Greedy, 8);
    n.Add(new Probe("hidden"), 8);
    EXPECT_TRUE(n.Dispatch(5, nullptr, -1));
    EXPECT_TRUE(Log().empty());
    // This manager is local to the test, so TearDown, which clears only m, does not reach it.
    n.Clear();
}

TEST_F(SOManagerTest, RemoveSceneObjectEventTakesItOffStopEventAndUpdateLists)
{
    Probe* a = new Probe("a");
    Probe* b = new Probe("b");
    m.Add(a, 15);
    m.Add(b, 15);
    // The object to remove travels as the event's data pointer.
    EXPECT_TRUE(m.Dispatch(EVT_REMOVE_SCENE_OBJECT, a, -1));
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:stop"})) << "handled by the manager: no object sees it";
    EXPECT_EQ(Count(m.GetStopList(), a), 0u);
    EXPECT_EQ(Count(m.GetEventList(), a), 0u);
    EXPECT_EQ(Count(m.GetUpdateList(), a), 0u);
    // The start list keeps its entry and so does the list of owned objects, which is what lets
    // Clear delete the object later.
    EXPECT_EQ(Count(m.GetStartList(), a), 1u);
    EXPECT_EQ(Count(m.GetOwnedList(), a), 1u);

    // Data that is no object of this manager is left alone.
    Probe stranger("stranger");
    // The pointer is matched against the manager's own objects; one that is not found, or null,
    // removes nothing.
    EXPECT_FALSE(m.Dispatch(EVT_REMOVE_SCENE_OBJECT, &stranger, -1));
    EXPECT_FALSE(m.Dispatch(EVT_REMOVE_SCENE_OBJECT, nullptr, -1));

    Log().clear();
    m.Clear();
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:deleted", "b:deleted"})) << "removed objects are still deleted";
}

TEST_F(SOManagerTest, RemoveStopsAtOnceAndKeepsOwnership)
{
    Probe* a = new Probe("a");
    m.Add(a, 15);
    // The second Add gives one more update entry but no second ownership, which would end in a
    // double delete.
    m.Add(a, 4); // twice on the update list
    m.Remove(a);
    m.Remove(nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:stop"}));
    EXPECT_TRUE(m.GetStartList().empty());
    EXPECT_TRUE(m.GetStopList().empty());
    EXPECT_TRUE(m.GetEventList().empty());
    EXPECT_EQ(Count(m.GetUpdateList(), a), 1u) << "only the first occurrence goes";
    // Each Remove takes at most one entry off a list, so the second update entry needs a second
    // call.
    m.Remove(a);
    EXPECT_TRUE(m.GetUpdateList().empty());
    EXPECT_EQ(Count(m.GetOwnedList(), a), 1u) << "owned once, so Clear deletes it once";
}

TEST_F(SOManagerTest, ObjectsAddedDuringAPassAreNotVisitedByIt)
{
    class Spawner : public Probe {
    public:
        Spawner(iSOManager& m)
            : Probe("spawner")
            , m_manager(m)
        {
        }
        void Update() override
        {
            Probe::Update();
            // Adding to the list while UpdateAll walks it may move the vector's storage, so the
            // walk must not rely on iterators or on the growing size.
            m_manager.Add(new Probe("late"), 4);
        }

    private:
        iSOManager& m_manager;
    };
    m.Add(new Spawner(m), 4);
    m.UpdateAll();
    EXPECT_EQ(Log(), (std::vector<std::string>{"spawner:update"}));
    EXPECT_EQ(m.GetUpdateList().size(), 2u);
}

TEST_F(SOManagerTest, SceneAddSetsTheOwnerAndObjectsFindTheirComponents)
{
    scenetest::TestScene scene;
    Probe* p = new Probe("p");
    EXPECT_EQ(scene.Add(p, 15), p);
    EXPECT_EQ(p->GetOwnerScene(), &scene);
    // Events reach the scene's objects through the cartridge's OnEvent.
    scene.OnEvent(777, nullptr, -1);
    EXPECT_EQ(Log().back(), "p:event777");
    // The scene was never initialised, so there is no group in which to look for component 3.
    EXPECT_EQ(p->FindComponent(3), nullptr) << "no window group yet";
}

namespace {
class SceneObjectProfileTest : public scenetest::SceneTest {};
} // namespace

TEST_F(SceneObjectProfileTest, SceneBitsAreThoseOfTheOwnerScenesRecord)
{
    cPlayerProfile& profile = MakeProfile();
    scenetest::TestScene scene;
    Probe* p = new Probe("p");
    scene.Add(p, 8);
    p->SetSceneBit(31, true);
    // The object stores no bits itself: the write shows up in the profile's record 15 and can be
    // read through the object and the scene alike.
    EXPECT_TRUE(profile.GetSceneRecord(15).GetBit(31));
    EXPECT_TRUE(p->GetSceneBit(31));
    EXPECT_FALSE(p->GetSceneBit(30));
    EXPECT_TRUE(scene.GetSceneBit(31));

    Probe orphan("orphan");
    EXPECT_FALSE(orphan.GetSceneBit(31)) << "no owner scene, no bits";
    orphan.SetSceneBit(1, true);
    // A write without an owner scene is dropped and does not land in the record of another scene.
    EXPECT_FALSE(profile.GetSceneRecord(15).GetBit(1));
}

TEST_F(SceneObjectProfileTest, HudIgnoreRectIsPostedInWorldUnits)
{
    std::vector<float> seen;
    guimgr::OnEvent() = [&](int id, void* data, int) {
        if (id == EVT_HUD_IGNORE_RECT_ADD && data) {
            const float* r = static_cast<const float*>(data);
            // The values are copied inside the handler, since the data pointer need not stay valid
            // after the event.
            seen.assign(r, r + 4);
        }
    };
    scenetest::TestScene scene;
    scene.AddHudIgnoreRect(228, 100, 50, 20);
    ASSERT_EQ(seen.size(), 4u);
    // The scene's x is shifted by 128 pixels: 228 becomes 100, and a width of 50 ends at 150. The
    // event carries two corners, not a corner and a size.
    EXPECT_FLOAT_EQ(seen[0], pixelToWorld(100, 100).x);
    EXPECT_FLOAT_EQ(seen[1], pixelToWorld(100, 100).y);
    EXPECT_FLOAT_EQ(seen[2], pixelToWorld(150, 120).x);
    EXPECT_FLOAT_EQ(seen[3], pixelToWorld(150, 120).y);
}

TEST_F(SceneObjectProfileTest, SharedCartridgeBodiesDriveTheSceneAndTheActions)
{
    scenetest::TestScene scene;
    scene.Add(new Probe("p"), 15);
    scene.Start();
    Log().clear();
    SceneUpdateWithActions(scene);
    EXPECT_EQ(Log(), (std::vector<std::string>{"p:update"}));
    EXPECT_TRUE(Actions::ActionList::Exists()) << "the action list is made on first use";
    // Made current first, so that the null found at the end is the work of SceneStopToBase.
    SetCurrentScene(&scene);
    SceneStopToBase(scene);
    EXPECT_EQ(Log().back(), "p:stop");
    EXPECT_EQ(GetCurrentScene(), nullptr);
}
