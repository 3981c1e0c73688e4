/*
 * Walks through the extras menu as a player would, by clicking components, and checks which groups
 * are shown, which theme plays, what is logged and which events are sent. Enter opens the menu on
 * the links page; from there a test clicks a page button and lets time pass with Run where a fade
 * has to finish. The link tests also replace the address table on disk and read the requested
 * process launches from a recorder. Tests that count events clear the event list first, so that
 * entering the menu does not add to the count.
 */
#include "ExtrasTestSupport.h"

#include "Engine/dev/gui/cButton.h"
#include "platform/os/ProcessLauncher.h"

#include <vector>

using namespace menutest;
using namespace guimgr;

namespace {

class ExtrasTest : public ExtrasFixture {
protected:
    void ClickPage(int button) { Click(kExtrasFrameGroup, button); }
    // Counts how often the refusal line stands in the whole log text, stepping on from just after
    // the start of each match. The line names 'link2', so only clicks on the second tile are
    // counted.
    size_t Refusals()
    {
        const std::string text = m_log.Text();
        const std::string line = "cExtras: the address under 'link2' is not an http or https link";
        size_t n = 0;
        for (size_t pos = text.find(line); pos != std::string::npos; pos = text.find(line, pos + 1))
            ++n;
        return n;
    }
    bool EffectPlaying(int id) { return cSoundEngine::Instance().IsSfxPlaying(id); }
    // A missing component or null text gives an empty string, so a comparison fails with a
    // readable message instead of reading through a null pointer.
    std::wstring Caption()
    {
        cText* caption = TextOf(cExtrasGalleries::kConceptGroup, 4);
        return caption && caption->GetText() ? caption->GetText() : L"";
    }
};

TEST_F(ExtrasTest, EnteringOpensTheLinksPageWithItsThemeAndNoClickSound)
{
    Enter();
    EXPECT_TRUE(Shown(kExtrasFrameGroup));
    EXPECT_TRUE(Shown(kExtrasTitleGroup));
    EXPECT_TRUE(Shown(kExtrasLinksGroup));
    EXPECT_EQ(Title(), L"More Games");
    EXPECT_TRUE(MusicPlaying(900));
    // Effect 336 is the one a page button plays; entering selects the first page without a click,
    // so it must be silent.
    EXPECT_FALSE(EffectPlaying(336));
    EXPECT_EQ(Extras().GetCurrentPage(), kExtrasLinksButton);

    // The curtain fades out over 0.35 s and goes.
    ASSERT_TRUE(Shown(cMainMenuCartridge::kCurtainGroup));
    Run(0.4);
    EXPECT_FALSE(Shown(cMainMenuCartridge::kCurtainGroup));
}

TEST_F(ExtrasTest, PagesSwitchThemesAndTheSamePageOnlyClicks)
{
    Enter();
    ClickPage(kExtrasConceptButton);
    EXPECT_TRUE(EffectPlaying(336));
    EXPECT_TRUE(Shown(cExtrasGalleries::kConceptGroup));
    EXPECT_FALSE(Shown(kExtrasLinksGroup));
    EXPECT_EQ(Title(), L"Concept Art");
    EXPECT_TRUE(MusicPlaying(902));

    // The wallpapers keep the concept art's theme playing; the others stop.
    Run(0.3);
    ClickPage(kExtrasWallpaperButton);
    // Both galleries use theme 902, so switching between them must not stop it. By now 0.3 s have
    // passed since the links page was left, enough for its theme 900 to be gone.
    EXPECT_TRUE(MusicPlaying(902));
    EXPECT_FALSE(MusicPlaying(900));
    EXPECT_TRUE(Shown(cExtrasGalleries::kWallpaperGroup));
    EXPECT_FALSE(Shown(cExtrasGalleries::kConceptGroup));

    Events().clear();
    ClickPage(kExtrasWallpaperButton);
    EXPECT_TRUE(Shown(cExtrasGalleries::kWallpaperGroup));
    EXPECT_TRUE(MusicPlaying(902));
    EXPECT_EQ(m_log.ErrorsFrom("cExtras"), 0) << m_log.Text();
}

TEST_F(ExtrasTest, ConceptArrowsWrapBothWays)
{
    Enter();
    ClickPage(kExtrasConceptButton);
    ASSERT_EQ(Extras().GetGalleries().GetConceptCount(), 3);
    ASSERT_EQ(Extras().GetGalleries().GetConceptIndex(), 0);
    EXPECT_EQ(Caption(), L"First (sketch)");

    // Three entries: one step back from 0 wraps to the last index, 2.
    Click(kExtrasFrameGroup, kExtrasPrevArrow);
    EXPECT_EQ(Extras().GetGalleries().GetConceptIndex(), 2);
    EXPECT_EQ(Caption(), L"Third (sketch)");

    // Past the last entry the next index has no key, and the gallery falls back to entry 0.
    Click(kExtrasFrameGroup, kExtrasNextArrow);
    EXPECT_EQ(Extras().GetGalleries().GetConceptIndex(), 0);
    EXPECT_EQ(Caption(), L"First (sketch)");
    EXPECT_EQ(m_log.ErrorsFrom("cExtras"), 0) << m_log.Text();
}

TEST_F(ExtrasTest, TheVersionSwitchShowsTheOtherDrawingAndTheNextDrawingStartsWithTheFirst)
{
    Enter();
    ClickPage(kExtrasConceptButton);
    Click(kExtrasFrameGroup, kExtrasVersionSwitch);
    // The switch's tag tells which version is on show: 0 here for the second drawing, -1 again
    // once the next entry starts with its first drawing.
    EXPECT_EQ(Get(kExtrasFrameGroup, kExtrasVersionSwitch)->GetEventTag(), 0);
    EXPECT_EQ(Caption(), L"First (painted)");
    // Long enough for the second drawing to fade in fully.
    Run(0.6);
    EXPECT_NEAR(Get(cExtrasGalleries::kConceptGroup, 2)->GetAlpha(), 1.0f, 0.01f);

    Click(kExtrasFrameGroup, kExtrasNextArrow);
    EXPECT_EQ(Get(kExtrasFrameGroup, kExtrasVersionSwitch)->GetEventTag(), -1);
    // No time has run since the click, so the second drawing is taken away at once and not faded
    // out.
    EXPECT_EQ(Get(cExtrasGalleries::kConceptGroup, 2)->GetAlpha(), 0.0f);
    EXPECT_EQ(Caption(), L"Second (sketch)");
}

TEST_F(ExtrasTest, TheCollectiblesBookReturnsToThePageBeforeIt)
{
    Enter();
    ClickPage(kExtrasSoundtrackButton);
    ASSERT_TRUE(MusicPlaying(901));
    Events().clear();
    ClickPage(kExtrasCollectiblesButton);
    ASSERT_EQ(CountEvents(EVT_OPEN_COLLECTIBLES), 1);
    // Looks at the recorded event itself: it must carry the parameter 1.
    for (const sSeen& e : Events()) {
        if (e.id == EVT_OPEN_COLLECTIBLES) {
            EXPECT_EQ(e.param, 1);
        }
    }
    EXPECT_FALSE(Shown(cSoundtrackPage::kGroup));
    EXPECT_EQ(Title(), L"Collectibles");
    EXPECT_TRUE(MusicPlaying(905));
    // The book is not stored as the current page. The soundtrack stays remembered, and that is how
    // closing the book finds its way back.
    EXPECT_EQ(Extras().GetCurrentPage(), kExtrasSoundtrackButton);

    // The HUD hides the book and tells of it with its close button as data.
    Gui().HideGroup(kCollectiblesBookGroup);
    int closeButton = 0;
    // Only the presence of data tells this close from the request further down, where it is null.
    // The checks follow with no Run between, so the page must be back by the time Post returns.
    Queue().Post(EVT_CLOSE_COLLECTIBLES, &closeButton, -1);
    EXPECT_TRUE(Shown(cSoundtrackPage::kGroup));
    EXPECT_EQ(Title(), L"Soundtrack");
    EXPECT_TRUE(MusicPlaying(901));
    Run(0.3);
    EXPECT_FALSE(MusicPlaying(905)) << "faded out";

    // Its own request to close the book (no data) leads nowhere.
    Events().clear();
    Queue().Post(EVT_CLOSE_COLLECTIBLES, nullptr, -1);
    EXPECT_EQ(CountEvents(EVT_EXTRAS_SELECT_PAGE), 0);
}

TEST_F(ExtrasTest, APageButtonEventWithoutDataChangesNothing)
{
    Enter();
    // A page selection has to name its button through the data pointer. With null the event is
    // logged as an error and the links page stays.
    Queue().Post(EVT_EXTRAS_SELECT_PAGE, nullptr, -1);
    EXPECT_TRUE(m_log.Contains("--->Error in file: cExtras, on line:2644"));
    EXPECT_TRUE(Shown(kExtrasLinksGroup));
}

TEST_F(ExtrasTest, ALinkTileHandsItsAddressToTheOpenerAsOneArgument)
{
    WriteTable("data/scripts/urls.txt", u"link3=https://example.com/games/lantern#more\n");
    // Cached data paths are dropped after the table is written, so the lookup cannot answer from
    // before the file existed.
    plat::ClearDataPathCache();
    plat::ProcessLaunchRecorder launches;
    Enter();
    Click(kExtrasLinksGroup, 3);
    ASSERT_EQ(launches.Launches().size(), 1u);
    // The fragment after # stays in the address, and the address is a single element of the
    // argument list, not part of a command string.
    EXPECT_EQ(launches.Launches()[0], (std::vector<std::string>{"xdg-open", "https://example.com/games/lantern#more"}));

    // A tile without an address opens nothing.
    Click(kExtrasLinksGroup, 4);
    EXPECT_EQ(launches.Launches().size(), 1u);
}

TEST_F(ExtrasTest, AddressesThatAreNotWebLinksAreRefusedAndLogged)
{
    // Three entries do not start with http or https; the last one does but contains a space, which
    // is enough to refuse it.
    const char16_t* refused[] = {u"file:///etc/passwd", u"; rm -rf ~", u"javascript:alert(1)",
                                 u"https://example.com/a b"};
    for (const char16_t* url : refused) {
        // Narrows the address one character at a time for the trace, which works because these
        // addresses are plain ASCII.
        SCOPED_TRACE(std::string(url, url + std::char_traits<char16_t>::length(url)));
        WriteTable("data/scripts/urls.txt", std::u16string(u"link2=") + url + u"\n");
        plat::ClearDataPathCache();
        plat::ProcessLaunchRecorder launches;
        // The menu is entered for the first address only; the later ones replace the table while
        // it is open.
        if (!Extras().IsActive())
            Enter();
        // The log keeps growing over the loop, so each address is checked for exactly one line
        // more than before its click.
        const size_t before = Refusals();
        Click(kExtrasLinksGroup, 2);
        EXPECT_TRUE(launches.Launches().empty());
        EXPECT_EQ(Refusals(), before + 1);
    }
}

TEST_F(ExtrasTest, LeavingFadesTheCurtainInStopsTheThemesAndTakesTheMenuDown)
{
    Enter();
    // Lets the entry curtain finish its 0.35 s fade first, so the curtain seen after the click
    // belongs to leaving.
    Run(0.5);
    Events().clear();
    Click(kExtrasFrameGroup, kExtrasMainMenuButton);
    EXPECT_TRUE(Shown(cMainMenuCartridge::kCurtainGroup));
    Run(0.5);
    EXPECT_EQ(CountEvents(EVT_EXTRAS_BACK), 1);
    // The back event comes first and the menu is taken down after it, so this extra time is needed
    // before the groups and the sound are gone.
    Run(0.2);
    EXPECT_FALSE(cCartridgeManager::Instance().IsRegistered(&Extras()));
    EXPECT_FALSE(Gui().FindGroup(kExtrasFrameGroup));
    EXPECT_FALSE(cSoundEngine::Instance().IsLoaded(900));
    EXPECT_TRUE(Shown(kMainPageGroup));

    // A second visit builds everything again.
    Enter();
    EXPECT_TRUE(Shown(kExtrasLinksGroup));
    EXPECT_TRUE(MusicPlaying(900));
}

} // namespace
