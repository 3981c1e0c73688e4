/*
 * Loads a scene with named states and checks what applying them does to its two hotlinks. Init
 * reads the states from the scene file, ApplyState looks one up by name, and its items change
 * size, position, rotation, alpha, visibility and enabling of the components with matching guids.
 * Scaling builds on what earlier states left behind, so the order of the calls in the tests
 * matters.
 */
#include "framework/SceneTestSupport.h"

#include "Engine/dev/core/utils.h"

using namespace scenetest;

namespace {

constexpr int kGroup = 135900;

// The file holds four presets, of which the nameless one is dropped, leaving three. Two names
// differ only in case, to show which one a lookup picks.
const char* kScene = R"(<scene><layers><layer>
    <hotlink guid="1" x="228" y="100" w="100" h="50"/>
    <hotlink guid="2" x="228" y="100" w="100" h="50"/>
  </layer></layers>
  <states>
    <preset name="Open">
      <item guid="1" x="328" y="200" sx="2" sy="2" visible="false" active="no" opacity="0.5"/>
      <item guid="2" sx="2" sy="1" rotation="0"/>
    </preset>
    <preset name="open"><item guid="1" opacity="0.1"/></preset>
    <preset name="Turned"><item guid="2" rotation="0.5" x="128"/></preset>
    <preset><item guid="1"/></preset>
  </states>
</scene>)";

class SceneStatesTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        Write("data/Scene15/scene.mis", kScene);
    }
    iGUIComponent* C(int id) { return Gui().FindGroup(kGroup)->GetComponent(id); }
};

void ExpectNear(const Vec2& got, const Vec2& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
}

} // namespace

TEST_F(SceneStatesTest, StateAppliedTwiceActsOnTheCurrentSize)
{
    // Capturing starts before Init, because the nameless state is reported while the scene loads.
    LogCapture log;
    TestScene scene;
    scene.Init();
    EXPECT_EQ(scene.GetStates().GetStateCount(), 3) << "a state without a name is reported and left out";
    EXPECT_EQ(log.ErrorsFrom("CSceneStateManager"), 1);

    scene.ApplyState("OPEN"); // names without case; the first of that name wins
    ExpectNear(*C(1)->GetSize(), pixelSizeToWorld(200, 100));
    ExpectNear(*C(1)->GetPosition(), pixelToWorld(200, 200));
    EXPECT_FALSE(C(1)->IsVisible());
    EXPECT_FALSE(C(1)->IsEnabled());
    // The alpha of 0.5 belongs to the first preset; the second one of that name would have given
    // 0.1.
    EXPECT_FLOAT_EQ(C(1)->GetAlpha(), 0.5f);
    // sx = 2 with sy = 1 leaves the size; no x, y moves to scene pixel (0, 0); rotation 0 turns nothing.
    ExpectNear(*C(2)->GetSize(), pixelSizeToWorld(100, 50));
    ExpectNear(*C(2)->GetPosition(), pixelToWorld(-128, 0));
    EXPECT_FALSE(C(2)->IsRotated());

    scene.ApplyState("Open");
    // The factor 2 applies to the present 200 x 100, not to the 100 x 50 of the file.
    ExpectNear(*C(1)->GetSize(), pixelSizeToWorld(400, 200));

    scene.ApplyState("Turned");
    EXPECT_FLOAT_EQ(C(2)->GetRotation(), 0.5f);
    EXPECT_FLOAT_EQ(C(2)->GetAlpha(), 1.0f) << "opacity always replaces the alpha";

    // An unknown name and a null name are both ignored, as the unchanged size shows.
    scene.ApplyState("closed");
    scene.ApplyState(nullptr);
    ExpectNear(*C(1)->GetSize(), pixelSizeToWorld(400, 200));
}

TEST_F(SceneStatesTest, LoadingAgainReplacesTheStates)
{
    TestScene scene;
    scene.Init();
    scene.Release();
    scene.Init();
    // Still 3 and not 6, so the second load does not add to the states of the first.
    EXPECT_EQ(scene.GetStates().GetStateCount(), 3);
    EXPECT_EQ(scene.GetStates().GetState(0).GetName(), "Open");
    EXPECT_EQ(scene.GetStates().GetState(0).GetItemCount(), 2);
}
