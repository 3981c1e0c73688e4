/*
 * Checks lookups of a group's components by id through a cache. Find() gives null for an id the
 * group lacks and looks again the next time, and once the first lookup has made room, neither
 * Find() nor Get() allocates.
 */
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "engine/gui/GuiManagerTestSupport.h"
#include "game/scenekit/cSceneComponentCache.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class cSceneComponentCacheTest : public guimgr::GuiManagerGfxTest {
protected:
    cWindow* AddWindow(int id)
    {
        cWindow* w = Gui().AddWindow(kGroup);
        w->Init(0, id, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
        return w;
    }
    static constexpr int kGroup = 122900;
};

TEST_F(cSceneComponentCacheTest, FindAnswersOnlyForComponentsTheGroupHolds)
{
    Gui().AddGroup(kGroup);
    AddWindow(1);
    cWindow* second = AddWindow(2);
    cSceneComponentCache cache(kGroup);

    EXPECT_EQ(cache.Find(2), second);
    EXPECT_EQ(cache.Find(7), nullptr) << "no fallback to the group's first component";
    EXPECT_EQ(m_log.Text().find("--->Error"), std::string::npos) << "a miss of Find is not reported";
    // A component made after the miss is found then: misses are not kept.
    cWindow* late = AddWindow(7);
    EXPECT_EQ(cache.Find(7), late);

    cache.Clear();
    // Group -5 is not added here, so the lookup has no components to search and gives null.
    EXPECT_EQ(cSceneComponentCache(-5).Find(2), nullptr);
}

TEST_F(cSceneComponentCacheTest, LookupsInPlayAllocateNothingOnTheFirstVisitOrLater)
{
    Gui().AddGroup(kGroup);
    std::vector<cWindow*> windows;
    for (int id = 1; id <= 64; ++id)
        windows.push_back(AddWindow(id));
    cSceneComponentCache cache(kGroup);
    // The visit's first lookup makes room for the whole group.
    ASSERT_EQ(cache.Get(40), windows[39]);
    for (int visit = 0; visit < 2; ++visit) {
        CountAllocations allocations;
        // Goes through the ids against the order of adding. Id n sits at index n - 1, so id 64 is
        // windows[63].
        for (int id = 64; id >= 1; --id) {
            EXPECT_EQ(cache.Find(id), windows[static_cast<size_t>(id - 1)]);
            EXPECT_EQ(cache.Get(id), windows[static_cast<size_t>(id - 1)]) << "kept in order";
        }
        EXPECT_EQ(allocations.Count(), 0) << "visit " << visit;
        // The next round starts from an emptied cache; its count of zero shows that clearing keeps
        // the room already made.
        cache.Clear();
    }
}

} // namespace
