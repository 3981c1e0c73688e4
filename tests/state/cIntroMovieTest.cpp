/*
 * Takes the intro state from start to end against files in a temp folder, with a generated clip
 * and a controlled clock. Begin builds and starts the movie, and Frame plays one turn of the game
 * loop by dispatching the queue and passing what was recorded on to the movie by hand. The tests
 * then read the outcome from the recorded events, the parts of the GUI group and one bit in the
 * profile. A clip has to be written before Begin, unless its absence is the case being tested.
 */
#include "engine/gui/GuiManagerTestSupport.h"
#include "support/TempDir.h"
#include "support/TheoraTestClip.h"
#include "support/Utf16Bytes.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "game/state/cIntroMovie.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "platform/os/DataPath.h"

#include <unistd.h>

#include <string>
#include "game/state/cSceneRecord.h"

namespace {

// The intro's files in a temp folder: a 300-frame, 25 fps clip (frames 210-280 carry the first
// subtitle) and the subtitle table.
class IntroMovieTest : public guimgr::GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        guimgr::GuiManagerGfxTest::SetUp();
        ASSERT_NE(getcwd(m_previous, sizeof m_previous), nullptr);
        ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
        // Paths found under the previous working directory must not be reused, so the cache is
        // emptied after the change, and again in TearDown once the old directory is back.
        plat::ClearDataPathCache();
        SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
        // The caret stands for a line break: First^line is read back as "First\nline".
        Write("data/video/intro/text.txt", Utf16LeWithBom(u"npctext0=First^line\nnpctext1=Second\n"
                                                                       u"cgintro0=Intro\n"));
        m_profile = &MakeProfile();
    }
    void TearDown() override
    {
        // The movie goes first, while the GUI holding its group still exists. After the test that
        // releases the movie itself this is a second call, which Release has to accept.
        m_movie.Release();
        EXPECT_EQ(chdir(m_previous), 0);
        plat::ClearDataPathCache();
        guimgr::GuiManagerGfxTest::TearDown();
    }
    void Write(const std::string& rel, const std::string& bytes) { m_dir.Write(rel, bytes); }
    // The movie is handed no profile, so one is made current in the global database. The reference
    // points into that database and holds as long as the profile stays there.
    cPlayerProfile& MakeProfile()
    {
        cPlayerProfileDB& db = cPlayerProfileDB::Instance();
        const std::string folder = m_dir / "profiles/";
        db.SetFolder(std::wstring(folder.begin(), folder.end()).c_str());
        EXPECT_TRUE(db.CreateProfile(L"tester"));
        return *db.GetCurrentProfile();
    }
    void WriteClip(int frames)
    {
        testsupport::TheoraClipSpec spec;
        spec.width = 32;
        spec.height = 32;
        spec.frames = frames;
        spec.quality = 10;
        Write("data/video/intro/video.ogv", testsupport::MakeTheoraClip(spec));
    }
    void Begin()
    {
        m_movie.Init();
        m_movie.Start();
    }
    // One frame of the game: the queue, then the intro, which hears what was dispatched.
    void Frame(double seconds)
    {
        m_clock.Advance(seconds);
        // Marks where this turn's events begin, so that earlier ones are not delivered twice.
        const size_t seen = guimgr::Events().size();
        cEventQueue::Instance().Update();
        // The size is read again on each pass, so events recorded while the movie handles one
        // still reach it in the same frame. The entry is copied because the list can grow during
        // the call.
        for (size_t i = seen; i < guimgr::Events().size(); ++i) {
            const guimgr::sSeen e = guimgr::Events()[i];
            m_movie.OnEvent(e.id, e.data, e.param);
        }
        Gui().Update();
        m_movie.Update();
        cEventQueue::Instance().ClearFrameLog();
    }
    // Usable between Begin and Release, since the group is gone afterwards.
    iGUIComponent* Part(int id) { return Gui().FindGroup(cIntroMovie::kGroup)->GetComponent(id); }
    // The text and its plate must both be visible; one alone counts as not shown.
    bool SubtitleShown() { return Part(cIntroMovie::kSubtitle)->IsVisible() && Part(cIntroMovie::kPlate)->IsVisible(); }
    bool IntroducedBit() { return m_profile->GetSceneRecord(40).GetBit(31); }

    TempDir m_dir;
    char m_previous[4096] = {};
    cIntroMovie m_movie;
    cPlayerProfile* m_profile = nullptr;
};

} // namespace

TEST_F(IntroMovieTest, SubtitlesFollowTheVideoFrameAndTheNaturalEndTravelsToSceneFortyQuietly)
{
    WriteClip(300);
    Begin();
    ASSERT_TRUE(m_movie.GetPlayer()->IsLoaded());
    ASSERT_EQ(m_movie.GetSubtitles().size(), 8u);
    EXPECT_EQ(m_movie.GetSubtitles()[0].text, L"First\nline");

    Frame(0.0);
    EXPECT_EQ(m_movie.GetSoundCursor(), 1) << "the voice-over starts at the first update";
    EXPECT_FALSE(SubtitleShown());

    bool seenInWindow = false;
    // Steps of 0.04 s match one frame at 25 fps. The 400 passes cover 16 s against a 12 s clip, so
    // a movie that fails to end stops the loop and is caught by the assertion below.
    for (int i = 0; i < 400 && !m_movie.HasEnded(); ++i) {
        Frame(0.04);
        const int frame = m_movie.GetPlayer()->GetFrameNumber();
        if (m_movie.HasEnded())
            break;
        // The window is half open: shown from frame 210 to 279 and hidden again at 280, which is
        // 8.4 s to 11.2 s.
        if (frame < 210 || frame >= 280) {
            ASSERT_FALSE(SubtitleShown()) << "frame " << frame;
        } else {
            ASSERT_TRUE(SubtitleShown()) << "frame " << frame;
            seenInWindow = true;
            EXPECT_STREQ(Part(cIntroMovie::kSubtitle)->AsText()->GetText(), L"First\nline");
        }
    }
    // Without this flag the test would also pass if the loop skipped the window altogether.
    EXPECT_TRUE(seenInWindow);
    EXPECT_EQ(m_movie.GetSubtitleCursor(), 1);
    ASSERT_TRUE(m_movie.HasEnded());
    EXPECT_EQ(guimgr::CountEvents(GotoSceneEvent(40)), 1);
    EXPECT_EQ(guimgr::CountEvents(EVT_UI_SOUND_CLOSE), 0) << "a natural end makes no close sound";
    EXPECT_TRUE(IntroducedBit());
}

TEST_F(IntroMovieTest, TheSkipButtonFadesInAfterTwoSecondsAndItsClickEndsWithTheCloseSound)
{
    // 150 frames last 6 s, longer than the 4.3 s this test plays, so the video cannot end by
    // itself first.
    WriteClip(150);
    Begin();
    iGUIComponent* skip = Part(cIntroMovie::kSkipButton);
    EXPECT_FLOAT_EQ(skip->GetAlpha(), 0.0f);
    Frame(1.9);
    EXPECT_FLOAT_EQ(skip->GetAlpha(), 0.0f);
    Frame(0.2); // the show event, then the fade starts
    Frame(1.0);
    EXPECT_GT(skip->GetAlpha(), 0.3f);
    Frame(1.2);
    EXPECT_FLOAT_EQ(skip->GetAlpha(), 1.0f);

    // The button's click, as the cartridge manager hands it over.
    m_movie.OnEvent(cIntroMovie::kEndEvent, skip, -1);
    // No Frame is needed in between: the end and its events happen inside the OnEvent call.
    EXPECT_TRUE(m_movie.HasEnded());
    EXPECT_EQ(guimgr::CountEvents(EVT_UI_SOUND_CLOSE), 1);
    EXPECT_EQ(guimgr::CountEvents(GotoSceneEvent(40)), 1);
    EXPECT_TRUE(IntroducedBit());

    // A second end only stops again.
    m_movie.OnEvent(cIntroMovie::kEndEvent, skip, -1);
    EXPECT_EQ(guimgr::CountEvents(GotoSceneEvent(40)), 1);
    EXPECT_EQ(guimgr::CountEvents(EVT_UI_SOUND_CLOSE), 1);
}

TEST_F(IntroMovieTest, AMissingVideoEndsAtTheFirstUpdateWithTheJumpToSceneForty)
{
    // With no clip written, Init and Start still go through, and the end waits for the first
    // update.
    Begin();
    EXPECT_FALSE(m_movie.GetPlayer()->IsLoaded());
    Frame(0.0);
    EXPECT_TRUE(m_movie.HasEnded());
    EXPECT_EQ(guimgr::CountEvents(GotoSceneEvent(40)), 1);
    EXPECT_EQ(guimgr::CountEvents(EVT_UI_SOUND_CLOSE), 0);
}

TEST_F(IntroMovieTest, ReleaseRemovesTheGroupAndCancelsTheSkipTimers)
{
    WriteClip(20);
    Begin();
    // Proves that a timer was waiting, so the zero counts below mean it was cancelled.
    ASSERT_TRUE(cEventQueue::Instance().IsPending(cIntroMovie::kHideSkipEvent));
    m_movie.Release();
    EXPECT_EQ(m_movie.GetPlayer(), nullptr);
    EXPECT_EQ(Gui().FindGroup(cIntroMovie::kGroup), nullptr);
    // Far past the two-second show timer. Frame also updates the released movie, which must cope
    // with having no player.
    Frame(200.0);
    EXPECT_EQ(guimgr::CountEvents(cIntroMovie::kShowSkipEvent), 0);
    EXPECT_EQ(guimgr::CountEvents(cIntroMovie::kHideSkipEvent), 0);
}
