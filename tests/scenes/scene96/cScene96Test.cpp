#include "scenes/chapterHOScreens/ChapterHOScreenTest.h"

#include "Engine/dev/sound/cSoundEngine.h"

// What the two screens share is tested in chapterHOScreens; here what is the workshop screen's
// own: the comment spot, the hint straight to the round and the reward before the mark.
using namespace scenekit_test;

namespace {

class cScene96Test : public ChapterHOScreenTest<Screen96> { };

TEST_F(cScene96Test, TheSpotRestartsSound565AndShowsItsTextAndLeavingUnloadsTheSound)
{
    OpenSound();
    EnterScene();
    EXPECT_EQ(Find(S::kGuid, S::kCommentSpot)->GetClickEvent(0.0f, 0.0f), S::kCommentPressed);
    Click(S::kGuid, S::kCommentSpot);
    EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(S::kCommentSound));
    const sRecordedEvent* text = Recorder().Last(EVT_SHOW_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text->Payload<std::wstring>(), L"Tools everywhere, and not one of them where it belongs.");
    EXPECT_EQ(text->param, 0);

    LeaveScene();
    RunWithSound(1.5);
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(S::kCommentSound));
}

} // namespace
