/*
 * Follows recipe pictures from the find to the book. A found path sets a flag in the profile and
 * opens the recipe window, which shows the picture, or assembles it when the other part is already
 * known, and flies it into the bag on closing. The book then lays out the discovered recipes as a
 * row of cards, opened at the page saved in the profile. Both panels lock input during some of
 * their animations and ignore clicks at certain moments, so the number of frames run between two
 * posts matters in these tests.
 */
#include "HudPanelsTestSupport.h"
#include "game/hud/cRecipeBagWindow.h"
#include "game/hud/cRecipeBook.h"
#include "game/state/cPlayerProfile.h"

using namespace hudtest;
using guimgr::CountEvents;
using guimgr::Events;

namespace {

constexpr int kWindow = cRecipeBagWindow::kGroup;
constexpr int kBook = cRecipeBook::kGroup;

class RecipeTest : public HudPanelsTest {
protected:
    void SetUp() override
    {
        HudPanelsTest::SetUp();
        // Recipe 1 has two parts and a full picture, so it can be assembled. Recipes 2 to 20 have
        // a single part of 256 x 128 pixels, the size that the layout checks count on. Pictures
        // and texts are in place before the HUD starts.
        std::string xml = R"(<recipedb>
  <recipe index="1" part0="data/Bag/rope_0.png" part1="data/Bag/rope_1.png" full="data/Bag/rope.png"
          part0hintid="ROPE0" part1hintid="ROPE1" fullhintid="ROPE"/>)";
        for (int i = 2; i <= 20; ++i)
            xml += "<recipe index=\"" + std::to_string(i) + "\" part0=\"data/Bag/r" + std::to_string(i) + ".png\"/>";
        LoadRecipes(xml + "</recipedb>");
        for (const char* path : {"data/Bag/rope_0.png", "data/Bag/rope_1.png", "data/Bag/rope.png"})
            WritePng(path, 128, 128);
        for (int i = 2; i <= 20; ++i)
            WritePng("data/Bag/r" + std::to_string(i) + ".png", 256, 128);
        LoadTexts(u"bagnote=Recipe\r\nROPE0=Half a rope\r\nROPE=A whole rope\r\n");
        StartHud();
    }
    iGUIComponent* WindowPart(int id) { return Part(kWindow, id); }
    iGUIComponent* Card(int i) { return Part(kBook, i); }
    // The event carries a bare pointer to the path, so the string must live until Post returns.
    void Find(const wchar_t* path) { Post(EVT_RECIPE_PART_FOUND, const_cast<wchar_t*>(path), -1); }
    // Recipes 2.. discovered, in that order.
    void Discover(int count)
    {
        // Discover(3) sets the first part of recipes 2, 3 and 4. Page i of the book then shows
        // recipe i + 2, which is how the tests tell pages from recipe numbers.
        for (int i = 0; i < count; ++i)
            m_profile->SetRecipeFlag(2 + i, 0);
    }
};

TEST_F(RecipeTest, TheFirstPartOpensTheWindowRecordsItAndLeavesInputFree)
{
    LoadSounds({cRecipeBagWindow::kFoundSound, cRecipeBagWindow::kCompletedSound});
    Find(L"data/Bag/rope_0.png");
    EXPECT_TRUE(Gui().IsGroupShown(kWindow));
    EXPECT_TRUE(m_profile->TestRecipeFlag(1, 0));
    EXPECT_FALSE(m_profile->TestRecipeFlag(1, 1));
    // This is a position in the list of discovered recipes, not a recipe number: recipe 1 is the
    // first one found, so it is 0.
    EXPECT_EQ(m_profile->lastViewedRecipeIndexInList, 0);
    EXPECT_TRUE(Playing(cRecipeBagWindow::kFoundSound));
    EXPECT_FALSE(Playing(cRecipeBagWindow::kCompletedSound));
    EXPECT_FALSE(InputLocked());
    EXPECT_EQ(TextureName(WindowPart(cRecipeBagWindow::kPicture)), L"data/Bag/rope_0.png");
    Frames(30);
    EXPECT_NEAR(WindowPart(cRecipeBagWindow::kPicture)->GetAlpha(), 1.0f, 1e-4f);

    // Its comment is the part's.
    Post(EVT_RECIPE_CLICK_PICTURE, WindowPart(cRecipeBagWindow::kPicture), -1);
    EXPECT_EQ(CountEvents(EVT_SHOW_TEXT), 1);
    // The text is read from the last logged event, so nothing else may be posted after the click.
    EXPECT_STREQ(static_cast<const wchar_t*>(Events().back().data), L"Half a rope");
}

TEST_F(RecipeTest, TheSecondPartAssemblesTheRecipeWithInputLockedForTwoSeconds)
{
    LoadSounds({cRecipeBagWindow::kCompletedSound});
    Find(L"data/Bag/rope_0.png");
    Frames(30);
    Find(L"data/Bag/rope_1.png");
    EXPECT_TRUE(m_profile->TestRecipeFlag(1, 1));
    EXPECT_TRUE(Playing(cRecipeBagWindow::kCompletedSound));
    EXPECT_TRUE(InputLocked());
    // The other part comes in from the bag while the finished picture grows.
    EXPECT_EQ(TextureName(WindowPart(cRecipeBagWindow::kOtherPart)), L"data/Bag/rope_0.png");
    EXPECT_EQ(TextureName(WindowPart(cRecipeBagWindow::kFull)), L"data/Bag/rope.png");
    // Brackets the two seconds of the lock: 115 frames are 1.92 s and still locked, 125 frames are
    // 2.08 s and free again.
    Frames(115);
    EXPECT_TRUE(InputLocked());
    Frames(10);
    EXPECT_FALSE(InputLocked());
    EXPECT_EQ(TextureName(WindowPart(cRecipeBagWindow::kPicture)), L"data/Bag/rope.png");
    EXPECT_FLOAT_EQ(WindowPart(cRecipeBagWindow::kFull)->GetAlphaMultiplier(0), 0.25f);

    Post(EVT_RECIPE_CLICK_PICTURE, WindowPart(cRecipeBagWindow::kPicture), -1);
    EXPECT_STREQ(static_cast<const wchar_t*>(Events().back().data), L"A whole rope");
}

TEST_F(RecipeTest, ClosingFliesThePictureIntoTheBagOnceAndHidesTheWindow)
{
    Find(L"data/Bag/r2.png");
    // The pointer has to be off the picture, since a click on it does not close the window. At 256
    // pixels wide around x = 512 the picture ends near x = 640, well short of 900.
    PointAt(900, 700);
    Post(EVT_BAG_WINDOW_CLOSE, WindowPart(cRecipeBagWindow::kBackdrop), -1);
    // Still opening: the close button fades in.
    EXPECT_FALSE(InputLocked());
    Frames(30);
    Post(EVT_BAG_WINDOW_CLOSE, WindowPart(cRecipeBagWindow::kBackdrop), -1);
    EXPECT_TRUE(InputLocked());
    Frames(40);
    // This click comes after the close was accepted and must not start a second flight; the counts
    // of one below depend on it.
    Post(EVT_BAG_WINDOW_CLOSE, WindowPart(cRecipeBagWindow::kBackdrop), -1);
    Frames(40);
    EXPECT_FALSE(Gui().IsGroupShown(kWindow));
    EXPECT_FALSE(InputLocked());
    EXPECT_EQ(CountEvents(EVT_BAG_WINDOW_FLY), 1);
    EXPECT_EQ(CountEvents(EVT_BAG_WINDOW_FLOWN), 1);
    EXPECT_EQ(WindowPart(cRecipeBagWindow::kPicture)->AsWindow()->GetTexture(), &GetNullTexture());
}

TEST_F(RecipeTest, APictureArrivingDuringTheFlightIntoTheBagTakesTheWindowOver)
{
    Find(L"data/Bag/r2.png");
    Frames(30);
    PointAt(900, 700);
    Post(EVT_BAG_WINDOW_CLOSE, WindowPart(cRecipeBagWindow::kBackdrop), -1);
    // Twelve frames put the find in the middle of the flight: it has begun, which the assertion
    // makes sure of, and has not ended. The end of the old flight must then neither hide the
    // window nor clear the new picture, and the lock it took must still be given back.
    Frames(12);
    ASSERT_EQ(CountEvents(EVT_BAG_WINDOW_FLY), 1);
    Find(L"data/Bag/r3.png");
    Frames(90);
    iGUIComponent* picture = WindowPart(cRecipeBagWindow::kPicture);
    EXPECT_TRUE(Gui().IsGroupShown(kWindow));
    EXPECT_EQ(TextureName(picture), L"data/Bag/r3.png");
    // The new picture stands in the middle, unturned, at full size.
    const Vec2 at = Pixel(picture->GetCentre());
    EXPECT_NEAR(at.x, 512.0f, 1.0f);
    EXPECT_NEAR(picture->GetRotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(picture->GetSize()->x, pixelSizeToWorld(256, 128).x, 1e-3f);
    EXPECT_FALSE(InputLocked());

    // And it closes like any other.
    Post(EVT_BAG_WINDOW_CLOSE, WindowPart(cRecipeBagWindow::kBackdrop), -1);
    Frames(90);
    EXPECT_FALSE(Gui().IsGroupShown(kWindow));
    EXPECT_FALSE(InputLocked());
}

TEST_F(RecipeTest, APicturePathOfMoreThanFiveHundredCharactersIsRecordedAndShownWhole)
{
    // The path comes to 9 + 200 + 1 + 200 + 1 + 200 + 9 = 620 characters. It is split into folders
    // because file systems commonly limit a single name to 255.
    const std::string path = "data/Bag/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/" +
                             std::string(200, 'c') + "/long.png";
    LoadRecipes("<recipedb><recipe index=\"30\" part0=\"" + path + "\"/></recipedb>");
    WritePng(path, 64, 64);
    const std::wstring wide = WidePath(path);
    Find(wide.c_str());
    EXPECT_TRUE(m_profile->TestRecipeFlag(30, 0));
    EXPECT_EQ(m_hud->GetRecipeWindow().GetCurrentPartPicture(), wide);
    EXPECT_EQ(TextureName(WindowPart(cRecipeBagWindow::kPicture)), wide);
}

TEST_F(RecipeTest, AClickOnThePictureDoesNotCloseTheWindow)
{
    Find(L"data/Bag/r2.png");
    Frames(30);
    // The window has finished opening, so the pointer's place over the picture is what makes this
    // close differ from one that is accepted.
    PointAt(512, 384);
    Post(EVT_BAG_WINDOW_CLOSE, WindowPart(cRecipeBagWindow::kBackdrop), -1);
    EXPECT_FALSE(InputLocked());
    Frames(90);
    EXPECT_TRUE(Gui().IsGroupShown(kWindow));
}

TEST_F(RecipeTest, FiveOpenRecipesStandBehindTheFrontCardSmallerAndDarker)
{
    Discover(5);
    m_profile->lastViewedRecipeIndexInList = 0;
    Post(EVT_OPEN_RECIPES, nullptr, -1);
    ASSERT_TRUE(Gui().IsGroupShown(kBook));
    Frames(30);
    const Vec2 full = pixelSizeToWorld(256, 128);
    // Card i stands at x = 512 + 96 * i with size and brightness 1 - 0.25 * i: card 2 is at 704,
    // half as large and half as bright. By the same rule the fifth card comes to zero, and it is
    // invisible.
    const float xs[] = {512, 608, 704, 800};
    const float sizes[] = {1.0f, 0.75f, 0.5f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Vec2 at = Pixel(Card(i)->GetCentre());
        EXPECT_NEAR(at.x, xs[i], 1.0f);
        EXPECT_NEAR(at.y, 384.0f, 1.0f);
        EXPECT_NEAR(Card(i)->GetSize()->x, full.x * sizes[i], 1e-3f);
        EXPECT_NEAR(Card(i)->GetColour().x, sizes[i], 1e-4f);
    }
    EXPECT_FLOAT_EQ(Card(4)->GetAlpha(), 0.0f);
    EXPECT_STREQ(TextOf(Part(kBook, cRecipeBook::kTitle)), L"Recipe 1/5");
    EXPECT_FALSE(Part(kBook, cRecipeBook::kPrevious)->IsEnabled());
    EXPECT_TRUE(Part(kBook, cRecipeBook::kNext)->IsEnabled());
}

TEST_F(RecipeTest, TwoPageClicksWithinTheTurnPauseTurnOnePage)
{
    Discover(3);
    m_profile->lastViewedRecipeIndexInList = 0;
    Post(EVT_OPEN_RECIPES, nullptr, -1);
    Frames(20);
    Post(EVT_RECIPE_PAGE_NEXT, Part(kBook, cRecipeBook::kNext), -1);
    // One frame is well inside the pause after a turn, so the second click is dropped and the page
    // stays at 1. The 20 frames further down are long enough for the pause to end.
    Frame();
    Post(EVT_RECIPE_PAGE_NEXT, Part(kBook, cRecipeBook::kNext), -1);
    EXPECT_EQ(m_profile->lastViewedRecipeIndexInList, 1);
    Frames(20);
    Post(EVT_RECIPE_PAGE_NEXT, Part(kBook, cRecipeBook::kNext), -1);
    EXPECT_EQ(m_profile->lastViewedRecipeIndexInList, 2);
    EXPECT_FALSE(Part(kBook, cRecipeBook::kNext)->IsEnabled());
    EXPECT_FLOAT_EQ(Part(kBook, cRecipeBook::kNext)->GetAlphaMultiplier(0), 0.25f);
    // Past the last page nothing changes.
    Frames(20);
    Post(EVT_RECIPE_PAGE_NEXT, Part(kBook, cRecipeBook::kNext), -1);
    EXPECT_EQ(m_profile->lastViewedRecipeIndexInList, 2);
    // A refused turn draws nothing, so the pause does not start again.
    Post(EVT_RECIPE_PAGE_PREVIOUS, Part(kBook, cRecipeBook::kPrevious), -1);
    EXPECT_EQ(m_profile->lastViewedRecipeIndexInList, 1);
    EXPECT_TRUE(Part(kBook, cRecipeBook::kNext)->IsEnabled());
    // The turn just made did start the pause, so this click, in the same frame, is dropped.
    Post(EVT_RECIPE_PAGE_PREVIOUS, Part(kBook, cRecipeBook::kPrevious), -1);
    EXPECT_EQ(m_profile->lastViewedRecipeIndexInList, 1);
}

TEST_F(RecipeTest, MoreOpenRecipesThanCardsAreRefusedAndNeverDrawnOverAnotherComponent)
{
    // The book has 16 cards, which are its components 0 to 15. A seventeenth recipe would be index
    // 16, an id outside the cards, hence the checks that the backdrop keeps its size and place.
    Discover(17);
    m_profile->lastViewedRecipeIndexInList = 15;
    iGUIComponent* backdrop = Part(kBook, cRecipeBook::kBackdrop);
    // Copied by value before the book opens, so that a later change of the backdrop would show.
    const Vec2 size = *backdrop->GetSize();
    Post(EVT_OPEN_RECIPES, nullptr, -1);
    Frames(30);
    EXPECT_TRUE(Reported(4331));
    EXPECT_FLOAT_EQ(backdrop->GetSize()->x, size.x);
    EXPECT_NEAR(backdrop->GetCentre().x, Px(512.0f, 384.0f).x, 1e-4f);
    // Card 15 shows recipe 15 + 2 = 17, as discovery starts at recipe 2.
    EXPECT_EQ(TextureName(Card(15)), L"data/Bag/r17.png");
    // The surplus recipe has no page: the sixteenth card is the last.
    EXPECT_FALSE(Part(kBook, cRecipeBook::kNext)->IsEnabled());
    Post(EVT_RECIPE_PAGE_NEXT, Part(kBook, cRecipeBook::kNext), -1);
    EXPECT_EQ(m_profile->lastViewedRecipeIndexInList, 15);
}

TEST_F(RecipeTest, APageOutsideTheCardsOpensTheBookOnTheNearestCard)
{
    struct Case {
        int open;
        int saved;
        int page;
        const wchar_t* title;
    };
    // 17 open: the page the last find points at has no card; an older save may keep any page.
    const Case cases[] = {{17, 16, 15, L"Recipe 16/16"}, {3, 40, 2, L"Recipe 3/3"}, {3, -5, 0, L"Recipe 1/3"}};
    // The saved page is brought into 0 to min(open, 16) - 1 and written back to the profile. With
    // 3 open, 40 becomes 2 and -5 becomes 0; with 17 open, 16 becomes 15, and the title counts 16
    // pages, not 17.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        m_profile->ClearDiscoveredRecipes();
        Discover(c.open);
        m_profile->lastViewedRecipeIndexInList = c.saved;
        Post(EVT_OPEN_RECIPES, nullptr, -1);
        Frames(30);
        EXPECT_EQ(m_profile->lastViewedRecipeIndexInList, c.page);
        EXPECT_STREQ(TextOf(Part(kBook, cRecipeBook::kTitle)), c.title);
        // The card of that page stands in front.
        EXPECT_FLOAT_EQ(Card(c.page)->GetAlpha(), 1.0f);
        EXPECT_NEAR(Pixel(Card(c.page)->GetCentre()).x, 512.0f, 1.0f);
        // The next button is enabled while a later card exists: with 3 open, page 0 has one and
        // page 2 has none; with 17 open, page 15 is already the last.
        EXPECT_EQ(Part(kBook, cRecipeBook::kNext)->IsEnabled(), c.page < (c.open < 16 ? c.open : 16) - 1);
        Post(EVT_RECIPE_BOOK_CLOSE, Part(kBook, cRecipeBook::kClose), -1);
        // The book needs these frames to close before the next case opens it again.
        Frames(20);
    }
}

TEST_F(RecipeTest, NoOpenRecipeShowsTheEmptyNoticeAndClosingTheBookGivesInputBack)
{
    Post(EVT_OPEN_RECIPES, nullptr, -1);
    EXPECT_FALSE(Gui().IsGroupShown(kBook));
    EXPECT_TRUE(Gui().IsGroupShown(cRecipeBook::kEmptyNotice));
    Post(EVT_BAG_EMPTY_CLOSE);
    EXPECT_FALSE(Gui().IsGroupShown(cRecipeBook::kEmptyNotice));

    Discover(1);
    Post(EVT_OPEN_RECIPES, nullptr, -1);
    Frames(20);
    Post(EVT_RECIPE_BOOK_CLOSE, Part(kBook, cRecipeBook::kClose), -1);
    // Input is locked while the book closes and comes back once its group is hidden.
    EXPECT_TRUE(InputLocked());
    Frames(20);
    EXPECT_FALSE(Gui().IsGroupShown(kBook));
    EXPECT_FALSE(InputLocked());
}

} // namespace
