/*
 * Checks what a scene makes of the video elements in its scene file. The fixture writes a short
 * Theora clip and installs a factory, through which the scene hands each loaded player to a
 * VideoProbe. The test then compares the probe, the window and the texture with the attributes in
 * the file, and looks at what is left when a clip is missing or a condition fails.
 */
#include "SceneTestSupport.h"
#include "support/TheoraTestClip.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/framework/sceneobjects/iSceneObject.h"

using namespace scenetest;

namespace {

// Stands for the scene's video object: keeps what it was made with, gives the player back.
class VideoProbe : public iSceneObject {
public:
    VideoProbe(int sceneGuid, int guid, cLibtheoraPlayer* player)
        : sceneGuid(sceneGuid)
        , guid(guid)
        , player(player)
    {
    }
    // The probe owns the player it was given, so deleting the probe is what returns it to the
    // resource manager.
    ~VideoProbe() override { resourceManager::Instance().Release(player); }
    bool OnEvent(int, void*, int) override { return false; }
    int sceneGuid;
    int guid;
    cLibtheoraPlayer* player;
};

class SceneVideoTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        testsupport::TheoraClipSpec spec;
        spec.frames = 3;
        Write("data/Scene15/clip.ogv", testsupport::MakeTheoraClip(spec));
        // The factory is set on the class, not on one scene, so it would outlast this test if
        // TearDown did not reset it.
        iFrameworkScene::SetVideoObjectFactory(
            [](int sceneGuid, int guid, cLibtheoraPlayer* player) -> iSceneObject* {
                return new VideoProbe(sceneGuid, guid, player);
            });
    }
    void TearDown() override
    {
        iFrameworkScene::SetVideoObjectFactory(nullptr);
        SceneTest::TearDown();
    }
};

} // namespace

TEST_F(SceneVideoTest, VideoElementsMakeAWindowAndHandThePlayerToTheirObject)
{
    // Three outcomes in the second layer: 21 loads, 22 names a file that does not exist, and 23
    // has a good clip but a condition on bit 4 that fails.
    Write("data/Scene15/scene.mis", R"(<scene><layers><layer/><layer>
      <VIDEO guid="21" name="vidtex" file="clip.ogv" x="228" y="10" sx="2" opacity="0.5"/>
      <video guid="22" name="gone" file="missing.ogv"/>
      <video guid="23" name="cond" file="clip.ogv" x="128" sy="0.5" active="yes"><eval bitId="4"/></video>
    </layer></layers></scene>)");
    LogCapture log;
    TestScene scene;
    scene.Init();

    ASSERT_EQ(scene.GetOwnedList().size(), 1u) << "only the clip that loads gets an object";
    auto* video = static_cast<VideoProbe*>(scene.GetOwnedList()[0]);
    EXPECT_EQ(video->sceneGuid, 135900);
    EXPECT_EQ(video->guid, 21);
    ASSERT_NE(video->player, nullptr);
    EXPECT_TRUE(video->player->IsLoaded());
    EXPECT_EQ(video->GetOwnerScene(), &scene);

    cGUIMenu* group = Gui().FindGroup(135900);
    ASSERT_TRUE(group->HasComponent(21));
    cWindow* window = group->GetComponent(21)->AsWindow();
    cTexture* texture = scene.GetTextures().Find(L"vidtex");
    EXPECT_EQ(window->GetTexture(), texture);
    // Layers count from 0, so the second layer element is 1.
    EXPECT_EQ(window->GetLayer(), 1);
    const Vec2 textureSize = texture->GetWorldSize();
    // sx="2" doubles the width; sy is left out and keeps the texture's height.
    EXPECT_NEAR(window->GetSize()->x, textureSize.x * 2, 1e-5f);
    EXPECT_NEAR(window->GetSize()->y, textureSize.y, 1e-5f);
    EXPECT_NEAR(window->GetPosition()->x, pixelToWorld(100, 10).x, 1e-5f);
    EXPECT_FLOAT_EQ(window->GetAlpha(), 0.5f);
    EXPECT_FALSE(window->IsEnabled()) << "videos take no input by default";

    EXPECT_FALSE(group->HasComponent(22)) << "a clip that does not open leaves no window";
    // The one error is for the missing clip; the failed condition of 23 logs none.
    EXPECT_EQ(log.ErrorsFrom("iFrameworkScene"), 1);

    // Conditions that fail: a placeholder of the guid, no object.
    ASSERT_TRUE(group->HasComponent(23));
    iGUIComponent* placeholder = group->GetComponent(23);
    // The placeholder follows the element's attributes too: sy="0.5" gives a height of 64 pixels,
    // x="128" becomes 0, and active="yes" overrides the disabled default.
    EXPECT_NEAR(placeholder->GetSize()->y, pixelSizeToWorld(128, 64).y, 1e-5f);
    EXPECT_NEAR(placeholder->GetPosition()->x, pixelToWorld(0, 0).x, 1e-5f);
    EXPECT_TRUE(placeholder->IsEnabled());
}
