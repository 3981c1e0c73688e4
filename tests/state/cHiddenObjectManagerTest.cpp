/*
 * Checks the lists behind a hidden-object round: registering objects, drawing a round, marking
 * finds, giving hints, and saving and loading. Objects must be added before a draw, which fills
 * the original list and the active list alike; finding an object then takes it off the active list
 * only. Hints come from a queue refilled from the active list. Randomness is either seeded, to
 * check properties and repeatability, or scripted value by value, to check an exact order.
 */
#include "game/state/cHiddenObjectManager.h"

#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/gui/GuiManagerTestSupport.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"
#include "platform/os/Random.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

namespace {

constexpr int kGroup = 3300;
constexpr int kSet = 2;

// Twelve objects of set 2 (ids 101..112) and two of set 3 (201, 202) in one window group.
class HiddenObjectManagerTest : public guimgr::GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        guimgr::GuiManagerGfxTest::SetUp();
        Gui().AddGroup(kGroup);
        for (int i = 0; i < 12; ++i)
            Add(101 + i, kSet);
        Add(201, 3);
        Add(202, 3);
    }
    void TearDown() override
    {
        // Removes a scripted source so that it cannot feed later tests. The lists are cleared
        // before the base class tears down, since their records point at the windows of this test.
        plat::SetRandomSource(nullptr);
        m_lists.ClearAll();
        guimgr::GuiManagerGfxTest::TearDown();
    }

    cHiddenObject* Add(int id, int set)
    {
        cWindow* w = Gui().AddWindow(kGroup);
        // The last digit of the id spreads the windows across the screen: 105 lies at x 0.5.
        w->Init(set, id, &GetNullTexture(), {0.1f * static_cast<float>(id % 10), 0.2f}, {0.1f, 0.1f});
        return m_lists.AddObject(w, nullptr, nullptr, nullptr, {});
    }
    // The random source answers these values, then 0.
    void Script(std::initializer_list<int> values)
    {
        // Held by a shared pointer so that copies of the lambda take values from one queue instead
        // of each replaying the script.
        auto queue = std::make_shared<std::deque<int>>(values);
        plat::SetRandomSource([queue] {
            if (queue->empty())
                return 0;
            const int v = queue->front();
            queue->pop_front();
            return v;
        });
    }
    std::vector<int> Ids(bool active) const
    {
        std::vector<int> ids;
        for (int i = 0;; ++i) {
            // Both getters return null past the end, which ends the loop without asking for a
            // count.
            cHiddenObject* o = active ? m_lists.GetActiveAt(i) : m_lists.GetOriginalAt(i);
            if (!o)
                return ids;
            ids.push_back(o->GetId());
        }
    }

    cHiddenObjectManager m_lists;
};

TEST_F(HiddenObjectManagerTest, RecordsAreFilledFromTheirWindows)
{
    cHiddenObject* o = m_lists.FindById(105);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetGroupId(), 105);
    EXPECT_EQ(o->GetSetNumber(), kSet);
    EXPECT_EQ(o->GetWindowGroupId(), kGroup);
    EXPECT_EQ(o->clearImage, &GetNullTexture()); // the window's texture when none is given
    EXPECT_FLOAT_EQ(o->GetHintPoint()->x, o->window->GetCentre().x);
    // The last added object is kept for the class and not per manager, so ClearAll has to reset it
    // as well, as checked at the end.
    EXPECT_EQ(cHiddenObjectManager::GetLastAdded(), m_lists.FindById(202));

    // A null window is logged but still gives a record, with id 0, so the caller always gets an
    // object back.
    cHiddenObject* bare = m_lists.AddObject(nullptr, nullptr, nullptr, nullptr, {});
    EXPECT_TRUE(m_log.Contains("--->Error in file: cHiddenObjectManager, on line:43"));
    EXPECT_EQ(bare->GetId(), 0);
    cWindow loose;
    loose.Init(kSet, 150, &GetNullTexture(), {}, {0.1f, 0.1f});
    // This window belongs to no group, so the record keeps its id 150 but has -1 as its window
    // group.
    cHiddenObject* orphan = m_lists.AddObjectSimple(&loose, nullptr);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cHiddenObjectManager, on line:88"));
    EXPECT_EQ(orphan->GetId(), 150);
    EXPECT_EQ(orphan->GetWindowGroupId(), -1);
    m_lists.ClearAll();
    EXPECT_EQ(cHiddenObjectManager::GetLastAdded(), nullptr);
}

TEST_F(HiddenObjectManagerTest, SeededRoundDrawsFiveDistinctObjectsOfTheSet)
{
    plat::SeedRandom(1234);
    m_lists.PickObjectsToFind(5, kSet, -1, -1, -1, true);
    const std::vector<int> active = Ids(true);
    ASSERT_EQ(active.size(), 5u);
    EXPECT_EQ(Ids(false), active);
    EXPECT_EQ(m_lists.GetOriginalCount(), 5);
    EXPECT_EQ(std::set<int>(active.begin(), active.end()).size(), 5u);
    for (int id : active)
        EXPECT_TRUE(id >= 101 && id <= 112) << id;
    // The same seed draws the same round.
    plat::SeedRandom(1234);
    // The last argument starts the round afresh, so the five objects drawn above do not reduce the
    // candidates and the same seed can give the same result.
    m_lists.PickObjectsToFind(5, kSet, -1, -1, -1, true);
    EXPECT_EQ(Ids(true), active);
}

TEST_F(HiddenObjectManagerTest, TooFewCandidatesLeaveTheRoundAlone)
{
    m_lists.PickObjectsToFind(2, kSet, -1, -1, -1, true);
    const std::vector<int> before = Ids(true);
    m_lists.FindById(101)->selectable = false;
    // One of the twelve is no longer selectable, which leaves eleven for twelve places. The draw
    // is refused as a whole and the earlier round stays.
    m_lists.PickObjectsToFind(12, kSet, -1, -1, -1, true);
    EXPECT_EQ(Ids(true), before);
    // Two forced objects would fill both places. At least one place must remain for a random draw,
    // so this is refused and logged.
    m_lists.PickObjectsToFind(2, kSet, 101, 102, -1, true); // no random draw left
    EXPECT_TRUE(m_log.Contains("--->Error in file: cHiddenObjectManager, on line:219"));
    EXPECT_EQ(Ids(true), before);
}

TEST_F(HiddenObjectManagerTest, ForcedObjectsComeAfterTheirDrawAndNeverShortenTheRound)
{
    // Insertion points 0, 0, 0; then candidates 4 and 6 (ids 105, 107).
    Script({0, 0, 0, 4, 6});
    // Candidate 4 is 101 + 4 = 105 and candidate 6 is 107, so the first pick does not shift the
    // numbering for the second. With insertion point 0, the forced 110 follows the first draw.
    m_lists.PickObjectsToFind(3, kSet, 110, -1, -1, true);
    EXPECT_EQ(Ids(true), (std::vector<int>{105, 110, 107}));

    // The forced object is drawn at random first: one more random object instead.
    Script({0, 0, 0, 4, 6, 8});
    // Candidate 4 is the forced 105 itself, so it takes no extra place. Candidates 6 and 8, ids
    // 107 and 109, fill the round up to three.
    m_lists.PickObjectsToFind(3, kSet, 105, -1, -1, true);
    EXPECT_EQ(Ids(true), (std::vector<int>{105, 107, 109}));
}

TEST_F(HiddenObjectManagerTest, DrawingWithoutResetStopsWhenNothingIsLeft)
{
    m_lists.PickObjectsToFind(10, kSet, -1, -1, -1, true);
    // Ten of twelve are already active, so only two of the five asked for can be added. Unlike a
    // draw with reset, this keeps what it got and logs the shortage.
    m_lists.PickObjectsToFind(5, kSet, -1, -1, -1, false);
    EXPECT_EQ(m_lists.GetActiveCount(), 12);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cHiddenObjectManager, on line:236"));
    m_lists.PickObjectsToFind(1, kSet, -1, -1, -1, false);
    EXPECT_EQ(m_lists.GetActiveCount(), 12);
}

TEST_F(HiddenObjectManagerTest, FindingObjectsMovesThemToTheFoundList)
{
    plat::SeedRandom(7);
    m_lists.PickObjectsToFind(8, kSet, -1, -1, -1, true);
    const std::vector<int> drawn = Ids(false);
    // Found out of draw order, 5 then 1 then 6, to tell the two orders apart: GetFoundAt follows
    // the draw, GetLastFound follows time.
    m_lists.MarkFound(drawn[5]);
    m_lists.MarkFound(drawn[1]);
    m_lists.MarkFound(drawn[1]); // twice: nothing more
    m_lists.MarkFound(201);      // never drawn
    m_lists.MarkFound(drawn[6]);
    EXPECT_EQ(m_lists.GetFoundCount(), 3);
    // Eight drawn less three found; the repeated find and the undrawn 201 change neither count.
    EXPECT_EQ(m_lists.GetActiveCount(), 5);
    EXPECT_FALSE(m_lists.IsActive(drawn[1]));
    EXPECT_TRUE(m_lists.IsActive(drawn[0]));
    // Found objects in draw order.
    EXPECT_EQ(m_lists.GetFoundAt(0)->GetId(), drawn[1]);
    EXPECT_EQ(m_lists.GetFoundAt(1)->GetId(), drawn[5]);
    EXPECT_EQ(m_lists.GetFoundAt(2)->GetId(), drawn[6]);
    EXPECT_EQ(m_lists.GetFoundAt(3), nullptr);
    EXPECT_EQ(m_lists.GetLastFound()->GetId(), drawn[6]);
    // The original list still ends at index 8, so finding removes nothing from it.
    EXPECT_EQ(m_lists.GetOriginalAt(8), nullptr);
}

TEST_F(HiddenObjectManagerTest, AGroupedObjectIsReplacedByItsDuplicate)
{
    cWindow* w = Gui().AddWindow(kGroup);
    w->Init(kSet, 301, &GetNullTexture(), {}, {0.1f, 0.1f});
    // Ties 301 to the group of object 103, so it waits behind it and is not drawn in its own right
    // here.
    m_lists.AddDuplicate(w, nullptr, 103);
    Script({0, 0, 0, 2}); // three insertion points, then candidate 2 (id 103)
    m_lists.PickObjectsToFind(1, kSet, -1, -1, -1, true);
    ASSERT_EQ(Ids(true), std::vector<int>{103});
    // Object 301 counts as active although the active list holds only 103, because they share a
    // group.
    EXPECT_TRUE(m_lists.IsActive(301));
    m_lists.MarkFound(103);
    // The count stays at 1 because 301 steps into the place of 103. Only finding 301 too empties
    // the list, and then both count as found.
    EXPECT_EQ(m_lists.GetActiveCount(), 1);
    EXPECT_EQ(m_lists.GetActiveAt(0)->GetId(), 301);
    EXPECT_TRUE(m_lists.IsGroupActive(103));
    m_lists.MarkFound(301);
    EXPECT_EQ(m_lists.GetActiveCount(), 0);
    EXPECT_EQ(m_lists.GetFoundCount(), 2);
}

TEST_F(HiddenObjectManagerTest, HintsVisitEveryRemainingObjectBeforeRepeating)
{
    plat::SeedRandom(99);
    m_lists.PickObjectsToFind(5, kSet, -1, -1, -1, true);
    const std::vector<int> drawn = Ids(true);
    m_lists.MarkFound(drawn[0]);
    m_lists.MarkFound(drawn[3]);
    std::set<int> seen;
    // Five drawn less two found leaves three, so three hints must name three different objects.
    for (int i = 0; i < 3; ++i) {
        cHiddenObject* o = m_lists.PickHintObject(-1);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(m_lists.IsActive(o->GetId()));
        seen.insert(o->GetId());
    }
    EXPECT_EQ(seen.size(), 3u);
    // A new cycle starts over the active list.
    cHiddenObject* again = m_lists.PickHintObject(-1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(seen.count(again->GetId()));

    // An object found mid-cycle is never hinted.
    m_lists.MarkFound(again->GetId());
    // Two objects remain, so four hints run through more than one cycle and also cover the refill
    // of the queue.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(m_lists.PickHintObject(-1)->GetId(), again->GetId());

    EXPECT_EQ(m_lists.PickHintObject(kGroup)->GetWindowGroupId(), kGroup);
    // No active object lies in that window group, so there is no hint; the call must return and
    // not search on.
    EXPECT_EQ(m_lists.PickHintObject(kGroup + 1), nullptr);
    m_lists.ResetLists();
    EXPECT_EQ(m_lists.PickHintObject(-1), nullptr);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cHiddenObjectManager, on line:536"));
}

TEST_F(HiddenObjectManagerTest, RoundSurvivesAProfileSaveAndLoad)
{
    plat::SeedRandom(5);
    m_lists.PickObjectsToFind(6, kSet, -1, -1, -1, true);
    const std::vector<int> drawn = Ids(false);
    m_lists.MarkFound(drawn[2]);
    m_lists.MarkFound(drawn[4]);
    const std::vector<int> active = Ids(true);

    TempDir dir;
    // Joining with an empty name leaves a separator at the end, which the path to ho.pro below
    // depends on.
    const std::string folder = dir / "";
    cPlayerProfile saved;
    saved.name = L"ho";
    // The lists go into the scene record first, since saving the profile writes what its records
    // hold at that moment.
    m_lists.SaveToSceneRecord(saved.GetSceneRecord(31));
    ASSERT_TRUE(saved.Save(std::wstring(folder.begin(), folder.end())));
    cPlayerProfile loaded;
    const std::string path = folder + "ho.pro";
    ASSERT_TRUE(loaded.Load(std::wstring(path.begin(), path.end())));

    // A copy, so the made-up id 999 is added to this record and not to the loaded profile.
    cSceneRecord record = loaded.GetSceneRecord(31);
    record.activeItems.push_back(999); // no such object: skipped
    // Empties the round but keeps the registered objects, which loading needs to turn the saved
    // ids back into records.
    m_lists.ResetLists();
    m_lists.LoadFromSceneRecord(record);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cHiddenObjectManager, on line:836"));
    EXPECT_EQ(Ids(false), drawn);
    EXPECT_EQ(Ids(true), active);
    EXPECT_EQ(m_lists.GetFoundCount(), 2);
    // The found list comes back in draw order, with drawn[2] ahead of drawn[4].
    EXPECT_EQ(m_lists.GetFoundAt(0)->GetId(), drawn[2]);
    // The hint queue starts empty and is refilled from the active list.
    cHiddenObject* hint = m_lists.PickHintObject(-1);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(m_lists.IsActive(hint->GetId()));
}

} // namespace
