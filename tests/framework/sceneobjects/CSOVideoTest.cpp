/*
 * Drives one video object through its events against a real scene: SetUp writes a generated clip
 * and a scene file, Init builds the object from them, and Find hands the tests a pointer to it.
 * Time moves only through Frame, which delivers events that have come due before it updates the
 * video. The tests then compare the events recorded by guimgr with the state of the object and its
 * player. The factory has to be installed before Init, or the scene file's video element would
 * yield no object to find.
 */
#include "framework/SceneTestSupport.h"
#include "support/TheoraTestClip.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/framework/sceneobjects/CSOVideo.h"
#include "game/framework/actions/CPlay.h"

using namespace scenetest;

namespace {

constexpr int kGuid = 21;

// A scene whose file holds one 10-frame, 25 fps video (0.4 s) on window 21.
class SOVideoTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
        CSOVideo::InstallFactory();
        testsupport::TheoraClipSpec spec;
        spec.frames = 10;
        Write("data/Scene15/clip.ogv", testsupport::MakeTheoraClip(spec));
        Write("data/Scene15/scene.mis", R"(<scene><layers><layer>
          <video guid="21" name="vid" file="clip.ogv"/></layer></layers></scene>)");
        m_scene = std::make_unique<TestScene>();
        m_scene->Init();
        // The pointer is borrowed, so it must not be used once m_scene has been reset.
        m_video = CSOVideo::Find(135900, kGuid);
        ASSERT_NE(m_video, nullptr);
        ASSERT_NE(m_video->GetPlayer(), nullptr);
    }
    void TearDown() override
    {
        m_scene.reset();
        iFrameworkScene::SetVideoObjectFactory(nullptr);
        Actions::SetVideoClipLookup(nullptr);
        SceneTest::TearDown();
    }

    void Frame(double seconds)
    {
        // The clock moves first, so a delayed stop that falls due within this step is delivered
        // before the video updates.
        m_clock.Advance(seconds);
        cEventQueue::Instance().Update();
        m_video->Update();
        cEventQueue::Instance().ClearFrameLog();
    }

    std::unique_ptr<TestScene> m_scene;
    CSOVideo* m_video = nullptr;
};

} // namespace

TEST_F(SOVideoTest, TheSceneFileBuildsTheObjectAndOnlyItsOwnGuidReachesIt)
{
    EXPECT_EQ(m_video->GetSceneGuid(), 135900);
    EXPECT_EQ(m_video->GetOwnerScene(), m_scene.get());
    EXPECT_EQ(CSOVideo::Find(135900, 22), nullptr);
    EXPECT_FALSE(m_video->OnEvent(EVT_SOVIDEO_STOP, nullptr, kGuid + 1));

    EXPECT_FALSE(m_video->OnEvent(EVT_SOVIDEO_QUERY, nullptr, kGuid)) << "the query is not consumed";
    ASSERT_EQ(guimgr::CountEvents(EVT_SOVIDEO_ANSWER), 1);
    EXPECT_EQ(guimgr::Events().back(), (guimgr::sSeen{EVT_SOVIDEO_ANSWER, m_video, kGuid}));
}

TEST_F(SOVideoTest, PlayingWithoutDataPostsStopAfterTheClipsDuration)
{
    EXPECT_TRUE(m_video->OnEvent(EVT_SOVIDEO_PLAY, nullptr, kGuid));
    const float duration = m_video->GetPlayer()->GetDuration();
    ASSERT_GT(duration, 0.3f);
    EXPECT_TRUE(cEventQueue::Instance().IsPending(EVT_SOVIDEO_STOP));
    // With a 0.4 s clip this stops at 0.35 s, just short of the end; the next step reaches 0.45 s,
    // just past it.
    Frame(duration - 0.05);
    EXPECT_EQ(guimgr::CountEvents(EVT_SOVIDEO_STOP), 0);
    Frame(0.1);
    ASSERT_EQ(guimgr::CountEvents(EVT_SOVIDEO_STOP), 1);
    EXPECT_EQ(guimgr::Events().back().param, kGuid);
}

TEST_F(SOVideoTest, AOneShotRangePausesAtItsLastFrameAndALoopKeepsNoRange)
{
    Actions::sVideoFrameRange range{2, 5, false};
    EXPECT_TRUE(m_video->OnEvent(EVT_SOVIDEO_PLAY, &range, kGuid));
    EXPECT_EQ(m_video->GetRangeStart(), 2);
    EXPECT_EQ(m_video->GetRangeEnd(), 5);
    // The range end turns to -1 once the range has finished. The cap of 20 steps, 0.8 s in all,
    // keeps a range that never finishes from hanging the test.
    for (int i = 0; i < 20 && m_video->GetRangeEnd() != -1; ++i)
        Frame(0.04);
    EXPECT_EQ(m_video->GetRangeEnd(), -1);
    EXPECT_TRUE(m_video->GetPlayer()->IsPaused());
    const int frame = m_video->GetPlayer()->GetFrameNumber();
    EXPECT_GE(frame, 5);
    Frame(0.2);
    EXPECT_EQ(m_video->GetPlayer()->GetFrameNumber(), frame) << "stays paused";

    Actions::sVideoFrameRange loop{1, 4, true};
    EXPECT_TRUE(m_video->OnEvent(EVT_SOVIDEO_PLAY, &loop, kGuid));
    // A looping range goes to the player as its loop bounds, so the object has no end frame of its
    // own to watch for.
    EXPECT_EQ(m_video->GetRangeEnd(), -1);
    EXPECT_EQ(m_video->GetPlayer()->GetLoopFirst(), 1);
    EXPECT_EQ(m_video->GetPlayer()->GetLoopLast(), 4);
}

TEST_F(SOVideoTest, StopHandsThePlayerBackAndCancelsPendingVideoEvents)
{
    m_video->OnEvent(EVT_SOVIDEO_PLAY, nullptr, kGuid);
    ASSERT_TRUE(cEventQueue::Instance().IsPending(EVT_SOVIDEO_STOP));
    m_video->Stop();
    EXPECT_EQ(m_video->GetPlayer(), nullptr);
    // A whole second is well past the 0.4 s clip, so a delayed stop that had survived Stop would
    // show up here.
    Frame(1.0);
    EXPECT_EQ(guimgr::CountEvents(EVT_SOVIDEO_STOP), 0);
    EXPECT_FALSE(m_video->OnEvent(EVT_SOVIDEO_PLAY, nullptr, kGuid)) << "no player, nothing handled";
    m_video->Update();
}
