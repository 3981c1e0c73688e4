#pragma once
#include "support/scenekit/ActiveRound.h"
#include "support/scenekit/DataDrivenSceneTest.h"
#include "support/scenekit/HudHOList.h"

#include "Engine/dev/core/eventIds.h"
#include "game/scenes/scene96/cScene96.h"
#include "game/scenes/scene97/cScene97.h"
#include "game/state/cSceneRecord.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace scenekit_test {

// What sets the bonus chapter's hidden-object screens apart where their tests are the same.
struct Screen96 {
    using Scene = cScene96;
    static constexpr const char* kName = "cScene96";
    static constexpr int kFirstReward = cScene96::kRopeLadder;
    static constexpr int kSecondReward = cScene96::kXylophone;
    static constexpr int kGotoParent = 107694;
    // A component of the scene file that is no object of a round.
    static constexpr int kNoObject = cScene96::kCommentSpot;
    // The reward goes out before the parent's mark is cleared.
    static constexpr bool kRewardBeforeMark = true;
};
struct Screen97 {
    using Scene = cScene97;
    static constexpr const char* kName = "cScene97";
    static constexpr int kFirstReward = cScene97::kGasBurner;
    static constexpr int kSecondReward = cScene97::kCircuitPlate;
    static constexpr int kGotoParent = 107706;
    static constexpr int kNoObject = 100; // a picture of the scene file
    static constexpr bool kRewardBeforeMark = false;
};

// The test of one screen: the scene files written, the round's lists and the parent's record at
// hand, and what the screens expect alike.
template <class TScreen> class ChapterHOScreenTest : public DataDrivenSceneTest<typename TScreen::Scene> {
protected:
    using S = typename TScreen::Scene;
    using Posts = std::vector<std::pair<int, int>>;
    static constexpr int kHudPopupGroup = 103176;

    void SetUp() override
    {
        DataDrivenSceneTest<S>::SetUp();
        this->InstallGameParts(0);
        ASSERT_GT(this->WriteSceneFiles(), 0);
    }

    cHiddenObjectManager& Lists() { return this->m_scene.GetHiddenObjects(); }
    unsigned ParentInterests() { return this->Record(S::kParent).map_sceneDiscoveredInterests; }
    bool ParentMark() { return (ParentInterests() & (1u << S::kParentMapInterest)) != 0; }
    std::set<int> ActiveSets() { return scenekit_test::ActiveSets(Lists()); }
    std::vector<int> ActiveIds() { return scenekit_test::ActiveIds(Lists()); }
    void ExpectObjects(int first, int last, bool on)
    {
        for (int id = first; id <= last; ++id) {
            EXPECT_EQ(this->Find(S::kGuid, id)->IsVisible(), on) << id;
            EXPECT_EQ(this->Find(S::kGuid, id)->IsEnabled(), on) << id;
        }
    }
    // The round of this visit: its draw, reward and objects alone in sight, the parent marked.
    void ExpectRound(int round)
    {
        const bool first = round == 0;
        EXPECT_EQ(this->m_scene.GetRound(), round);
        EXPECT_EQ(Lists().GetActiveCount(), first ? S::kFirstRoundCount : S::kSecondRoundCount);
        EXPECT_EQ(ActiveSets(), std::set<int> {first ? S::kFirstSet : S::kSecondSet});
        EXPECT_EQ(this->m_scene.GetRewardObjectId(), first ? TScreen::kFirstReward : TScreen::kSecondReward);
        ExpectObjects(S::kFirstRoundFirst, S::kFirstRoundLast, first);
        ExpectObjects(S::kSecondRoundFirst, S::kSecondRoundLast, !first);
        EXPECT_TRUE(ParentMark());
    }
    // Finds every object still to find; answers the last one's id.
    int FindAll()
    {
        int last = -1;
        while (Lists().GetActiveCount() > 0) {
            last = Lists().GetActiveAt(0)->GetId();
            HudHOList::Click(Lists().GetActiveAt(0)->window);
        }
        return last;
    }
    // The posts of these ids as (id, param), in order.
    Posts PostsOf(const std::vector<int>& ids)
    {
        Posts out;
        for (const sRecordedEvent& e : this->Recorder().All())
            for (int id : ids)
                if (e.id == id)
                    out.emplace_back(e.id, e.param);
        return out;
    }
};

// Typed tests name each screen by its scene class.
struct ScreenName {
    template <class TScreen> static std::string GetName(int) { return TScreen::kName; }
};

} // namespace scenekit_test
