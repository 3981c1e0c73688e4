/*
 * Tests the dialog action when its length comes from a video clip or from a voice that is already
 * loaded. Each test writes its media into the temporary directory and loads actions from XML,
 * which already binds the dialogue to the recording player. It then plays the action and runs time
 * past the expected end. The recorder shows what was bound and which lines were finished, while
 * the list shows whether the action still runs.
 */
#include "ActionTestSupport.h"

#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/framework/actions/CDialog.h"
#include "game/framework/actions/iDialoguePlayer.h"
#include "game/framework/dialogs/cDVideo.h"
#include "game/framework/sceneCoords.h"
#include "platform/audio/SoundSystem.h"
#include "support/TheoraTestClip.h"
#include "support/VorbisTestFile.h"

#include <string>
#include <vector>

using namespace actiontest;

namespace {

// Keeps what the dialog action binds.
class BindingRecorder : public Actions::iDialoguePlayer {
public:
    // Each call overwrites the one before, so after loading several actions these fields describe
    // the last dialog bound.
    void Bind(int dialogId, int group, void* video, iGUIComponent* window) override
    {
        lastId = dialogId;
        lastGroup = group;
        lastVideo = video;
        lastWindow = window;
    }
    void Play(int) override {}
    void Finish(int id) override { finished.push_back(id); }
    // Kept as a list in call order, so that a line finished twice would show up as a repeated id.
    std::vector<int> finished;
    int lastId = -1;
    int lastGroup = -1;
    void* lastVideo = nullptr;
    iGUIComponent* lastWindow = nullptr;
};

class DialogVideoActionTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        // Decoding in step with the calls keeps the results independent of thread timing.
        SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
        // Has to be in place before LoadActions, because the dialogs bind while they load.
        Actions::SetDialoguePlayer(&m_player);
    }
    void TearDown() override
    {
        // Comes first, while the recorder is still registered, since releasing a playing dialog
        // calls Finish on it. The pointer is then cleared because m_player dies with the fixture.
        Actions::ReleaseActions();
        Actions::SetDialoguePlayer(nullptr);
        m_scene.GetTextures().ReleaseAll();
        cSoundEngine::Destroy();
        plat::sound::Close();
        plat::sound::SetOutput(plat::sound::Output::Device);
        ActionTest::TearDown();
    }
    void WriteClip(const std::string& name, int frames)
    {
        // At 25 frames per second a clip of 10 frames lasts 10 / 25 = 0.4 seconds.
        testsupport::TheoraClipSpec spec;
        spec.width = 64;
        spec.height = 32;
        spec.frames = frames;
        spec.fpsNum = 25;
        m_dir.Write(name, testsupport::MakeTheoraClip(spec));
    }
    // The cast is unchecked, so the id must belong to a dialog action. An id that Find answers
    // with null stays null.
    Actions::CDialog* Dialog(int id) { return static_cast<Actions::CDialog*>(List().Find(id)); }

    BindingRecorder m_player;
};

TEST_F(DialogVideoActionTest, AVideoDialogBindsItsTalkingVideoAndLastsAsLongAsTheClip)
{
    WriteClip("talk.ogv", 10);
    ASSERT_TRUE(LoadActions(R"(
        <action name="dialog" id="1" dialogId="40" video="talk.ogv" videoGuid="70" x="640" y="384"
            fadeOut="0.5" ui="true"/>)"));
    Actions::CDialog* dialog = Dialog(1);
    ASSERT_NE(dialog, nullptr);
    const cDVideo* video = dialog->GetVideo();
    ASSERT_NE(video, nullptr);
    ASSERT_NE(video->GetPlayer(), nullptr);
    // The name is the file name less its four-character extension, and the scene's texture is
    // registered under the same name.
    EXPECT_EQ(dialog->GetVideoName(), L"talk");
    EXPECT_NE(m_scene.GetTextures().Find(L"talk"), nullptr);
    EXPECT_EQ(Gui().FindGroup(kGroup)->GetComponent(70), video->GetWindow());
    EXPECT_FLOAT_EQ(video->GetFadeTime(), 0.5f);
    EXPECT_EQ(m_player.lastId, 40);
    EXPECT_EQ(m_player.lastGroup, kGroup);
    EXPECT_EQ(m_player.lastVideo, video->GetPlayer());
    EXPECT_EQ(m_player.lastWindow, video->GetWindow());
    EXPECT_NEAR(dialog->GetTime(), 0.4f, 1e-4f);

    // ui: the window is out of sight and the HUD is told the avatar's name.
    const Vec2 centre = ToScenePoint(640, 384);
    // More than one whole scene unit to the right of where x=640 would put it.
    EXPECT_GT(video->GetWindow()->GetPosition()->x, centre.x + 1.0f);
    List().Play(1, false);
    bool avatar = false;
    // The data pointer is read as a wide string only after the event id and the dialog id match,
    // as other events may carry something else there.
    for (const guimgr::sSeen& e : guimgr::Events())
        if (e.id == EVT_DIALOG_AVATAR && e.param == 40 && e.data)
            avatar = std::wstring(static_cast<const wchar_t*>(e.data)) == L"talk";
    EXPECT_TRUE(avatar);
    EXPECT_TRUE(List().IsRunning(1));
    // 0.5 seconds is past the clip's 0.4, so the action must have ended by itself.
    Run(0.5);
    EXPECT_FALSE(List().IsRunning(1));
}

TEST_F(DialogVideoActionTest, AVideoNameShorterThanItsExtensionIsTakenWhole)
{
    // "ab" has two characters, fewer than the four of ".ogv", so nothing can be cut from it;
    // "face.ogv" loses its last four.
    ASSERT_TRUE(LoadActions(R"(
        <action name="dialog" id="1" dialogId="41" video="ab"/>
        <action name="dialog" id="2" dialogId="42" video="face.ogv"/>)"));
    EXPECT_EQ(Dialog(1)->GetVideoName(), L"ab");
    // Missing files still give each dialog its invisible window and no player.
    ASSERT_NE(Dialog(2)->GetVideo(), nullptr);
    EXPECT_EQ(Dialog(2)->GetVideoName(), L"face");
    EXPECT_EQ(Dialog(2)->GetVideo()->GetPlayer(), nullptr);
    EXPECT_NE(Dialog(2)->GetVideo()->GetWindow(), nullptr);
    EXPECT_EQ(m_player.lastVideo, nullptr);
}

TEST_F(DialogVideoActionTest, ADialogWhoseSoundWasAlreadyLoadedLastsAsLongAsTheVoice)
{
    testsupport::VorbisSpec spec;
    // 66150 frames, which at 44100 per second make 1.5 seconds.
    spec.frames = 44100 * 3 / 2;
    m_dir.Write("voice.ogg", testsupport::MakeVorbis(spec));
    cSoundEngine& sound = cSoundEngine::Instance();
    // Chosen before Init so that the engine starts on the manual output and not on a real device;
    // TearDown switches back.
    plat::sound::SetOutput(plat::sound::Output::Manual);
    sound.Init(cSoundEngine::kModeFMOD);
    ASSERT_TRUE(sound.IsActive());
    const std::wstring path = [&] {
        const std::string p = (m_dir.Path() / "voice.ogg").string();
        return std::wstring(p.begin(), p.end());
    }();
    // Loaded under 43, the same number as the action's dialogId, which is how the dialog comes to
    // find this sound and its length.
    ASSERT_TRUE(sound.LoadSound(path.c_str(), 43, false));
    ASSERT_TRUE(sound.IsLoaded(43));
    ASSERT_TRUE(LoadActions(R"(<action name="dialog" id="1" dialogId="43" audio="voice.ogg"/>)"));
    EXPECT_NEAR(Dialog(1)->GetTime(), 1.5f, 0.001f);
    List().Play(1, false);
    // 1.4 seconds is still inside the voice; the further 0.2 brings it to 1.6, past the end at
    // 1.5.
    Run(1.4);
    EXPECT_TRUE(List().IsRunning(1));
    Run(0.2);
    EXPECT_FALSE(List().IsRunning(1));
}

} // namespace

// Releasing the actions mid-line (the scene is left) ends the line; a finished one is not
// finished twice.
TEST_F(DialogVideoActionTest, ReleasingTheActionsEndsALineStillPlaying)
{
    WriteClip("talk.ogv", 10);
    ASSERT_TRUE(LoadActions(R"(
        <action name="dialog" id="1" dialogId="44" video="talk.ogv"/>
        <action name="dialog" id="2" dialogId="45" video="talk.ogv"/>)"));
    List().Play(1, false);
    List().Play(2, false);
    // Cancelling finishes 45 at once. The release below must then add 44 alone, giving {45, 44}
    // and not a second 45.
    List().Find(2)->Cancel();
    ASSERT_TRUE(List().IsRunning(1));
    ASSERT_EQ(m_player.finished, std::vector<int>{45});
    Actions::ReleaseActions();
    EXPECT_EQ(m_player.finished, (std::vector<int>{45, 44}));
}
