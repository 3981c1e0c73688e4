#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "SceneNodesTestSupport.h"
#include "game/framework/sceneCoords.h"
#include "game/state/cSceneTable.h"

using namespace nodetest;

namespace {

// A whole little puzzle as a scene's graph would run it: clicking the sprite moves it into
// place, the move's end marks the scene's progress and sends the player on.
class SceneFlowTest : public SceneNodesTest {
protected:
    void SetUp() override
    {
        SceneNodesTest::SetUp();
        SetSceneTravelEventMapper(&cSceneTable::SceneNumberToTravelEvent);
    }
    void TearDown() override
    {
        SetSceneTravelEventMapper(nullptr);
        SceneNodesTest::TearDown();
    }
};

TEST_F(SceneFlowTest, ClickMovesTheSpriteThenMarksProgressAndTravelsOnce)
{
    cPlayerProfile& profile = MakeProfile();
    LoadScene(Sprite(1, 300, 200),
              Start() + Node("Sprite", "sp", In("In") + Out("Sync") + Out("onClick"), "id=\"1\"") +
                  Node("MoveTo", "mv", In("In") + In("guid") + In("time") + In("x") + In("y") + Out("Sync") +
                                           Out("onFinish")) +
                  Number("one", "1") + Number("x", "640") + Number("y", "384") +
                  Node("TrueBit", "tb", In("In") + In("bitId") + Out("Sync")) + Number("bit", "3") +
                  Node("GoToScene", "go", In("In") + In("sceneId") + Out("Sync")) + Number("five", "5"),
              Link("s", "Out", "sp", "In") + Link("sp", "onClick", "mv", "In") + Link("one", "Value", "mv", "guid") +
                  Link("one", "Value", "mv", "time") + Link("x", "Value", "mv", "x") +
                  Link("y", "Value", "mv", "y") + Link("mv", "onFinish", "tb", "In") +
                  Link("bit", "Value", "tb", "bitId") + Link("tb", "Sync", "go", "In") +
                  Link("five", "Value", "go", "sceneId"));
    const int travel = cSceneTable::SceneNumberToTravelEvent(5);

    cEventQueue::Instance().Post(EVT_FG_SPRITE_PRESS, C(1), -1);
    Frame(0.5);
    ASSERT_TRUE(C(1)->GetTransform()->IsMoving());
    // A second click while the sprite moves is ignored: no second move, no second travel.
    cEventQueue::Instance().Post(EVT_FG_SPRITE_PRESS, C(1), -1);
    EXPECT_FALSE(profile.GetSceneRecord(15).GetBit(3));

    Frame(0.6);
    Frame(0.1);
    const Vec2 end = ToScenePoint(640, 384);
    EXPECT_NEAR(C(1)->GetPosition()->x, end.x, 1e-4f);
    EXPECT_NEAR(C(1)->GetPosition()->y, end.y, 1e-4f);
    EXPECT_TRUE(profile.GetSceneRecord(15).GetBit(3));
    EXPECT_EQ(guimgr::CountEvents(travel), 1);

    // Clicked again once still: the move runs again, the node has already sent the player.
    cEventQueue::Instance().Post(EVT_FG_SPRITE_PRESS, C(1), -1);
    Frame(1.1);
    Frame(0.1);
    EXPECT_EQ(guimgr::CountEvents(travel), 1);
}

} // namespace
