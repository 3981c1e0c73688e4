/*
 * Checks the soundtrack page, the copying of tracks to the player's documents folder, and setting
 * a desktop wallpaper. The fixtures enter the extras screen and click through to the page under
 * test, so each test starts with that page or its choice box open. Clicks then start or stop
 * music, copy files or pass on a path, and time is run in frames to watch fades and delayed
 * messages. Copies go to a temporary home folder, and wallpaper requests go to a recorder that
 * keeps the paths.
 */
#include "ExtrasTestSupport.h"

#include "Engine/dev/gui/cCheckbox.h"
#include "platform/os/Wallpaper.h"
#include "support/ScopedEnv.h"

#include <filesystem>
#include <fstream>

using namespace menutest;
using namespace guimgr;

namespace {

constexpr int kPage = cSoundtrackPage::kGroup;

class SoundtrackPageTest : public ExtrasFixture {
protected:
    void SetUp() override
    {
        ExtrasFixture::SetUp();
        Enter();
        Click(kExtrasFrameGroup, kExtrasSoundtrackButton);
        ASSERT_TRUE(Shown(kPage));
    }

    bool Checked(int row) { return Get(kPage, cSoundtrackPage::kFirstSwitch + row)->AsCheckbox()->IsChecked(); }
    int LabelTag(int row) { return Get(kPage, cSoundtrackPage::kFirstLabel + row)->GetEventTag(); }
    // Returns the highest alpha among the clips, so 0 means that no clip can be seen, whichever
    // one was showing.
    float MostVisibleClip()
    {
        float alpha = 0.0f;
        for (int k = 0; k < cSoundtrackPage::kClips; ++k)
            alpha = std::max(alpha, Get(kPage, cSoundtrackPage::kFirstClip + k)->GetAlpha());
        return alpha;
    }
};

TEST_F(SoundtrackPageTest, RowsPlayTheirOwnTracks)
{
    Click(kPage, cSoundtrackPage::kFirstSwitch + 8);
    EXPECT_TRUE(MusicPlaying(105060));
    EXPECT_EQ(Extras().GetSoundtrack().GetPlayingTrack(), 105060);
    EXPECT_TRUE(Checked(8));
    // The label's event tag follows the row's state: 0 while its track plays and -1 when it does
    // not.
    EXPECT_EQ(LabelTag(8), 0);

    // Another row switches straight to its track.
    Click(kPage, cSoundtrackPage::kFirstSwitch + 10);
    EXPECT_TRUE(MusicPlaying(105059));
    EXPECT_FALSE(MusicPlaying(105060));
    EXPECT_FALSE(Checked(8));
    EXPECT_EQ(LabelTag(8), -1);
    EXPECT_TRUE(Checked(10));
}

TEST_F(SoundtrackPageTest, ClickingThePlayingRowStopsItAndFadesTheClipsOverAQuarterSecond)
{
    Click(kPage, cSoundtrackPage::kFirstSwitch + 8);
    Run(1.2);
    ASSERT_GT(MostVisibleClip(), 0.99f) << "a clip has faded in half a second after the track began";

    Click(kPage, cSoundtrackPage::kFirstSwitch + 8);
    EXPECT_FALSE(MusicPlaying(105060));
    EXPECT_FALSE(Checked(8));
    EXPECT_EQ(LabelTag(8), -1);
    EXPECT_EQ(Extras().GetSoundtrack().GetPlayingTrack(), -1);
    // Halfway through the quarter-second fade the alpha should be near 0.5; the wide limits allow
    // for frame timing. The next frame brings the total to 0.275 s, past the end, so exactly 0 is
    // expected.
    Frame(0.125);
    EXPECT_GT(MostVisibleClip(), 0.2f);
    EXPECT_LT(MostVisibleClip(), 0.8f);
    Frame(0.15);
    EXPECT_EQ(MostVisibleClip(), 0.0f);
    // No clip comes back.
    Run(2.0);
    EXPECT_EQ(MostVisibleClip(), 0.0f);
}

TEST_F(SoundtrackPageTest, MissingClipsDoNotSwapEveryUpdate)
{
    Click(kPage, cSoundtrackPage::kFirstSwitch + 8);
    Events().clear();
    // This is 180 updates. Clips that ended as soon as they began could post an end event on
    // nearly every one, far above the limit of 3.
    Run(3.0, 1.0 / 60.0);
    // With no clip files every clip lasts 0 s; each still stays its least time before the next.
    EXPECT_LE(CountEvents(EVT_CLIP_END), 3);
    EXPECT_GE(CountEvents(EVT_CLIP_END), 1);
}

TEST_F(SoundtrackPageTest, LeavingThePageStopsTheTrack)
{
    Click(kPage, cSoundtrackPage::kFirstSwitch + 8);
    // Moving to another extras page must stop the music and untick the row, with no click on the
    // row itself.
    Click(kExtrasFrameGroup, kExtrasConceptButton);
    EXPECT_FALSE(MusicPlaying(105060));
    EXPECT_FALSE(Checked(8));
    EXPECT_FALSE(Shown(kPage));
}

class SoundtrackCopyTest : public SoundtrackPageTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, and then only the ninth track gets a source file; the other
        // tracks stay missing, which the failure test uses.
        SoundtrackPageTest::SetUp();
        m_dir.Write("data/ce/extrasfull/9 - A Frozen Past.mp3", "first");
    }
    std::filesystem::path Copy() { return m_home.Path() / "Documents" / "Fenmarch CE" / "9 - A Frozen Past.mp3"; }

    // Must stay above m_homeEnv: members are initialised in declaration order, and HOME is set
    // from this folder's path.
    TempDir m_home;
    ScopedEnv m_homeEnv{"HOME", m_home.Path().c_str()};
    // On Linux desktops a settings file under this folder can name another documents folder, so
    // the tests do not let the user's own value through.
    ScopedEnv m_configEnv{"XDG_CONFIG_HOME", nullptr};
};

TEST_F(SoundtrackCopyTest, ACopyLandsInTheDocumentsFolderAndACopyAgainOverwritesIt)
{
    Events().clear();
    Click(kPage, 8);
    EXPECT_EQ(CountEvents(EVT_OST_COPIED), 1);
    EXPECT_TRUE(Shown(cExtrasDesktopActions::kCopiedGroup));
    EXPECT_EQ(TempDir::Read(Copy().string()), "first");

    Click(cExtrasDesktopActions::kCopiedGroup, 1);
    EXPECT_FALSE(Shown(cExtrasDesktopActions::kCopiedGroup));
    // Different content shows that the second copy really replaced the first, since a success
    // event alone would not prove it.
    m_dir.Write("data/ce/extrasfull/9 - A Frozen Past.mp3", "second");
    // Closing a message makes the GUI ignore the mouse until the next update, so a frame is run
    // before clicking again.
    Frame(0.05);
    Events().clear();
    Click(kPage, 8);
    EXPECT_EQ(CountEvents(EVT_OST_COPIED), 1);
    EXPECT_EQ(CountEvents(EVT_OST_COPY_FAILED), 0);
    EXPECT_EQ(TempDir::Read(Copy().string()), "second");
}

TEST_F(SoundtrackCopyTest, AMissingSourceIsReportedAsAFailure)
{
    Events().clear();
    // Copy button ids count from 0 and file names from 1: button 0 belongs to track 1, which has
    // no source here, and button 8 to track 9.
    Click(kPage, 0);
    EXPECT_EQ(CountEvents(EVT_OST_COPIED), 0);
    EXPECT_EQ(CountEvents(EVT_OST_COPY_FAILED), 1);
    ASSERT_TRUE(Shown(cExtrasDesktopActions::kCopyFailedGroup));
    EXPECT_EQ(std::wstring(TextOf(cExtrasDesktopActions::kCopyFailedGroup, 2)->GetText()), L"Not copied");
    EXPECT_FALSE(std::filesystem::exists(m_home.Path() / "Documents" / "Fenmarch CE" / "1 - Into the Dream.mp3"));
}

TEST_F(SoundtrackCopyTest, ClosingAMessageIgnoresTheMouseForOneUpdate)
{
    Click(kPage, 8);
    Click(cExtrasDesktopActions::kCopiedGroup, 1);
    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f));
    Frame(0.02);
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
}

class WallpaperTest : public ExtrasFixture {
protected:
    void SetUp() override
    {
        ExtrasFixture::SetUp();
        // Two bytes are enough, because the tests look at the path handed over and not at the
        // picture.
        m_dir.Write("data/ce/extrasfull/wallpaper31366.BMP", "BM");
        Enter();
        Click(kExtrasFrameGroup, kExtrasWallpaperButton);
        for (int i = 0; i < 3; ++i)
            Click(kExtrasFrameGroup, kExtrasNextArrow);
        ASSERT_EQ(Extras().GetGalleries().GetWallpaperIndex(), 3);
        Click(kExtrasFrameGroup, kExtrasSetWallpaperButton);
        ASSERT_TRUE(Shown(cExtrasDesktopActions::kChoiceGroup));
    }
    // Takes the place of the desktop: it records each path and, after SetResult(false), reports a
    // refusal.
    plat::WallpaperRecorder m_wallpaper;
};

TEST_F(WallpaperTest, TheDesktopGetsTheAbsolutePathOfTheWideBitmap)
{
    Click(cExtrasDesktopActions::kChoiceGroup, cExtrasDesktopActions::kWideButton);
    ASSERT_EQ(m_wallpaper.Paths().size(), 1u);
    // The temporary folder may be reached through a symbolic link; canonical resolves it so that
    // both paths are spelled alike.
    const std::filesystem::path expected =
        std::filesystem::canonical(m_dir.Path()) / "data" / "ce" / "extrasfull" / "wallpaper31366.BMP";
    EXPECT_EQ(std::filesystem::path(m_wallpaper.Paths()[0]), expected);
    EXPECT_FALSE(Shown(cExtrasDesktopActions::kChoiceGroup));
    Run(0.3);
    EXPECT_TRUE(Shown(cExtrasDesktopActions::kSetGroup));
}

TEST_F(WallpaperTest, ARefusalShowsTheFailureAQuarterSecondLater)
{
    m_wallpaper.SetResult(false);
    Click(cExtrasDesktopActions::kChoiceGroup, cExtrasDesktopActions::kWideButton);
    EXPECT_FALSE(Shown(cExtrasDesktopActions::kChoiceGroup));
    // The message must be hidden at 0.2 s and shown at 0.3 s, either side of the quarter second.
    Frame(0.2);
    EXPECT_FALSE(Shown(cExtrasDesktopActions::kFailedGroup));
    Frame(0.1);
    ASSERT_TRUE(Shown(cExtrasDesktopActions::kFailedGroup));
    EXPECT_FALSE(Shown(cExtrasDesktopActions::kSetGroup));
    EXPECT_EQ(std::wstring(TextOf(cExtrasDesktopActions::kFailedGroup, 2)->GetText()), L"Wallpaper not set");
    EXPECT_EQ(Extras().GetGalleries().GetWallpaperIndex(), 3);
}

TEST_F(WallpaperTest, TheChoiceActsOnlyOnTheWallpaperPage)
{
    // Leaves the wallpaper page first, so the click on the choice box that follows has no
    // wallpaper to act on.
    Click(kExtrasFrameGroup, kExtrasConceptButton);
    Click(cExtrasDesktopActions::kChoiceGroup, cExtrasDesktopActions::kWideButton);
    EXPECT_TRUE(m_wallpaper.Paths().empty());
}

} // namespace
