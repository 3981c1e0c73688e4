#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cDialogueIntro.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "platform/audio/SoundSystem.h"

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
    void Release() override
    {
        if (giveBackOnLeave)
            intro.OnLeave();
        cHandBuiltScene::Release();
    }
    void Update() override {}
    void OnEvent(int eventId, void*, int) override
    {
        if (eventId == EVT_DIALOG_ENDED)
            intro.OnDialogueEnded();
    }
    cDialogueIntro intro;
    bool giveBackOnLeave = false;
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

// A scene left mid-intro never hears the melody's end nor shows the picture again: OnLeave
// gives back what the intro still holds, and only that.
class cDialogueIntroLeaveTest : public cDialogueIntroTest {
protected:
    void SetUp() override
    {
        cDialogueIntroTest::SetUp();
        cSoundEngine::Destroy();
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        m_scene.giveBackOnLeave = true;
    }
    void TearDown() override
    {
        cSoundEngine::Destroy();
        plat::sound::Close();
        plat::sound::SetOutput(plat::sound::Output::Device);
        cDialogueIntroTest::TearDown();
    }
    float Music() const { return cSoundEngine::Instance().GetModifierProduct(0); }
    void FramesWithSound(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame(0.05);
            cSoundEngine::Instance().Update();
        }
    }
};

TEST_F(cDialogueIntroLeaveTest, LeavingMidIntroGivesBackTheMusicAndThePicture)
{
    m_scene.intro.PlayMelody(1001);
    m_scene.intro.HideHudPictureFor(3.0f);
    ASSERT_FLOAT_EQ(Music(), 0.0f);
    ASSERT_TRUE(m_scene.intro.IsMusicHeld());
    Frame(1.0);
    Leave(m_scene);
    EXPECT_FLOAT_EQ(Music(), 1.0f);
    EXPECT_FALSE(m_scene.intro.IsMusicHeld());
    EXPECT_TRUE(m_picture->IsVisible());
    EXPECT_FLOAT_EQ(m_picture->GetAlpha(), 1.0f);
    FramesWithSound(80);
    EXPECT_FLOAT_EQ(Music(), 1.0f);
    EXPECT_FLOAT_EQ(m_picture->GetAlpha(), 1.0f) << "no late fade starts from 0";
}

TEST_F(cDialogueIntroLeaveTest, WhatWasGivenBackAlreadyIsLeftAlone)
{
    // The melody ended and its music is fading back: leaving lets the fade run on.
    m_scene.intro.PlayMelody(1001);
    ASSERT_TRUE(m_scene.intro.OnSceneSoundStopped(1001));
    EXPECT_FALSE(m_scene.intro.IsMusicHeld());
    FramesWithSound(4);
    const float fading = Music();
    ASSERT_GT(fading, 0.0f);
    ASSERT_LT(fading, 1.0f);
    // The picture's own fade has begun.
    m_scene.intro.HideHudPictureFor(0.1f);
    Frame(0.2);
    Frame(0.1);
    const float pictureAlpha = m_picture->GetAlpha();
    ASSERT_GT(pictureAlpha, 0.0f);
    ASSERT_LT(pictureAlpha, 1.0f);
    m_picture->SetVisible(false); // hidden by someone else since
    Leave(m_scene);
    EXPECT_LT(Music(), 1.0f);
    EXPECT_FALSE(m_picture->IsVisible());
    FramesWithSound(30);
    EXPECT_NEAR(Music(), 1.0f, 1e-3);
}

TEST_F(cDialogueIntroLeaveTest, AnIntroThatHeldNothingTouchesNoModifier)
{
    // Another part of the game holds the music under the same owner.
    cSoundEngine::Instance().AddMusicVolumeModifier(0.0f, kSceneMusicOwner);
    Leave(m_scene);
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    EXPECT_FLOAT_EQ(m_picture->GetAlpha(), 1.0f);
}

// Two melodies in turn: ReturnMusic, whichever ended, releases the hold.
TEST_F(cDialogueIntroLeaveTest, ReturnMusicEndsTheHoldOfAnyMelody)
{
    m_scene.intro.PlayMelody(1001);
    m_scene.intro.ReturnMusic();
    EXPECT_FALSE(m_scene.intro.IsMusicHeld());
    m_scene.intro.PlayMelody(1002);
    EXPECT_TRUE(m_scene.intro.IsMusicHeld());
    Leave(m_scene);
    EXPECT_FLOAT_EQ(Music(), 1.0f);
}

// A melody started while the last one's music is still coming back takes the hold over: the
// return under way must not lift it when it ends.
TEST_F(cDialogueIntroLeaveTest, AMelodyDuringTheLastOnesReturnKeepsTheMusicHeld)
{
    m_scene.intro.PlayMelody(1001);
    ASSERT_TRUE(m_scene.intro.OnSceneSoundStopped(1001));
    FramesWithSound(4);
    ASSERT_GT(Music(), 0.0f);
    m_scene.intro.PlayMelody(1002);
    FramesWithSound(30);
    EXPECT_FLOAT_EQ(Music(), 0.0f);
    ASSERT_TRUE(m_scene.intro.OnSceneSoundStopped(1002));
    FramesWithSound(30);
    EXPECT_NEAR(Music(), 1.0f, 1e-3);
}

// A second melody holds the music under an owner of its own: its end and its leaving give back
// that owner's hold and leave the first melody's alone.
TEST_F(cDialogueIntroLeaveTest, AnIntroOfAnotherOwnerGivesBackOnlyItsOwnHold)
{
    cDialogueIntro second(2);
    EXPECT_EQ(second.GetMusicOwner(), 2);
    m_scene.intro.PlayMelody(1001);
    second.PlayMelody(1002);
    ASSERT_FLOAT_EQ(Music(), 0.0f);

    // The first melody's music comes back; the second still holds it at 0.
    ASSERT_TRUE(m_scene.intro.OnSceneSoundStopped(1001));
    FramesWithSound(30);
    EXPECT_FLOAT_EQ(Music(), 0.0f);

    // Leaving mid-melody gives owner 2's hold back at once.
    second.OnLeave();
    EXPECT_FALSE(second.IsMusicHeld());
    EXPECT_FLOAT_EQ(Music(), 1.0f);

    // Held again and ended: owner 2 fades back over 1 s while owner 1 holds again.
    second.PlayMelody(1002);
    m_scene.intro.PlayMelody(1001);
    m_scene.intro.OnLeave();
    EXPECT_FLOAT_EQ(Music(), 0.0f) << "owner 2 still holds";
    ASSERT_TRUE(second.OnSceneSoundStopped(1002));
    FramesWithSound(30);
    EXPECT_NEAR(Music(), 1.0f, 1e-3);
}

} // namespace
