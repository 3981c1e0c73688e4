/*
 * Tests the video of a talking character, from loading the clip to its end under the dialogue
 * player. Load creates a player, a frame texture in the scene's group and a window in the GUI
 * group. Once bound, cNPCDialogs shows the window and advances the clip on each Update, following
 * the test's own clock. Its end event passes through the Hud listener, which records it and hands
 * it on to cNPCDialogs.
 */
#include "engine/video/VideoPlayerTestSupport.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/framework/dialogs/cDVideo.h"

#include <vector>

using namespace videoplayertest;

namespace {

constexpr int kGroup = 6161;

// Static because the listener is a plain function with no object to write to. It outlives each
// test, so SetUp clears it.
std::vector<std::pair<int, int>>& Ended()
{
    static std::vector<std::pair<int, int>> ended;
    return ended;
}

// The HUD's side of the dialogue events, plus a record of the ends.
void Hud(int id, void* data, int param)
{
    // The data is a cNPCDialog only for this event, hence the id check before the cast. The end is
    // recorded before the event is passed on.
    if (id == EVT_DIALOG_ENDED && data)
        Ended().push_back({static_cast<cNPCDialog*>(data)->id, param});
    cNPCDialogs::Instance().OnEvent(id, data, param);
}

class DVideoTest : public VideoPlayerTest {
protected:
    void SetUp() override
    {
        VideoPlayerTest::SetUp();
        cGUIManager::Reset();
        // The group must exist before any Load, which puts the video's window into it.
        ASSERT_NE(cGUIManager::Instance()->AddGroup(kGroup), nullptr);
        cEventQueue::Instance().AddListener(&Hud);
        Ended().clear();
    }
    void TearDown() override
    {
        m_scene.ReleaseAll();
        cGUIManager::Reset();
    }

    // Sets everything that Load needs but does not load, so a test can still change position or
    // fade time first. Without a name the texture name is passed as null.
    void Configure(cDVideo& video, const std::wstring& path, int id, const wchar_t* name = nullptr)
    {
        video.Init(&m_scene).SetGroup(kGroup).SetId(id).SetFile(path.c_str()).SetTextureName(name);
    }

    cTextureGroup m_scene;
};

TEST_F(DVideoTest, LoadPutsTheFrameTextureInTheSceneGroupAndAWindowInTheGuiGroup)
{
    cDVideo video;
    Configure(video, WriteClip("talk.ogv", Clip(64, 32, 5)), 12, L"talk");
    video.SetPosition(-0.5f, 0.25f).SetFadeTime(0.7f);
    video.Load();

    ASSERT_NE(video.GetPlayer(), nullptr);
    EXPECT_TRUE(video.GetPlayer()->IsLoaded());
    cTexture* texture = m_scene.Find(L"talk");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(m_scene.GetCount(), 1);
    // Loading shows no frame yet: the texture starts fully transparent until the player is driven.
    EXPECT_EQ(texture->GetPixels().GetArgb(10, 10), 0u);
    // GetWindow returns the general component type, so the window's own properties need the
    // conversion, guarded against null.
    cWindow* window = video.GetWindow() ? video.GetWindow()->AsWindow() : nullptr;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(cGUIManager::Instance()->FindGroup(kGroup)->GetComponent(12), window);
    EXPECT_EQ(window->GetLayer(), 1000);
    EXPECT_EQ(window->GetTexture(), texture);
    EXPECT_EQ(window->GetRecord().filter, 2);
    EXPECT_FLOAT_EQ(window->GetPosition()->x, -0.5f);
    EXPECT_FLOAT_EQ(window->GetPosition()->y, 0.25f);
    // The size was not set by the test; it follows from the texture's world size.
    EXPECT_FLOAT_EQ(window->GetSize()->x, texture->GetWorldSize().x);
    EXPECT_FLOAT_EQ(window->GetSize()->y, texture->GetWorldSize().y);
    EXPECT_FLOAT_EQ(video.GetFadeTime(), 0.7f);

    // Release hands the player back; the texture stays with the scene.
    video.Release();
    EXPECT_EQ(video.GetPlayer(), nullptr);
    EXPECT_EQ(m_scene.Find(L"talk"), texture);
}

TEST_F(DVideoTest, TheDialoguePlayerPlaysTheClipUntilItsEnd)
{
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    // The entry has time 0 and the end case "video", so the line has to end with the clip and not
    // after a fixed time.
    dialogs.LoadFromText("<npcdialogsdb><d><index>300</index><time>0</time><video>play</video>"
                         "<endcase>video</endcase></d></npcdialogsdb>");
    cDVideo video;
    Configure(video, WriteClip("talk.ogv", Clip(64, 32, 5)), 3, L"talk");
    video.Load();
    ASSERT_NE(video.GetPlayer(), nullptr);
    iGUIComponent* window = video.GetWindow();
    // Hidden beforehand, so that the check after Play proves that Play shows it.
    window->SetVisible(false);
    dialogs.Bind(300, kGroup, video.GetPlayer(), window);

    dialogs.Play(300);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_FALSE(video.GetPlayer()->IsPaused());
    cTexture* texture = m_scene.Find(L"talk");
    int lastFrame = -1;
    // At most 20 steps of 0.04 seconds, 0.8 in all, so a clip that fails to end makes the checks
    // fail instead of looping forever.
    for (int i = 0; i < 20 && Ended().empty(); ++i) {
        m_clock.Advance(0.04);
        dialogs.Update();
        // Reads the frame's number back from the middle of the 64 by 32 picture. It may repeat
        // between steps but must not go backwards.
        const int code = CodeAt(*texture, 32, 16);
        EXPECT_GE(code, lastFrame);
        lastFrame = std::max(lastFrame, code);
    }
    // Five frames are numbered 0 to 4, so the last one was really shown before the end came.
    EXPECT_EQ(lastFrame, 4);
    ASSERT_EQ(Ended().size(), 1u);
    EXPECT_EQ(Ended()[0], std::make_pair(300, -1));
    EXPECT_FALSE(dialogs.IsPlaying(300));
    // The end hides the window and rewinds the clip.
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(video.GetPlayer()->IsPaused());

    // Once released, the dialogue player no longer drives the player.
    video.Release();
    // The binding itself survives the release; only its video pointer is cleared. Playing the line
    // again must therefore add no second end, even after half a second.
    ASSERT_NE(dialogs.FindBinding(300), nullptr);
    EXPECT_EQ(dialogs.FindBinding(300)->video, nullptr);
    dialogs.Play(300);
    m_clock.Advance(0.5);
    dialogs.Update();
    EXPECT_EQ(Ended().size(), 1u);
}

TEST_F(DVideoTest, OneTextureNameSharedByTwoVideosFeedsOnlyTheFirstTexture)
{
    const std::wstring a = WriteClip("a.ogv", Clip(64, 32, 3));
    const std::wstring b = WriteClip("b.ogv", Clip(64, 32, 3));
    // The first round gives both videos the name "face", the second gives them different names.
    for (bool distinct : {false, true}) {
        SCOPED_TRACE(distinct);
        m_scene.ReleaseAll();
        cDVideo first;
        cDVideo second;
        Configure(first, a, 1, L"face");
        Configure(second, b, 2, distinct ? L"face2" : L"face");
        first.Load();
        second.Load();
        ASSERT_NE(second.GetPlayer(), nullptr);
        ASSERT_EQ(m_scene.GetCount(), 2);
        // Both rounds hold two textures, but with a shared name the second player draws into the
        // one at index 0, the first added. With distinct names it gets its own at index 1. Each
        // pair of checks is true in exactly one round.
        EXPECT_EQ(second.GetPlayer()->GetTexture() == m_scene.GetAt(0), !distinct);
        EXPECT_EQ(second.GetPlayer()->GetTexture() == m_scene.GetAt(1), distinct);
        first.Release();
        second.Release();
    }
}

TEST_F(DVideoTest, AMissingFileGivesAnInvisibleStillWindowAndNoPlayer)
{
    cDVideo video;
    Configure(video, L"nowhere.ogv", 8);
    video.Load();
    EXPECT_EQ(video.GetPlayer(), nullptr);
    cWindow* window = video.GetWindow() ? video.GetWindow()->AsWindow() : nullptr;
    ASSERT_NE(window, nullptr);
    // Layer 0 instead of the 1000 of a loaded video, with the shared null texture and alpha 0, so
    // nothing is drawn. The window is still registered under its id, and code that looks it up
    // finds one.
    EXPECT_EQ(window->GetLayer(), 0);
    EXPECT_EQ(window->GetTexture(), &GetNullTexture());
    EXPECT_FLOAT_EQ(window->GetAlpha(), 0.0f);
    EXPECT_EQ(cGUIManager::Instance()->FindGroup(kGroup)->GetComponent(8), window);
    video.Release();
}

} // namespace
