/*
 * Checks the player list page against real profile files in a temporary folder. A test puts
 * profiles on disk, builds the menu, opens the list by posting an event, then clicks, types or
 * steps time. Results are read from the page's components, the profile database and the files
 * themselves. The database, the live settings, the event queue and the GUI are shared state, so
 * order matters: profiles have to exist before the list opens, and the live settings go back to
 * their defaults after each test.
 */
#include "MenuPagesTestSupport.h"

#include "game/screens/cPlayerProfilePages.h"
#include "game/screens/mainMenuFrames.h"
#include "game/screens/mainPage.h"
#include "game/state/cGameSettings.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cFont.h"

#include <filesystem>
#include <vector>

using namespace menutest;
using namespace guimgr;

namespace {

using Pages = cPlayerProfilePages;
constexpr int kList = Pages::kListGroup;

class PlayerProfilePagesTest : public MenuPagesFixture {
protected:
    void TearDown() override
    {
        // One test changes these process-wide settings; without the reset its display fallback
        // value would leak into the tests that run after it.
        cGameSettings::Live() = cGameSettings{};
        MenuPagesFixture::TearDown();
    }

    // Makes the profiles in the order given. Tests that make Anna (or Annabel) and then Bob count
    // on Bob, the last one made, being the current profile.
    void MakeProfiles(std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* name : names)
            MakeProfile(name);
    }

    // Posts the open event and runs one short step; the tests read and click the list straight
    // after this.
    void OpenList()
    {
        Queue().Post(EVT_OPEN_PLAYER_LIST);
        Step(0.02);
    }

    cEditbox* NameBox() { return Get(kList, Pages::kNameBox)->AsEditbox(); }
    iGUIComponent* CreateButton() { return Get(kList, Pages::kCreateButton); }
    // A text component without text returns null, and building a wstring from null is undefined,
    // so null becomes an empty string here.
    std::wstring Text(int group, int id)
    {
        const wchar_t* t = Get(group, id)->AsText()->GetText();
        return t ? t : L"";
    }
};

struct sNameCase {
    const char* what;
    std::vector<const wchar_t*> existing;
    // The raw keystrokes, before the box filters them; boxText is what must remain of them.
    const wchar_t* typed;
    const wchar_t* boxText; // null: empty
    // True when the create button must be enabled and confirming must add a profile.
    bool accepted;
};

// The cases separate two kinds of rule. Some characters never reach the box: "../x" leaves "x",
// and the 16 letters a to p leave the 15 letters a to o, after which the name is still good. Other
// names stay in the box as typed but cannot be created, such as "abc" beside an existing "ABC".
const sNameCase kNameCases[] = {
    {"a space cannot be typed", {L"Anna"}, L"Bo b", L"Bob", true},
    {"a sixteenth character is dropped", {L"Anna"}, L"abcdefghijklmnop", L"abcdefghijklmno", true},
    {"a name that differs only in case is refused", {L"Anna", L"ABC"}, L"abc", L"abc", false},
    {"punctuation cannot be typed", {L"Anna"}, L"../x", L"x", true},
    {"an empty box offers nothing", {L"Anna"}, L"", nullptr, false},
};

TEST_F(PlayerProfilePagesTest, NameRules)
{
    Build();
    for (const sNameCase& c : kNameCases) {
        SCOPED_TRACE(c.what);
        // A fresh folder: the last case's files are no one's to write over.
        cPlayerProfileDB::Instance().Clear();
        std::filesystem::remove_all(m_dir.Path() / "profiles");
        std::filesystem::create_directories(m_dir.Path() / "profiles");
        for (const wchar_t* name : c.existing)
            MakeProfile(name);
        OpenList();
        ASSERT_TRUE(NameBox()->IsEditing());
        Type(NameBox(), c.typed);
        // The page judges the name on this event, so the box and the button are checked only after
        // it.
        Queue().Post(EVT_PLAYER_NAME_TYPED);
        EXPECT_EQ(NameBox()->GetText() ? std::wstring(NameBox()->GetText()) : L"",
                  c.boxText ? std::wstring(c.boxText) : L"");
        EXPECT_EQ(CreateButton()->IsEnabled(), c.accepted);
        EXPECT_FLOAT_EQ(CreateButton()->GetAlphaMultiplier(0), c.accepted ? 1.0f : 0.35f);

        // Enter (or the button) on a refused name only keeps the box editing.
        const int before = cPlayerProfileDB::Instance().GetProfileCount();
        // Editing is switched off first so that the IsEditing check below proves that the refusal
        // turned it back on, not that it was never off.
        NameBox()->SetEditing(false);
        Queue().Post(107431);
        // "Bob" beside Anna takes the count from 1 to 2, while "abc" beside Anna and ABC leaves it
        // at 2.
        EXPECT_EQ(cPlayerProfileDB::Instance().GetProfileCount(), before + (c.accepted ? 1 : 0));
        if (!c.accepted) {
            EXPECT_TRUE(NameBox()->IsEditing());
        }
        // The menu is built once for all cases, so the list is hidden and given half a second
        // before the next case opens it again.
        Gui().HideAllGroups();
        Step(0.5);
    }
}

TEST_F(PlayerProfilePagesTest, FourProfilesShowTheWarningInPlaceOfTheNameEntry)
{
    // Four profiles fill all four rows of the list, which leaves no place for a new one.
    MakeProfiles({L"Anna", L"Bob", L"Carl", L"Dora"});
    Build();
    OpenList();
    EXPECT_TRUE(Get(kList, Pages::kWarning)->IsVisible());
    EXPECT_FALSE(NameBox()->IsVisible());
    EXPECT_FALSE(NameBox()->IsEnabled());
    EXPECT_FALSE(Get(kList, 4)->IsVisible());
    EXPECT_FALSE(CreateButton()->IsEnabled());
    EXPECT_FLOAT_EQ(CreateButton()->GetAlphaMultiplier(0), 0.35f);
    // A negative key event means the key is bound to nothing. With room for a new player the same
    // call gives 107431, as the next test checks.
    EXPECT_LT(NameBox()->GetKeyEvent(13), 0) << "Enter does nothing";
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(Get(kList, Pages::kFirstDelete + r)->IsEnabled());
}

TEST_F(PlayerProfilePagesTest, WithOneProfileItsDeleteButtonIsDimmedAndTheOtherRowsAreFree)
{
    MakeProfiles({L"Anna"});
    Build();
    OpenList();
    EXPECT_EQ(Text(kList, Pages::kFirstName), L"Anna");
    EXPECT_TRUE(Get(kList, Pages::kFirstBox)->AsCheckbox()->IsChecked());
    iGUIComponent* del = Get(kList, Pages::kFirstDelete);
    // The last remaining profile cannot be deleted, so its button is disabled as well as dimmed;
    // the free rows below have nothing to delete either.
    EXPECT_FALSE(del->IsEnabled());
    EXPECT_FLOAT_EQ(del->GetAlphaMultiplier(0), 0.5f);
    for (int r = 1; r < 4; ++r) {
        EXPECT_EQ(Text(kList, Pages::kFirstName + r), L"free slot");
        EXPECT_FALSE(Get(kList, Pages::kFirstBox + r)->IsEnabled());
        EXPECT_FALSE(Get(kList, Pages::kFirstDelete + r)->IsEnabled());
    }
    EXPECT_EQ(NameBox()->GetKeyEvent(13), 107431);
}

TEST_F(PlayerProfilePagesTest, SelectingAnotherProfileKeepsTheDisplayFallbackAndClosesAfterAMoment)
{
    MakeProfiles({L"Annabel", L"Bob"});
    // The stored profile and the live settings are given different values on purpose. After the
    // switch the profile must hold the live 1, which shows that the live value wins over the
    // stored 0.
    cPlayerProfileDB::Instance().GetProfileAt(0)->settings.wp_fallback1024x768 = 0;
    cGameSettings::Live().wp_fallback1024x768 = 1;
    Build();
    OpenList();
    // Forgets the events of opening the page, so that Seen below reports only what the click
    // caused.
    Events().clear();

    Click(kList, Pages::kFirstBox); // Annabel
    EXPECT_EQ(cPlayerProfileDB::Instance().GetCurrentProfile()->name, L"Annabel");
    EXPECT_EQ(cPlayerProfileDB::Instance().GetCurrentProfile()->settings.wp_fallback1024x768, 1);
    EXPECT_TRUE(Get(kList, Pages::kFirstBox)->AsCheckbox()->IsChecked());
    EXPECT_FALSE(Get(kList, Pages::kFirstBox + 1)->AsCheckbox()->IsChecked());
    // The page stops taking input at once, although it closes later; a second click cannot pick
    // another profile in between.
    EXPECT_FALSE(Gui().FindGroup(kList)->IsEnabled());

    // The closing events must be absent at 0.2 s and present at 0.35 s after the click, which
    // brackets the delay without fixing its exact length.
    Step(0.2);
    EXPECT_FALSE(Seen(EVT_APPLY_SETTINGS));
    Step(0.15);
    EXPECT_TRUE(Seen(EVT_APPLY_SETTINGS));
    EXPECT_TRUE(Seen(EVT_MENU_GROUP_HIDE));
    cText* greeting = Get(kMainPageGroup, kMainPageGreeting)->AsText();
    ASSERT_NE(greeting->GetText(), nullptr);
    EXPECT_EQ(std::wstring(greeting->GetText()), L"Welcome, Annabel!");
    // Liberation Serif: 221 pixels at 30 are too wide, 197 at 28 italic fit.
    EXPECT_EQ(greeting->GetFont(), FindFontById(101012));
}

TEST_F(PlayerProfilePagesTest, ClickingTheCurrentProfileKeepsItAndThePageOpen)
{
    MakeProfiles({L"Anna", L"Bob"});
    Build();
    OpenList();
    Events().clear();
    // Clicking a ticked checkbox could clear it, but the list must keep one profile ticked, so the
    // tick has to survive the click.
    Click(kList, Pages::kFirstBox + 1); // Bob, the current one
    EXPECT_TRUE(Get(kList, Pages::kFirstBox + 1)->AsCheckbox()->IsChecked());
    EXPECT_EQ(cPlayerProfileDB::Instance().GetCurrentProfile()->name, L"Bob");
    // Half a second is longer than the 0.35 s within which a real switch closes the page, so an
    // unwanted close would have shown by now.
    Step(0.5);
    EXPECT_FALSE(Seen(EVT_APPLY_SETTINGS));
    EXPECT_TRUE(Gui().FindGroup(kList)->IsEnabled());
}

TEST_F(PlayerProfilePagesTest, ConfirmedDeletionRemovesThatProfileAndItsFileOnly)
{
    MakeProfiles({L"Anna", L"Bob"});
    Build();
    OpenList();
    Click(kList, Pages::kFirstDelete); // Anna
    // The question page does not open within the click itself; these steps give it time to replace
    // the list before its text is read.
    Step(0.02);
    Step(0.02);
    Step(0.02);
    const std::wstring question = Text(Pages::kDeleteGroup, 2);
    EXPECT_EQ(question, L"Delete Anna ?");
    Click(Pages::kDeleteGroup, 0);
    EXPECT_EQ(cPlayerProfileDB::Instance().GetProfileCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "profiles/Anna.pro"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "profiles/Bob.pro"));
    // The list comes back over a few updates, now with Bob moved up into the first row.
    for (int i = 0; i < 4; ++i)
        Step(0.02);
    EXPECT_TRUE(Shown(kList)) << "the list reopens";
    EXPECT_EQ(Text(kList, Pages::kFirstName), L"Bob");
}

TEST_F(PlayerProfilePagesTest, DeletionRemovesTheFileTheProfileWasLoadedFrom)
{
    MakeProfiles({L"Anna", L"Bob"});
    // The file is now called Old.pro but still holds the name Anna. Deleting by building a path
    // from the profile's name would miss it, so the database has to remember which file each
    // profile came from. The reload below is what teaches it the new path.
    std::filesystem::rename(m_dir.Path() / "profiles/Anna.pro", m_dir.Path() / "profiles/Old.pro");
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    db.Clear();
    db.LoadAll();
    db.SelectProfile(L"Bob", false);
    ASSERT_EQ(db.GetProfileCount(), 2);
    Build();
    OpenList();
    // The order in which LoadAll finds files is not relied on; Anna's row is looked up instead.
    int row = db.GetProfileAt(0)->name == L"Anna" ? 0 : 1;
    Click(kList, Pages::kFirstDelete + row);
    Step(0.02);
    Click(Pages::kDeleteGroup, 0);
    EXPECT_EQ(db.GetProfileCount(), 1);
    EXPECT_EQ(db.GetCurrentProfile()->name, L"Bob");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "profiles/Old.pro"));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "profiles/Bob.pro"));
}

TEST_F(PlayerProfilePagesTest, ACorruptedProfileIsNamedMovedAsideAndNothingElseIsLost)
{
    MakeProfiles({L"Anna"});
    // Longer than the notice's old fixed buffer could hold.
    const std::string longName(240, 'x');
    // With its extension the file name has 244 characters, still within the 255 that common file
    // systems allow.
    m_dir.Write("profiles/" + longName + ".pro", std::string("\x01\x02 not a profile", 16));
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    db.Clear();
    db.LoadAll();
    ASSERT_TRUE(db.HasCorruptedProfiles());
    Build();
    m_menu->Start();

    const std::wstring notice = m_menu->GetProfilePages().GetCorruptedNotice();
    EXPECT_EQ(notice, L"Damaged: " + std::wstring(longName.begin(), longName.end()) + L". Moved aside.");
    EXPECT_EQ(Text(Pages::kNoticeGroup, 2), notice);
    // Starting the menu uses up the list of damaged files: once the notice text is made, the
    // database no longer reports them.
    EXPECT_FALSE(db.HasCorruptedProfiles());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "profiles" / (longName + ".pro")));
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "profiles/Anna.pro"));
    ASSERT_EQ(db.GetProfileCount(), 1);
    EXPECT_EQ(db.GetProfileAt(0)->name, L"Anna");

    EXPECT_FALSE(Gui().IsPointInInputRects(0.0f, 0.0f)) << "no click before the notice shows";
    // The notice must still be hidden after 1.0 s and shown after 1.6 s, and input is refused
    // until it appears.
    Step(1.0);
    EXPECT_FALSE(Shown(Pages::kNoticeGroup));
    Step(0.6);
    EXPECT_TRUE(Shown(Pages::kNoticeGroup));
    EXPECT_TRUE(Gui().IsPointInInputRects(0.0f, 0.0f));
}

// A profile that could not be read is named with why, after the damaged ones, in the texts the
// game's own text files lack; its name cannot be taken by a new player.
TEST_F(PlayerProfilePagesTest, AnUnreadableProfileIsNamedWithWhyAndItsNameStaysTaken)
{
    MakeProfiles({L"Anna"});
    m_dir.Write("profiles/Bad.pro", std::string("\x01\x02 not a profile", 16));
    const std::string big = m_dir.Write("profiles/Big.pro", "x");
    // Resizing makes a file of 16777218 bytes, two more than 16 MiB, without writing that much
    // data. It is refused for its size, not for its content.
    std::filesystem::resize_file(big, (std::uintmax_t{16} << 20) + 2);
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    db.Clear();
    db.LoadAll();
    Build();
    m_menu->Start();

    const std::wstring notice = m_menu->GetProfilePages().GetCorruptedNotice();
    EXPECT_EQ(notice, L"Damaged: Bad. Moved aside.\nThese player files could not be read and were left as they "
                      L"are: Big (too large). No new player can take their names.");
    EXPECT_EQ(Text(Pages::kNoticeGroup, 2), notice);
    // The list is emptied once the notice is made, yet the name must stay taken, as the typing
    // below shows.
    EXPECT_TRUE(db.GetUnreadableFiles().empty());
    EXPECT_EQ(std::filesystem::file_size(big), (std::uintmax_t{16} << 20) + 2);

    OpenList();
    // Lower case on purpose: "big" must collide with the file Big.pro just as a loaded profile's
    // name would.
    Type(NameBox(), L"big");
    Queue().Post(EVT_PLAYER_NAME_TYPED);
    Step(0.02);
    EXPECT_FALSE(CreateButton()->IsEnabled());
}

// Why a name is refused, on the list in place of the new player's label: between the frame's
// side bars and clear of the name box, whatever the reason.
TEST_F(PlayerProfilePagesTest, TheListsRefusalLineStaysInsideTheFrameAboveTheNameBox)
{
    WriteTable("data/Text/ui.txt", u"player=Name\n");
    MakeProfiles({L"Anna"});
    namespace fs = std::filesystem;
    const fs::path profiles = m_dir.Path() / "profiles";
    // A second file claiming Anna's name, left as it is; a file too large to read.
    fs::copy_file(profiles / "Anna.pro", profiles / "Twin.pro");
    const std::string big = m_dir.Write("profiles/Big.pro", "x");
    fs::resize_file(big, (std::uintmax_t{16} << 20) + 2);
    fs::create_directory(profiles / "Dir.pro");
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    db.Clear();
    db.LoadAll();
    // Something the listing does not show: found when the name is tried.
    ASSERT_FALSE(db.CreateProfile(L"Dir"));
    Build();

    const sMenuPageFrame* frame = FindMenuPageFrame(kList);
    ASSERT_NE(frame, nullptr);
    // The frame's side bars are ten pixels wide.
    const int inside[2] = {frame->centreX - frame->w / 2 + 10, frame->centreX + frame->w / 2 - 10};
    for (const wchar_t* typed : {L"anna", L"Twin", L"Big", L"Dir"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(typed)));
        OpenList();
        // Empties the box so that it holds only this round's name and not the previous one with
        // more letters added.
        NameBox()->ClearText();
        Type(NameBox(), typed);
        Queue().Post(EVT_PLAYER_NAME_TYPED);
        Step(0.02);
        cText* line = Get(kList, Pages::kRefusal)->AsText();
        ASSERT_FALSE(Text(kList, Pages::kRefusal).empty());
        EXPECT_TRUE(line->IsVisible());
        const plat::Rect laid = line->MeasureText();
        // The box position is in world units while the measured text is in pixels, so it is
        // converted before the two are compared.
        const Vec2 box = worldToPixel(*NameBox()->GetPosition() + *NameBox()->GetOffset());
        EXPECT_GE(laid.left, inside[0]) << laid.left << ".." << laid.right;
        EXPECT_LE(laid.right, inside[1]) << laid.left << ".." << laid.right;
        EXPECT_LE(laid.bottom, static_cast<int>(box.y)) << "clear of the name box";
        EXPECT_GE(laid.top, 400) << "clear of the last row";
    }
}

TEST_F(PlayerProfilePagesTest, TypingSoundsGoRoundThreeEffects)
{
    MakeProfiles({L"Anna"});
    Build();
    OpenList();
    // The effect number moves on before it plays, so the first keystroke gives 1, the second 2,
    // and the third wraps round to 0.
    for (int expected : {1, 2, 0}) {
        Queue().Post(107546);
        EXPECT_TRUE(cSoundEngine::Instance().IsSfxPlaying(expected)) << expected;
    }
}

} // namespace
