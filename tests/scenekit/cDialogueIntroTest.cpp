#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "game/scenekit/cDialogueIntro.h"
#include "game/scenekit/cHandBuiltScene.h"

#include <gtest/gtest.h>

using namespace scenekit_test;

namespace {

constexpr int kScene = 1;
constexpr int kDialogue = 5002;
constexpr int kIntroEnd = 121000;

class IntroScene : public cHandBuiltScene {
public:
    IntroScene() : cHandBuiltScene(kScene, L"data/Scene1/") {}
    void Init() override
    {
        AddSceneGroup(0);
        OwnCallbacks(&intro);
    }
    void Start() override { ShowSceneGroup(0); }
    void Update() override {}
    void OnEvent(int eventId, void*, int) override
    {
        if (eventId == EVT_DIALOG_ENDED)
            intro.OnDialogueEnded();
    }
    cDialogueIntro intro;
};

class cDialogueIntroTest : public SceneKitTest {
protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        Gui().AddGroup(kHudDialogueGroup);
        m_picture = Gui().AddWindow(kHudDialogueGroup);
        m_picture->Init(0, kHudDialoguePicture, &GetNullTexture(), {0.0f, 0.0f}, {0.1f, 0.1f});
        Dialogues().Add(kDialogue, kIntroEnd);
        Enter(m_scene);
        Dialogues().Bind(kDialogue, SceneGroupId(kScene));
        Recorder().Clear();
    }

    IntroScene m_scene;
    cWindow* m_picture = nullptr;
};

TEST_F(cDialogueIntroTest, DialoguePlaysWithItsAvatarAndEndsIntoItsEndEvent)
{
    m_scene.intro.Play(kDialogue, L"av_025", 1001);
    EXPECT_TRUE(Dialogues().IsPlaying(kDialogue));
    const sRecordedEvent* avatar = Recorder().Last(EVT_DIALOG_AVATAR);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->param, kDialogue);
    EXPECT_EQ(*avatar->Payload<std::wstring>(), L"av_025");
    EXPECT_EQ(m_scene.intro.GetMelody(), 1001);

    Frame(5.0);
    EXPECT_TRUE(Dialogues().IsPlaying(kDialogue));
    Dialogues().End(kDialogue);
    EXPECT_FALSE(Dialogues().IsPlaying(kDialogue));
    EXPECT_EQ(Recorder().Ids({EVT_DIALOG_ENDED, kIntroEnd}), (std::vector<int>{EVT_DIALOG_ENDED, kIntroEnd}));

    // The melody's end brings the soundtrack back once, for this melody only.
    EXPECT_FALSE(m_scene.intro.OnSceneSoundStopped(1002));
    EXPECT_TRUE(m_scene.intro.OnSceneSoundStopped(1001));
    EXPECT_FALSE(m_scene.intro.OnSceneSoundStopped(1001));
}

TEST_F(cDialogueIntroTest, HudPictureHidesAndFadesBackAfterTheDelay)
{
    m_scene.intro.HideHudPictureFor(10.5f);
    EXPECT_FLOAT_EQ(m_picture->GetAlpha(), 0.0f);
    Frame(10.4);
    EXPECT_FLOAT_EQ(m_picture->GetAlpha(), 0.0f);
    Frame(0.2);
    for (int i = 0; i < 10; ++i)
        Frame(0.1);
    EXPECT_FLOAT_EQ(m_picture->GetAlpha(), 1.0f);
}

TEST_F(cDialogueIntroTest, LeavingCancelsThePicturesFade)
{
    m_scene.intro.HideHudPictureFor(1.0f);
    Leave(m_scene);
    for (int i = 0; i < 30; ++i)
        Frame(0.1);
    EXPECT_FLOAT_EQ(m_picture->GetAlpha(), 0.0f);
}

} // namespace
