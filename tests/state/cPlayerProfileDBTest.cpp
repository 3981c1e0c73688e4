/*
 * Tests the profile database on real files, then the cartridge that ties it to the game's events.
 * The first fixture uses a database of its own, and its tests put files in a temp folder, call
 * Reload and compare the profiles in memory with what is left on disk. Where age matters, the
 * folder listing is replaced by one with fixed creation times. The second fixture works on the
 * global database and queue, starting the cartridge and sending it events through the cartridge
 * manager.
 */
#include "ProfileTestSupport.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cStringTable.h"
#include "game/state/cEvalCondition.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cProfileCartridge.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

using namespace profiletest;
namespace fs = std::filesystem;

namespace {

// SetUp points the database at the folder but does not load it, so a test can place its files
// first and then call Reload.
class ProfileDBTest : public ProfileFixture {
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        m_db.SetFolder(Folder().c_str());
    }

    // A valid profile file whose name line says name.
    std::string Valid(const std::string& file, const std::wstring& name, int hints = 1)
    {
        // The hints line goes in front of the minimal profile and serves as a marker that tells
        // files and saves apart.
        Lines lines = MinimalProfile(name);
        lines.insert(lines.begin(), {L"hints", std::to_wstring(hints)});
        return WriteProfile(file, lines);
    }
    // A lone hints line lacks the rest of a minimal profile, which is enough for the file to count
    // as corrupted.
    std::string Corrupt(const std::string& file) { return WriteProfile(file, {{L"hints", L"3"}}); }

    // The listing in this order with these creation times.
    void ListAs(std::vector<sProfileFileEntry> entries)
    {
        // The lambda keeps its own copy of the entries, so it stays usable after this call, and it
        // answers the same for whatever folder is asked.
        cProfileFolder::SetLister([entries](const std::wstring&) { return entries; });
    }
    // Keeps the database's own order, so comparing the result checks the sorting as well as the
    // content.
    std::vector<std::wstring> Names()
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < m_db.GetProfileCount(); ++i)
            names.push_back(m_db.GetProfileAt(i)->name);
        return names;
    }
    // The placeholder makes a missing current profile show up as a failed comparison instead of a
    // null access.
    std::wstring CurrentName() { return m_db.GetCurrentProfile() ? m_db.GetCurrentProfile()->name : L"<none>"; }
    bool Exists(const std::string& file) const { return fs::exists(PathOf(file)); }

    cPlayerProfileDB m_db;
};

TEST_F(ProfileDBTest, WithoutFilesTheDefaultProfileIsMadeAndWritten)
{
    // An empty folder still ends with one profile that is current and already written, so later
    // code has a profile to work with.
    m_db.Reload();
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"tq__"});
    EXPECT_EQ(CurrentName(), L"tq__");
    EXPECT_TRUE(Exists("tq__.pro"));
    EXPECT_FALSE(m_db.HasCorruptedProfiles());
}

TEST_F(ProfileDBTest, FiveValidFilesGiveTheFourNewestNewestFirst)
{
    Valid("a.pro", L"a");
    Valid("b.pro", L"b");
    Valid("c.pro", L"c");
    Valid("d.pro", L"d");
    Valid("e.pro", L"e");
    // The fifth and oldest profile is dropped from memory, but its file has to stay as it was.
    const std::string oldest = TempDir::Read(PathOf("a.pro"));
    // b and d are equally new: the one listed later wins.
    ListAs({{L"a.pro", 100}, {L"b.pro", 500}, {L"c.pro", 300}, {L"d.pro", 500}, {L"e.pro", 200}});
    m_db.Reload();
    // By time the order is d and b at 500, c at 300 and e at 200; a at 100 falls outside the limit
    // of four.
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"d", L"b", L"c", L"e"}));
    EXPECT_EQ(CurrentName(), L"d");
    EXPECT_EQ(TempDir::Read(PathOf("a.pro")), oldest);
    EXPECT_FALSE(m_db.HasCorruptedProfiles());
}

TEST_F(ProfileDBTest, ACorruptedFileIsMovedAsideAndNamed)
{
    Valid("good.pro", L"good");
    Corrupt("bad.pro");
    // Kept to show that the file is renamed with its content untouched.
    const std::string badBytes = TempDir::Read(PathOf("bad.pro"));
    m_db.Reload();
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"good"});
    EXPECT_EQ(CurrentName(), L"good");
    EXPECT_FALSE(Exists("bad.pro"));
    EXPECT_EQ(TempDir::Read(PathOf("bad.pro.corrupt")), badBytes);
    ASSERT_TRUE(m_db.HasCorruptedProfiles());
    std::wstring text;
    m_db.FormatCorruptedNames(text);
    // The text starts with a space, drops the .pro ending and closes with a full stop and a space.
    EXPECT_EQ(text, L" bad. ");
    m_db.ClearCorruptedNames();
    EXPECT_FALSE(m_db.HasCorruptedProfiles());

    // Moved aside, it is no profile any more: the next start finds nothing wrong.
    m_db.Reload();
    EXPECT_FALSE(m_db.HasCorruptedProfiles());
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"good"});
}

TEST_F(ProfileDBTest, CorruptedNamesAreListedNewestFirstFourAtMost)
{
    for (const char* f : {"one.pro", "two.pro", "three.pro", "four.pro", "five.pro", ".pro"})
        Corrupt(f);
    Corrupt("old.pro.corrupt");
    Corrupt("one.pro.corrupt");  // an earlier copy is kept
    ListAs({{L"five.pro", 1}, {L"four.pro", 2}, {L"three.pro", 3}, {L".pro", 4}, {L"two.pro", 5}, {L"one.pro", 6}});
    m_db.Reload();
    std::wstring text;
    m_db.FormatCorruptedNames(text);
    // Newest first by the listed times: one 6, two 5, .pro 4, three 3. The names four and five are
    // left out of the text, though the list below still holds six. A file called just .pro keeps
    // its full name, as nothing would remain without the ending.
    EXPECT_EQ(text, L" one, two, .pro, three. ");
    EXPECT_EQ(m_db.GetCorruptedNames().size(), 6u);
    // The name one.pro.corrupt was taken, so the new copy gets a number and the older one
    // survives.
    EXPECT_TRUE(Exists("one.pro.corrupt2"));
    EXPECT_TRUE(Exists("one.pro.corrupt"));
    EXPECT_TRUE(Exists(".pro.corrupt"));
    // Nothing valid was left: the default profile takes over.
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"tq__"});

    cPlayerProfileDB empty;
    empty.FormatCorruptedNames(text);
    // With nothing to report the text becomes a single space, replacing what the string held
    // before.
    EXPECT_EQ(text, L" ");
}

TEST_F(ProfileDBTest, UnreadableFilesAreSkippedAndLeftAlone)
{
    Valid("ok.pro", L"ok");
    fs::create_directory(PathOf("dir.pro"));
    // One file does not exist, one is a directory and two names contain path parts. The last two
    // have the newest times, so they would come first if they were accepted.
    ListAs({{L"ghost.pro", 9}, {L"dir.pro", 8}, {L"ok.pro", 1}, {L"../escape.pro", 10}, {L"a\\..\\b.pro", 10}});
    m_db.Reload();
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"ok"});
    // A file that cannot be read is not treated as corrupted, so it is neither renamed nor named
    // to the player.
    EXPECT_FALSE(m_db.HasCorruptedProfiles());
    EXPECT_TRUE(fs::is_directory(PathOf("dir.pro")));
    EXPECT_FALSE(Exists("dir.pro.corrupt"));
}

TEST_F(ProfileDBTest, TheDiskListingTakesOnlyProfileFiles)
{
    Valid("a.pro", L"a");
    Valid("B.PRO", L"b");
    Valid("c.pro.tmp", L"c");
    Valid("d.pro.corrupt", L"d");
    Valid("e.txt", L"e");
    fs::create_directory(PathOf("f.pro"));
    // The ending is matched without regard to case, it must be the last part of the name, and a
    // directory is left out even when its name fits.
    auto entries = cProfileFolder::ListFromDisk(Folder());
    std::vector<std::wstring> names;
    for (const auto& e : entries) {
        names.push_back(e.fileName);
        // Made just now, by birth time or modification time.
        EXPECT_NEAR(static_cast<double>(e.creationTime), static_cast<double>(time(nullptr)), 60.0);
    }
    // A directory is listed in no fixed order, so the names are sorted. Capital letters come
    // first, which puts B.PRO before a.pro.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"B.PRO", L"a.pro"}));
}

TEST_F(ProfileDBTest, AHostileNameNeverLeavesTheFolder)
{
    // <tmp>/a/b/ holds the profiles; x.pro files outside must survive.
    fs::create_directories(PathOf("a/b"));
    m_dir.Write("x.pro", "outside");
    m_dir.Write("a/x.pro", "outside too");
    // Two levels down, the name ../../x would lead to x.pro in the temp folder itself.
    m_db.SetFolder(WidePathOf("a/b").c_str());
    // Valid writes relative to the temp folder, not to the database's folder, so the path is given
    // in full.
    Valid("a/b/evil.pro", L"../../x");
    m_db.Reload();

    // The file is well formed, but its name alone makes it corrupted: it is moved aside and the
    // default profile takes its place.
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"tq__"});
    std::wstring text;
    m_db.FormatCorruptedNames(text);
    EXPECT_EQ(text, L" evil. ");
    EXPECT_TRUE(Exists("a/b/evil.pro.corrupt"));
    EXPECT_TRUE(Exists("a/b/tq__.pro"));

    EXPECT_FALSE(m_db.CreateProfile(L"../../x"));
    EXPECT_FALSE(m_db.CreateProfile(L"..\\..\\x"));
    EXPECT_FALSE(m_db.CreateProfile(L"sub/x"));
    // -1 because a single profile is left and cannot be deleted. With a second one present, the
    // same call gives 0, as no profile has that name.
    EXPECT_EQ(m_db.DeleteProfile(L"../../x"), -1);
    ASSERT_TRUE(m_db.CreateProfile(L"z"));
    EXPECT_EQ(m_db.DeleteProfile(L"../../x"), 0);
    // Setting the field directly gets round the check in CreateProfile, so saving has to check the
    // name again.
    m_db.GetCurrentProfile()->name = L"../../x";
    EXPECT_FALSE(m_db.SaveCurrent());

    EXPECT_EQ(TempDir::Read(PathOf("x.pro")), "outside");
    EXPECT_EQ(TempDir::Read(PathOf("a/x.pro")), "outside too");
    std::vector<std::string> top, middle;
    for (const auto& e : fs::directory_iterator(m_dir.Path()))
        top.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(PathOf("a")))
        middle.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
    std::sort(middle.begin(), middle.end());
    // The full listings of both outer levels would also reveal a stray file under some other name.
    EXPECT_EQ(top, (std::vector<std::string>{"a", "x.pro"}));
    EXPECT_EQ(middle, (std::vector<std::string>{"b", "x.pro"}));
}

TEST_F(ProfileDBTest, ASaveCutShortLeavesNoTemporaryFileBehind)
{
    Valid("ann.pro", L"ann");
    const std::string whole = TempDir::Read(PathOf("ann.pro"));
    m_dir.Write("ann.pro.tmp", whole.substr(0, whole.size() / 2));
    // A leftover is removed even when no profile file goes with it; the .pro.tmp ending decides,
    // so notes.tmp stays.
    m_dir.Write("gone.pro.tmp", "half");
    m_dir.Write("notes.tmp", "not ours");
    m_db.Reload();
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"ann"});
    EXPECT_FALSE(Exists("ann.pro.tmp"));
    EXPECT_FALSE(Exists("gone.pro.tmp"));
    EXPECT_TRUE(Exists("notes.tmp"));
    EXPECT_EQ(TempDir::Read(PathOf("ann.pro")), whole);
    EXPECT_FALSE(m_db.HasCorruptedProfiles());
}

TEST_F(ProfileDBTest, TwoFilesClaimingOneNameNeverOverwriteEachOther)
{
    // a.pro says it is b; b.pro is b too, and older.
    Valid("a.pro", L"b", 5);
    Valid("b.pro", L"b", 2);
    Valid("c.pro", L"C", 3);
    Valid("lower.pro", L"c", 4);
    const std::string bBytes = TempDir::Read(PathOf("b.pro"));
    const std::string lowerBytes = TempDir::Read(PathOf("lower.pro"));
    // Loading runs from new to old: a.pro claims b, c.pro claims C, then lower.pro repeats c and
    // b.pro repeats b. Names are compared without regard to case.
    ListAs({{L"b.pro", 1}, {L"a.pro", 9}, {L"lower.pro", 2}, {L"c.pro", 3}});
    m_db.Reload();

    // The newer claim wins; the other file is reported and left alone.
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"b", L"C"}));
    // 5 hints come from a.pro; b.pro would have given 2.
    EXPECT_EQ(m_db.FindProfile(L"b")->hints, 5);
    // One report for each of the two files turned away.
    EXPECT_EQ(m_log.ErrorsFrom("cPlayerProfileDB.cpp"), 2);
    EXPECT_FALSE(m_db.HasCorruptedProfiles());

    // Saving goes back to the file the profile came from.
    m_db.SelectProfile(L"b", false)->hints = 8;
    ASSERT_TRUE(m_db.SaveCurrent());
    m_db.SelectProfile(L"c", true);
    ASSERT_TRUE(m_db.SaveCurrent());
    EXPECT_EQ(TempDir::Read(PathOf("b.pro")), bBytes);
    EXPECT_EQ(TempDir::Read(PathOf("lower.pro")), lowerBytes);
    cPlayerProfile fromA;
    ASSERT_TRUE(fromA.Load(WidePathOf("a.pro")));
    EXPECT_EQ(fromA.name, L"b");
    EXPECT_EQ(fromA.hints, 8);
    EXPECT_TRUE(Exists("a.pro"));

    // A new profile may not take a file another profile lives in; deleting takes its own file.
    EXPECT_FALSE(m_db.CreateProfile(L"a"));
    // 0 because b was not the current profile; C had been selected above.
    EXPECT_EQ(m_db.DeleteProfile(L"b"), 0);
    EXPECT_FALSE(Exists("a.pro"));
    EXPECT_EQ(TempDir::Read(PathOf("b.pro")), bBytes);
    // The same name is accepted once the file is free.
    EXPECT_TRUE(m_db.CreateProfile(L"a"));
    EXPECT_TRUE(Exists("a.pro"));
}

TEST_F(ProfileDBTest, DeletingTheLastProfileIsRefused)
{
    m_db.Reload();
    const std::string before = TempDir::Read(PathOf("tq__.pro"));
    // -1 means refused. The null name gets the same answer, and neither call touches the file.
    EXPECT_EQ(m_db.DeleteProfile(L"tq__"), -1);
    EXPECT_EQ(m_db.DeleteProfile(nullptr), -1);
    EXPECT_EQ(m_db.GetProfileCount(), 1);
    EXPECT_EQ(TempDir::Read(PathOf("tq__.pro")), before);
}

TEST_F(ProfileDBTest, DeletingTheCurrentProfileSelectsItsNeighbour)
{
    m_db.Reload();  // tq__
    ASSERT_TRUE(m_db.CreateProfile(L"ann"));
    ASSERT_TRUE(m_db.CreateProfile(L"bob"));
    ASSERT_TRUE(m_db.SelectProfile(L"ann", false));
    // 1 tells the caller that the current profile was deleted and another selected. From tq__,
    // ann, bob the choice falls on the one before it.
    EXPECT_EQ(m_db.DeleteProfile(L"ANN"), 1);
    EXPECT_EQ(CurrentName(), L"tq__");
    EXPECT_FALSE(Exists("ann.pro"));
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"tq__", L"bob"}));

    // The first one's neighbour is the one after it.
    EXPECT_EQ(m_db.DeleteProfile(L"tq__"), 1);
    EXPECT_EQ(CurrentName(), L"bob");

    ASSERT_TRUE(m_db.CreateProfile(L"cy"));
    ASSERT_TRUE(m_db.SelectProfile(L"bob", false));
    // An unknown name gives 0, the same as deleting a profile that is not current, so the result
    // alone does not show that something was removed.
    EXPECT_EQ(m_db.DeleteProfile(L"nobody"), 0);
    EXPECT_EQ(m_db.DeleteProfile(L"cy"), 0);
    EXPECT_EQ(CurrentName(), L"bob");
    EXPECT_FALSE(Exists("cy.pro"));

    // A file already gone is reported and the profile still goes.
    ASSERT_TRUE(m_db.CreateProfile(L"dee"));
    fs::remove(PathOf("dee.pro"));
    // The missing file does not stop the deletion: the result is 1, as dee was current, and the
    // log gets a line.
    EXPECT_EQ(m_db.DeleteProfile(L"dee"), 1);
    EXPECT_NE(m_log.Text().find("cPlayerProfileDB.cpp, on line:287"), std::string::npos);
}

TEST_F(ProfileDBTest, CreatingSwitchesToAnExistingNameAndStopsAtFour)
{
    m_db.Reload();
    ASSERT_TRUE(m_db.CreateProfile(L"ann"));
    m_db.GetCurrentProfile()->hints = 7;
    // Differs from the existing name in case alone, so it selects that profile and the count stays
    // at two.
    ASSERT_TRUE(m_db.CreateProfile(L"TQ__"));
    EXPECT_EQ(CurrentName(), L"tq__");
    EXPECT_EQ(m_db.GetProfileCount(), 2);
    // Switching saved the profile that was current.
    cPlayerProfile ann;
    ASSERT_TRUE(ann.Load(WidePathOf("ann.pro")));
    EXPECT_EQ(ann.hints, 7);

    ASSERT_TRUE(m_db.CreateProfile(L"bob"));
    ASSERT_TRUE(m_db.CreateProfile(L"cy"));
    EXPECT_FALSE(m_db.CreateProfile(L"dee"));
    // At four profiles even an existing name is refused, so creating cannot be used to switch once
    // the list is full.
    EXPECT_FALSE(m_db.CreateProfile(L"ann"));
    EXPECT_FALSE(m_db.CreateProfile(nullptr));
    EXPECT_EQ(m_db.GetProfileCount(), 4);
    EXPECT_EQ(CurrentName(), L"cy");
    EXPECT_FALSE(Exists("dee.pro"));
    // Profiles keep the order of creation: tq__, ann, bob, cy, which puts bob at index 2.
    EXPECT_EQ(m_db.FindProfile(L"BOB"), m_db.GetProfileAt(2));
    EXPECT_EQ(m_db.FindProfile(nullptr), nullptr);
    // Null counts as a name already taken, although the search for it finds no profile.
    EXPECT_TRUE(m_db.HasProfileNamed(nullptr));
    EXPECT_FALSE(m_db.HasProfileNamed(L"dee"));
}

TEST_F(ProfileDBTest, ANewProfileHoldsTheLiveSettings)
{
    m_db.Reload();
    // Changed before the profile is made, so the value can reach it only through the live
    // settings.
    cGameSettings::Live().wndPosX = 33;
    ASSERT_TRUE(m_db.CreateProfile(L"ann"));
    cPlayerProfile ann;
    ASSERT_TRUE(ann.Load(WidePathOf("ann.pro")));
    EXPECT_EQ(ann.settings.wndPosX, 33);
    EXPECT_EQ(m_db.GetCurrentProfile()->settings.wndPosX, 33);
}

TEST_F(ProfileDBTest, SelectingSavesTheCurrentProfileOnlyWhenAsked)
{
    m_db.Reload();
    ASSERT_TRUE(m_db.CreateProfile(L"ann"));
    m_db.GetCurrentProfile()->hints = 4;
    // An unknown name leaves the selection as it was, even with saving asked for.
    EXPECT_EQ(m_db.SelectProfile(L"nobody", true), nullptr);
    EXPECT_EQ(CurrentName(), L"ann");
    ASSERT_NE(m_db.SelectProfile(L"tq__", false), nullptr);
    cPlayerProfile ann;
    ASSERT_TRUE(ann.Load(WidePathOf("ann.pro")));
    // The 4 was set in memory only; the file still holds the 1 written when the profile was
    // created.
    EXPECT_EQ(ann.hints, 1);
    // Saving is off here and on in the next call, which is what writes the 6.
    m_db.SelectProfile(L"ann", false)->hints = 6;
    m_db.SelectProfile(L"tq__", true);
    ASSERT_TRUE(ann.Load(WidePathOf("ann.pro")));
    EXPECT_EQ(ann.hints, 6);
    // Selecting the current profile changes nothing.
    EXPECT_EQ(m_db.SelectProfile(L"TQ__", true), m_db.GetCurrentProfile());
}

TEST_F(ProfileDBTest, ReloadSelectsTheLastProfileOfTheSettings)
{
    Valid("ann.pro", L"ann");
    Valid("bob.pro", L"bob");
    ListAs({{L"ann.pro", 2}, {L"bob.pro", 1}});
    cStringTable settings;
    // The stored name picks bob over the newer ann, and its case does not matter.
    settings.Load(WidePath(m_dir.Write("settings.ini", Utf16LeWithBom(u"lastprofile=BOB\n"))).c_str());
    m_db.SetSettingsTable(&settings);
    m_db.Reload();
    EXPECT_EQ(CurrentName(), L"bob");

    cStringTable gone;
    gone.Load(WidePath(m_dir.Write("settings2.ini", Utf16LeWithBom(u"lastprofile=zed\n"))).c_str());
    m_db.SetSettingsTable(&gone);
    m_db.Reload();
    // The stored name fits no profile, so the newest one is selected.
    EXPECT_EQ(CurrentName(), L"ann");
    // The tables are locals that end before the database does, so the pointer is taken back.
    m_db.SetSettingsTable(nullptr);
}

TEST_F(ProfileDBTest, ANullFolderFallsBackWithAReport)
{
    m_db.SetFolder(nullptr);
    EXPECT_EQ(m_db.GetFolder(), L"data/core/");
    EXPECT_NE(m_log.Text().find("cPlayerProfileDB.cpp, on line:176"), std::string::npos);
    m_db.SetFolder(L"some\\where");
    // Backslashes become slashes and a closing slash is added, so a file name can be appended
    // directly.
    EXPECT_EQ(m_db.GetFolder(), L"some/where/");
}

// ---------------------------------------------------------------------------------------------
// The global database and the profile cartridge

std::vector<int>& Posted()
{
    // A static list, so the listener can reach it without capturing anything.
    static std::vector<int> posted;
    return posted;
}

// Works on process-wide objects, so SetUp and TearDown both reset the queue to keep one test from
// affecting the next.
class ProfileCartridgeTest : public ProfileFixture {
protected:
    void SetUp() override
    {
        ProfileFixture::SetUp();
        cEventQueue::Instance().Reset();
        cEventQueue::Instance().AddListener([](int id, void*, int) {
            Posted().push_back(id);
            // The framework stores the live settings when asked; the file must see them.
            if (id == EVT_STORE_SETTINGS)
                cGameSettings::Live().wndPosX = 99;
        });
        // The list outlives a test, so events from the one before have to be removed.
        Posted().clear();
        // The folder must be known before Start, which is when the profiles are loaded.
        cProfileCartridge::Instance().SetUserFolder(Folder());
        cCartridgeManager::Instance().Register(&cProfileCartridge::Instance(), cProfileCartridge::kCartridgeId);
        cCartridgeManager::Instance().Start(cProfileCartridge::kCartridgeId);
    }
    void TearDown() override
    {
        cCartridgeManager::Instance().Shutdown();
        cEventQueue::Instance().Reset();
        ProfileFixture::TearDown();
    }
    cPlayerProfileDB& Db() { return cPlayerProfileDB::Instance(); }
};

TEST_F(ProfileCartridgeTest, InitLoadsTheProfilesAndTheSaveEventWritesTheCurrentOne)
{
    ASSERT_NE(Db().GetCurrentProfile(), nullptr);
    EXPECT_EQ(Db().GetCurrentProfile()->name, L"tq__");
    EXPECT_EQ(Db().GetFolder(), Folder());

    Db().GetCurrentProfile()->hints = 5;
    cCartridgeManager::Instance().Broadcast(EVT_SAVE_PROFILE, nullptr, -1);
    // One save broadcast leads to this single posted event. The listener sets 99 while handling
    // it, and since the saved file holds 99, the settings are stored before the profile is
    // written.
    EXPECT_EQ(Posted(), std::vector<int>{EVT_STORE_SETTINGS});
    cPlayerProfile saved;
    ASSERT_TRUE(saved.Load(WidePathOf("tq__.pro")));
    EXPECT_EQ(saved.hints, 5);
    EXPECT_EQ(saved.settings.wndPosX, 99);
}

TEST_F(ProfileCartridgeTest, WithoutACurrentProfileTheSaveEventDoesNothing)
{
    Db().Clear();
    // With the file gone, a save made by mistake would be visible as a new one.
    fs::remove(PathOf("tq__.pro"));
    cCartridgeManager::Instance().Broadcast(EVT_SAVE_PROFILE, nullptr, -1);
    EXPECT_TRUE(Posted().empty());
    EXPECT_FALSE(fs::exists(PathOf("tq__.pro")));
}

TEST_F(ProfileCartridgeTest, TheReloadEventLoadsTheFolderAgain)
{
    // Added after the cartridge loaded the folder, so it can appear only through the reload: tq__
    // and ann make two.
    WriteProfile("ann.pro", MinimalProfile(L"ann"));
    cCartridgeManager::Instance().Broadcast(cProfileCartridge::kReloadProfilesEvent, nullptr, -1);
    EXPECT_EQ(Db().GetProfileCount(), 2);
}

TEST_F(ProfileCartridgeTest, ConditionRecordsTestTheCurrentProfile)
{
    cPlayerProfile* current = Db().GetCurrentProfile();
    // Conditions reach the profile through this interface, and the comparison shows it is the same
    // object, not a copy.
    ASSERT_EQ(iEvalProgress::Current(), current);
    cEvalCondition bit;
    bit.sceneId = 12;
    bit.bitId = 31;
    bit.trueBit = true;
    // Test(true) answers false for the unset bit and leaves it set, as the next check shows.
    EXPECT_FALSE(bit.Test(true));
    EXPECT_TRUE(current->GetSceneRecord(12).GetBit(31));
    cEvalCondition item;
    item.invGuid = 500008;
    item.foundUsedOrHave = cEvalCondition::kFoundNotUsed;
    // The condition holds just between finding and using the item: false now, true once found,
    // false again once used.
    EXPECT_FALSE(item.Test(false));
    current->MarkItemFound(500008);
    EXPECT_TRUE(item.Test(false));
    EXPECT_TRUE(HasInventoryObject(500008));
    current->MarkItemUsed(500008);
    EXPECT_FALSE(item.Test(false));
    EXPECT_TRUE(IsItemUsed(500008));
    Db().Clear();
    EXPECT_EQ(iEvalProgress::Current(), nullptr);
    // With no current profile the question is answered with false instead of failing.
    EXPECT_FALSE(HasInventoryObject(500008));
}

} // namespace
