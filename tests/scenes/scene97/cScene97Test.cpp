#include "scenes/chapterHOScreens/ChapterHOScreenTest.h"

// What the two screens share is tested in chapterHOScreens; here what is the valley screen's
// own: the valley's close-up mark, which the round never touches.
using namespace scenekit_test;

namespace {

// The valley's map interest of its close-up, not the round's.
constexpr int kValleyCloseUpInterest = 0;

class cScene97Test : public ChapterHOScreenTest<Screen97> { };

TEST_F(cScene97Test, TheFirstRoundMarksTheEntranceAndLeavesTheCloseUpMarkSet)
{
    Record(S::kParent).SetMapInterest(kValleyCloseUpInterest);
    EnterScene();
    ExpectRound(0);
    EXPECT_EQ(ParentInterests(), (1u << S::kParentMapInterest) | (1u << kValleyCloseUpInterest));
}

TEST_F(cScene97Test, TheSecondRoundLeavesTheCloseUpMarkClear)
{
    Profile().Found(S::kGasBurner);
    EnterScene();
    ExpectRound(1);
    LeaveScene();
    EnterScene();
    EXPECT_EQ(ParentInterests(), 1u << S::kParentMapInterest);
}

TEST_F(cScene97Test, WithBothRewardsFoundOnlyTheEntranceMarkGoes)
{
    Profile().Found(S::kGasBurner).Found(S::kCircuitPlate);
    Record(S::kParent).SetMapInterest(S::kParentMapInterest);
    Record(S::kParent).SetMapInterest(kValleyCloseUpInterest);
    EnterScene();
    EXPECT_EQ(ParentInterests(), 1u << kValleyCloseUpInterest);
}

} // namespace
