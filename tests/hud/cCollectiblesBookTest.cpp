/*
 * Checks the book that tells one story for every three figures found: the page pair it opens on,
 * the notice of missing figures, the one-time reveal, paging, closing, and its hold on the music.
 * A test sets foundZododCount and opens the book by event; the page follows from that count and
 * from lastDiscoveredZododPagePair. Opening also moves the latter on, so a second opening with the
 * same count can show something else than the first.
 */
#include "HudPanelsTestSupport.h"
#include "game/hud/cCollectiblesBook.h"
#include "game/state/cPlayerProfile.h"
#include "Engine/dev/sound/iSoundPlayer.h"

using namespace hudtest;
using guimgr::CountEvents;

namespace {

constexpr int kBook = cCollectiblesBook::kGroup;

class CollectiblesBookTest : public HudPanelsTest {
protected:
    void SetUp() override
    {
        HudPanelsTest::SetUp();
        for (const char* path : {"data/razavo/back.jpg", "data/razavo/back_end.jpg"})
            WritePng(path, 1024, 1024);
        // The paths use both razavo and Razavo, and the checks compare texture names in the same
        // spelling, so each has to stay as it is. Where the file system tells case apart, these
        // are two directories.
        for (const char* path : {"data/Razavo/glow.png", "data/Razavo/leaves.png", "data/Razavo/bug.png",
                                 "data/Razavo/razavona.png", "data/Razavo/count1.png", "data/Razavo/count2.png",
                                 "data/Razavo/story0img.png", "data/Razavo/story1img.png",
                                 "data/Razavo/story36img.png"})
            WritePng(path, 64, 64);
        Write("data/razavo/text.txt", Utf16LeWithBom(u"story0=The first story\r\nstory1=The second\r\n"));
        Write("data/razavo/placement", Utf16LeWithBom(u"placementstory1=RIGHT\r\n"));
        // The keys carry the number of figures missing: Open(2) leads to the first text, the page
        // pair after Open(3) to the second.
        LoadTexts(u"razavomissing1firsttime=One more, first\r\nrazavomissing3=Three more\r\n");
        m_profile->isMapAvailable = 1;
        StartHud();
    }
    void TearDown() override
    {
        // A test may end with the book still open. It is closed here first, before the base class
        // takes down what it stands on.
        if (Gui().IsGroupShown(kBook))
            Post(EVT_CLOSE_COLLECTIBLES);
        HudPanelsTest::TearDown();
    }
    iGUIComponent* BookPart(int id) { return Part(kBook, id); }
    cCollectiblesBook& Book() { return m_hud->GetCollectiblesBook(); }
    void Open(int found)
    {
        // The count has to be in the profile before the event, as the page is worked out from it
        // at opening.
        m_profile->foundZododCount = found;
        Post(EVT_OPEN_COLLECTIBLES, BarComponent(507), -1);
    }
    // An arrow counts as shown when it is both visible, by its alpha multiplier in slot 0, and
    // enabled.
    bool ArrowShown(int id) { return BookPart(id)->GetAlphaMultiplier(0) > 0.0f && BookPart(id)->IsEnabled(); }
};

TEST_F(CollectiblesBookTest, TwoFiguresShowPageZeroUnavailableWithOneMissing)
{
    // A page pair needs three figures, so two leave pair 0 one short: count1.png and the text for
    // one missing.
    Open(2);
    ASSERT_TRUE(Gui().IsGroupShown(kBook));
    EXPECT_EQ(Book().GetPage(), 0);
    EXPECT_FLOAT_EQ(BookPart(cCollectiblesBook::kNotAvailable)->GetAlpha(), 1.0f);
    EXPECT_TRUE(BookPart(cCollectiblesBook::kNotAvailable)->IsEnabled());
    EXPECT_EQ(TextureName(BookPart(cCollectiblesBook::kCount)), L"data/Razavo/count1.png");
    EXPECT_FLOAT_EQ(BookPart(cCollectiblesBook::kStoryPicture)->GetAlpha(), 0.0f);
    EXPECT_FALSE(ArrowShown(cCollectiblesBook::kLeft));
    EXPECT_FALSE(ArrowShown(cCollectiblesBook::kRight));
    EXPECT_EQ(TextureName(BookPart(cCollectiblesBook::kBackground)), L"data/razavo/back.jpg");

    Post(EVT_COLLECTIBLES_MISSING, BookPart(cCollectiblesBook::kNotAvailable), -1);
    EXPECT_TRUE(Gui().IsGroupShown(cCollectiblesBook::kMissingNotice));
    EXPECT_STREQ(TextOf(Part(cCollectiblesBook::kMissingNotice, 2)), L"One more, first");
}

TEST_F(CollectiblesBookTest, AFreshlyCompletedPagePairIsRevealedOnceWithItsSound)
{
    LoadSounds({cCollectiblesBook::kRevealSound});
    // Three figures complete one pair, number 0, and that number is stored as the last one
    // discovered.
    Open(3);
    EXPECT_EQ(Book().GetPage(), 0);
    EXPECT_EQ(m_profile->lastDiscoveredZododPagePair, 0);
    EXPECT_TRUE(Playing(cCollectiblesBook::kRevealSound));
    EXPECT_STREQ(TextOf(BookPart(cCollectiblesBook::kStoryText)), L"The first story");
    EXPECT_FALSE(BookPart(cCollectiblesBook::kNotAvailable)->IsEnabled());
    EXPECT_TRUE(ArrowShown(cCollectiblesBook::kRight));
    Frames(100);
    EXPECT_NEAR(BookPart(cCollectiblesBook::kStoryPicture)->GetAlpha(), 1.0f, 1e-4f);
    EXPECT_NEAR(BookPart(cCollectiblesBook::kNotAvailable)->GetAlpha(), 0.0f, 1e-4f);

    // The right arrow leads to the page pair being collected, three figures short.
    Post(EVT_COLLECTIBLES_PAGE_RIGHT, BookPart(cCollectiblesBook::kRight), -1);
    EXPECT_EQ(Book().GetPage(), 1);
    EXPECT_FLOAT_EQ(BookPart(cCollectiblesBook::kCount)->GetAlpha(), 0.0f);
    EXPECT_STREQ(TextOf(Part(cCollectiblesBook::kMissingNotice, 2)), L"Three more");
    Post(EVT_CLOSE_COLLECTIBLES);

    // Without this stop, the sound of the first opening could still be playing and be taken for a
    // second reveal.
    StopAllSounds({cCollectiblesBook::kRevealSound});
    Open(3);
    EXPECT_EQ(Book().GetPage(), 0);
    EXPECT_FALSE(Playing(cCollectiblesBook::kRevealSound));
    // No frame is stepped after this opening, so the picture is there at once and not faded in as
    // the first time.
    EXPECT_FLOAT_EQ(BookPart(cCollectiblesBook::kStoryPicture)->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(BookPart(cCollectiblesBook::kNotAvailable)->GetAlpha(), 0.0f);
}

TEST_F(CollectiblesBookTest, SixNewFiguresRevealOnlyTheFirstNewPagePair)
{
    Open(6);
    EXPECT_EQ(Book().GetPage(), 0);
    // Six figures complete pairs 0 and 1. The book opens on 0 but stores 1 straight away, so the
    // next opening starts on pair 1.
    EXPECT_EQ(m_profile->lastDiscoveredZododPagePair, 1);
    Post(EVT_CLOSE_COLLECTIBLES);
    Open(6);
    EXPECT_EQ(Book().GetPage(), 1);
    // The placement puts the second story's picture on the right page, its text on the left.
    EXPECT_GT(BookPart(cCollectiblesBook::kStoryPicture)->GetOffset()->x, 0.0f);
    EXPECT_LT(BookPart(cCollectiblesBook::kStoryText)->GetOffset()->x, 0.0f);
}

TEST_F(CollectiblesBookTest, AllFiguresLeadToTheClosingPage)
{
    // 111 / 3 = 37 page pairs, numbered 0 to 36. With 36 marked as discovered the book opens on
    // the last pair and not on an earlier one. Page 37 is the closing page, and a further right
    // arrow event there changes nothing.
    m_profile->lastDiscoveredZododPagePair = 36;
    Open(111);
    EXPECT_EQ(Book().GetPage(), 36);
    EXPECT_TRUE(ArrowShown(cCollectiblesBook::kRight));
    Post(EVT_COLLECTIBLES_PAGE_RIGHT, BookPart(cCollectiblesBook::kRight), -1);
    EXPECT_EQ(Book().GetPage(), 37);
    EXPECT_EQ(TextureName(BookPart(cCollectiblesBook::kBackground)), L"data/razavo/back_end.jpg");
    EXPECT_FALSE(ArrowShown(cCollectiblesBook::kRight));
    EXPECT_TRUE(ArrowShown(cCollectiblesBook::kLeft));
    Post(EVT_COLLECTIBLES_PAGE_RIGHT, BookPart(cCollectiblesBook::kRight), -1);
    EXPECT_EQ(Book().GetPage(), 37);
}

TEST_F(CollectiblesBookTest, TheBookSilencesTheGameMusicOnlyWhenOpenedInPlay)
{
    LoadSounds({cCollectiblesBook::kPageSound});
    cSoundEngine& sound = cSoundEngine::Instance();
    Open(0);
    // Both products are at 0 before a frame has passed, so the silence starts with the opening
    // itself. Coming back is given 30 frames, with the sound engine updated in each.
    EXPECT_FLOAT_EQ(sound.GetModifierProduct(0), 0.0f);
    EXPECT_FLOAT_EQ(sound.GetModifierProduct(1), 0.0f);
    Post(EVT_CLOSE_COLLECTIBLES);
    for (int i = 0; i < 30; ++i) {
        Frame();
        sound.Update();
    }
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3f);

    // This way in and out leaves the product at 1 throughout, as the checks after opening and
    // after closing show.
    cCollectiblesBook::OpenFromExtras();
    ASSERT_TRUE(Gui().IsGroupShown(kBook));
    EXPECT_TRUE(Book().IsFromExtras());
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3f);
    cCollectiblesBook::CloseFromExtras();
    EXPECT_FALSE(Gui().IsGroupShown(kBook));
    EXPECT_NEAR(sound.GetModifierProduct(0), 1.0f, 1e-3f);
}

// A leave hides every group at once; the book opened in play goes with the scenes whole.
TEST_F(CollectiblesBookTest, ABookLeftOpenAsTheScenesGoIsPutAwayWithItsTune)
{
    LoadSounds({cCollectiblesBook::kPageSound, cCollectiblesBook::kBookMusic});
    cSoundEngine& sound = cSoundEngine::Instance();
    // The unary plus turns the lambda into a plain function pointer. It passes events on to the
    // sound engine, so that what is posted in this test reaches it.
    cEventQueue::Instance().AddListener(+[](int id, void* data, int param) { cSoundEngine::Instance().OnEvent(id, data, param); });
    // Half a second of frames with the sound's: the tune's fade out ends.
    auto settle = [&] {
        for (int i = 0; i < 30; ++i) {
            Frame();
            sound.Update();
            UpdateSoundPlayers(&cEventQueue::Instance());
        }
    };
    Open(0);
    ASSERT_TRUE(sound.IsSceneMusicPlaying(cCollectiblesBook::kBookMusic));
    // Hiding the groups is not closing the book: no EVT_CLOSE_COLLECTIBLES is posted. The
    // background texture and the tune therefore have to be given up on EVT_SCENES_UNLOADED,
    // although the group is no longer shown.
    Gui().HideAllGroups();
    Post(EVT_SCENES_UNLOADED);
    EXPECT_EQ(BookPart(cCollectiblesBook::kBackground)->AsWindow()->GetTexture(), &GetNullTexture());
    settle();
    EXPECT_FALSE(sound.IsSceneMusicPlaying(cCollectiblesBook::kBookMusic));
    // Put away once: the next leave finds nothing of it.
    Post(EVT_SCENES_UNLOADED);
    EXPECT_FALSE(Gui().IsGroupShown(kBook));

    // The way back to the main menu stops the HUD before the scenes go.
    Open(0);
    ASSERT_TRUE(sound.IsSceneMusicPlaying(cCollectiblesBook::kBookMusic));
    // No EVT_SCENES_UNLOADED is posted this time, so Stop alone has to hide the book and end its
    // tune.
    m_hud->Stop();
    EXPECT_FALSE(Gui().IsGroupShown(kBook));
    settle();
    EXPECT_FALSE(sound.IsSceneMusicPlaying(cCollectiblesBook::kBookMusic));
}

TEST_F(CollectiblesBookTest, TheDarkAreaClosesTheBookButTheBookItselfDoesNot)
{
    Open(2);
    // With the dark area as the sender, the pointer decides: (500, 400) lies on the book, (1010,
    // 740) beside it. Posted without a component, as TearDown does, the same event closes the book
    // with no pointer placed for it.
    PointAt(500, 400);
    Post(EVT_CLOSE_COLLECTIBLES, BookPart(cCollectiblesBook::kDark), -1);
    EXPECT_TRUE(Gui().IsGroupShown(kBook));
    PointAt(1010, 740);
    Post(EVT_CLOSE_COLLECTIBLES, BookPart(cCollectiblesBook::kDark), -1);
    EXPECT_FALSE(Gui().IsGroupShown(kBook));
    EXPECT_EQ(BookPart(cCollectiblesBook::kBackground)->AsWindow()->GetTexture(), &GetNullTexture());
}

} // namespace
