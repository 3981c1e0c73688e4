#include "support/scenekit/HandBuiltSceneTest.h"
#include "support/scenekit/TestPointer.h"

#include "game/scenes/scene71/cScene71.h"

#include <gtest/gtest.h>

using namespace scenekit_test;
using S = cScene71;

namespace {

constexpr int kPond = SceneGroupId(71, 0);

// The catch and what may cut into it.
class cScene71CatchTest : public HandBuiltSceneTest<cScene71> {
protected:
    void SetUp() override
    {
        HandBuiltSceneTest::SetUp();
        WriteManifestPictures("data/scene71/");
        WriteManifestPictures("data/Scene71/");
        OpenSound();
        WriteTones("data/Scene71/", {363, 364, 365, 366, 367});
    }
    iGUIComponent* Line() { return Component(kPond, S::kLine); }
    // Frames with every fish back in its pool, so none touches the float.
    void CalmFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            m_scene.Schools().ReturnAll();
            Frame(kFrameStep);
        }
    }
    // The line pressed and dragged down past the catch height; answers once it is caught.
    void Catch()
    {
        const Vec2 at{Line()->GetPosition()->x + 0.02f, Line()->GetPosition()->y - 0.9f};
        m_pointer.PointAt(at);
        Post(ScenePrivateEvent(71, S::kLinePressed));
        CalmFrames(1);
        m_pointer.PointAt({at.x - 0.5f, at.y - 0.45f});
        CalmFrames(2);
    }
    TestPointer m_pointer;
};

// A skip one frame into the catch finds the puzzle solved and changes nothing: the catch hands the
// clock hand out once, and the line takes no press.
TEST_F(cScene71CatchTest, ASkipDuringTheCatchHandsTheClockHandOutOnce)
{
    EnterScene();
    Catch();
    ASSERT_TRUE(Bit(S::kBitCaught));
    EXPECT_FALSE(Line()->IsEnabled());
    Post(EVT_PUZZLE_SKIPPED);
    Run(3.0);
    EXPECT_EQ(Recorder().Count(EVT_COLLECT_ITEM), 1);
    EXPECT_EQ(Recorder().Last(EVT_COLLECT_ITEM)->data, Component(kPond, S::kClockHand));
}

} // namespace
