/*
 * Saves player profiles as .pro text files in a test folder, loads them back and checks both the
 * profile and the exact text. Tests build a cPlayerProfile in memory and call Save, or take the
 * lines of a minimal valid profile, edit them and pass them to LoadFile. Behind the profiles stand
 * shared singletons, namely the inventory catalogue, the live game settings and the streaming
 * configuration, so the results depend on their state when a test starts. The last group makes
 * saving fail or feeds it awkward text, and checks what is left on disk.
 */
#include "ProfileTestSupport.h"

#include "game/state/cStreamingConfig.h"
#include "platform/os/TextConv.h"

#include <climits>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

using namespace profiletest;

namespace {

class ProfileFileTest : public ProfileFixture {
protected:
    // Registers an object in the shared catalogue and gives it an icon path built from the stem.
    // The path matters because SnapshotInventory picks the held object by its icon: "knife"
    // becomes data/Inventory/knife.png.
    cInventoryObject* Item(int id, int group, const wchar_t* stem)
    {
        cInventoryObject* o = cInventoryObjectManager::Instance().Register(group, id, stem);
        std::wstring icon = std::wstring(L"data/Inventory/") + stem + L".png";
        o->SetImagePaths(icon.c_str(), nullptr, nullptr);
        return o;
    }
    // The name is appended directly, so Folder() has to end with a separator. This wide form goes
    // to Load, while SavedFile builds the UTF-8 form that the reading helpers take.
    std::wstring SavedPath(const std::wstring& name) const { return Folder() + name + L".pro"; }
    std::string SavedFile(const std::wstring& name) const { return PathOf(plat::WideToUtf8(name) + ".pro"); }
};

// Every key of the file, counted.
std::map<std::wstring, int> KeyCounts(const std::wstring& text)
{
    std::map<std::wstring, int> counts;
    size_t start = 0;
    // Text that ends in a newline leaves start equal to the size, so the loop stops without
    // counting an empty last key.
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        // On a last line without a newline, end is npos; the count is then still larger than the
        // rest of the text, and substr stops at its end.
        std::wstring line = text.substr(start, end - start);
        // A line without '=' is counted whole, because find returns npos and substr then takes
        // everything.
        counts[line.substr(0, line.find(L'='))]++;
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return counts;
}

void ExpectSameProgress(const cPlayerProfile& a, const cPlayerProfile& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.gameDifficulty, b.gameDifficulty);
    EXPECT_EQ(a.chapterindex, b.chapterindex);
    EXPECT_EQ(a.chapterExtraDesc, b.chapterExtraDesc);
    EXPECT_EQ(a.hintRechargeAmount, b.hintRechargeAmount);
    EXPECT_EQ(a.hintRechargeTime, b.hintRechargeTime);
    EXPECT_EQ(a.tutbits, b.tutbits);
    EXPECT_EQ(a.foundZododCount, b.foundZododCount);
    EXPECT_EQ(a.teleportChargeTime, b.teleportChargeTime);
    EXPECT_EQ(a.teleportChargeFullTime, b.teleportChargeFullTime);
    EXPECT_EQ(a.isFeyInInventory, b.isFeyInInventory);
    EXPECT_EQ(a.isMapAvailable, b.isMapAvailable);
    EXPECT_EQ(a.lastDiscoveredZododPagePair, b.lastDiscoveredZododPagePair);
    EXPECT_EQ(a.lastScene, b.lastScene);
    EXPECT_EQ(a.prevLastScene, b.prevLastScene);
    EXPECT_EQ(a.lastSceneEvent, b.lastSceneEvent);
    EXPECT_EQ(a.prevLastSceneEvent, b.prevLastSceneEvent);
    EXPECT_EQ(a.lastChapter, b.lastChapter);
    EXPECT_EQ(a.strategyGuidePage, b.strategyGuidePage);
    EXPECT_EQ(a.lastViewedRecipeIndexInList, b.lastViewedRecipeIndexInList);
    EXPECT_EQ(a.hints, b.hints);
    EXPECT_EQ(a.waitingInvItem, b.waitingInvItem);
    EXPECT_EQ(a.invAmount, b.invAmount);
    EXPECT_EQ(a.objectStates, b.objectStates);
    EXPECT_EQ(a.discoveredRecipes, b.discoveredRecipes);
    EXPECT_EQ(a.foundInvObjects, b.foundInvObjects);
    EXPECT_EQ(a.usedInvObjects, b.usedInvObjects);
    EXPECT_EQ(a.inventoryList, b.inventoryList);
    EXPECT_EQ(a.settings, b.settings);
    // The stream adds the scene number, since without it a failure among the hundred records could
    // not be placed.
    for (int i = 0; i < cPlayerProfile::kSceneCount; ++i) {
        EXPECT_EQ(a.sceneRecords[i], b.sceneRecords[i]) << "scene " << i;
        EXPECT_EQ(a.skipLockTime[i], b.skipLockTime[i]) << "scene " << i;
    }
}

// Gives the fields values that differ from the defaults wherever possible, so that a key lost on
// the way shows up as a default in the loaded profile.
TEST_F(ProfileFileTest, ASavedProfileLoadsBackFieldByField)
{
    cInventoryObject* knife = Item(500008, 122902, L"knife");
    cInventoryObject* rope = Item(500146, 126903, L"rope");
    cInventoryObject* ruby = Item(500004, 187901, L"ruby");

    cPlayerProfile saved;
    saved.name = L"H\u00e9l\u00e8ne 2";
    saved.gameDifficulty = 2;
    saved.chapterindex = 1;
    saved.chapterExtraDesc = 3;
    saved.hintRechargeAmount = 12.5f;
    // Sets the top bit together with bits 0 and 2, which makes the number negative, -2147483643.
    // The file has to carry the sign for the bits to come back.
    saved.tutbits = INT_MIN | 5;
    saved.foundZododCount = 7;
    saved.teleportChargeTime = 42.25f;
    saved.isFeyInInventory = 1;
    saved.isMapAvailable = 1;
    saved.lastDiscoveredZododPagePair = 4;
    // Two different moves are needed to fill both pairs: the last scene becomes 23 with event
    // 110106, and the previous one 22 with event 110104.
    saved.RecordTravel(22, 110104).RecordTravel(23, 110106);
    saved.lastChapter = 0;
    saved.strategyGuidePage = 9;
    saved.lastViewedRecipeIndexInList = 2;
    saved.hints = 3;
    saved.AddToInventory(knife, true);
    saved.AddToInventory(rope, true);
    saved.AddToInventory(ruby, false);
    // This id has no object in the catalogue. Used marks are kept as plain ids, so it must survive
    // the round trip without one.
    saved.MarkItemUsed(500002);
    saved.AddItemAmount(500146, 3);
    saved.AddItemAmount(500004, 1);
    saved.SaveObjectState(5, 103000, true, false, 0.5f);
    saved.SaveObjectState(12, 121900, false, true, 0.25f);
    // The second argument is a bit number, so recipe 3 gets the flags value 4 and recipe 7 the
    // value 1.
    saved.SetRecipeFlag(3, 2);
    saved.SetRecipeFlag(7, 0);
    // The different divisors mix set and default fields from one scene to the next. Scene 0 keeps
    // an empty extrainfo and no duplicate lists, while scene 5 has rewardid -1, the duplicate
    // lists {10} and {15, 600005}, and objective 5.
    for (int i = 0; i < cPlayerProfile::kSceneCount; ++i) {
        cSceneRecord& r = saved.GetSceneRecord(i);
        r.visited = i % 3 == 0;
        r.bits = (i % 2 ? INT_MIN : 0) | i;
        r.rewardid = i % 5 == 0 ? -1 : 1000 + i;
        // Quotes and a comma inside the text check that the reader removes only the outer quotes
        // that the file puts around the value.
        r.extrainfo = i % 4 == 0 ? L"" : L"state \"" + std::to_wstring(i) + L"\", \u00e9";
        r.activeItems = {i, i + 1};
        if (i % 2)
            r.activeDuplicateItems = {i * 2};
        if (i % 3)
            r.originalActiveDuplicateItems = {i * 3, 600000 + i};
        r.originalActiveItems = {7, 8, 9 + i};
        r.map_sceneDiscoveredObjective = i % 7 == 0 ? -1 : i;
        r.map_sceneDiscoveredInterests = i % 2 ? (INT_MIN | 3) : 0;
        r.map_sceneDiscoveredFlag = i % 3 ? 10 : 0;
        // Steps of a half are exact in a float and fit the three decimals of the file, so the
        // exact comparison holds up to 1049.5 for scene 99.
        saved.skipLockTime[i] = 1000.0f + static_cast<float>(i) * 0.5f;
    }
    // Save writes the live settings and not those already in the profile, so the test values go
    // here. Each one differs from its default.
    cGameSettings& live = cGameSettings::Live();
    live.scorevol = 0.25f;
    live.envvol = 0.5f;
    live.sfxvol = 0.75f;
    live.vovol = 0.0f;
    live.filmgrain = true;
    live.windowed = true;
    live.portrait = false;
    live.widescreen = false;
    live.cc = false;
    live.lockinv = false;
    live.wndPosX = 17;
    live.wndPosY = -3;
    live.wp_fallback1024x768 = 1;

    ASSERT_TRUE(saved.Save(Folder()));
    // The save takes the live settings into the profile.
    EXPECT_EQ(saved.settings, live);

    // Taken before the load, so that an object the load added for an id already known would raise
    // the count.
    const int catalogueSize = cInventoryObjectManager::Instance().GetCount();
    cPlayerProfile loaded;
    ASSERT_TRUE(loaded.Load(SavedPath(saved.name)));
    ExpectSameProgress(saved, loaded);
    // The field comparison only shows that the two profiles agree. These literal values also show
    // that what they agree on is what was set above.
    EXPECT_EQ(loaded.GetSceneRecord(1).bits, INT_MIN | 1);
    EXPECT_EQ(loaded.GetSceneRecord(5).extrainfo, L"state \"5\", \u00e9");
    EXPECT_EQ(loaded.GetItemAmount(500146), 3);
    const auto* state = loaded.FindObjectState(5, 103000);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->visible);
    EXPECT_FALSE(state->enabled);
    EXPECT_FLOAT_EQ(state->alpha, 0.5f);
    // Known ids point at the catalogue's objects; nothing was added for them.
    EXPECT_EQ(loaded.inventoryList[0], knife);
    EXPECT_EQ(cInventoryObjectManager::Instance().GetCount(), catalogueSize);

    // A scene, bits or rewardid line that is missing or repeated makes a profile invalid on load,
    // so the writer must put out exactly one of each per scene.
    auto counts = KeyCounts(ReadText(SavedFile(saved.name)));
    for (int i = 0; i < 100; ++i) {
        std::wstring n = std::to_wstring(i);
        EXPECT_EQ(counts[L"scene" + n], 1);
        EXPECT_EQ(counts[L"bits" + n], 1);
        EXPECT_EQ(counts[L"rewardid" + n], 1);
    }
}

// Compares the whole text, so a change in key order, spelling or number of decimals fails here.
// The live settings must be at their defaults when the test starts, because Save writes those.
TEST_F(ProfileFileTest, ANewProfileIsWrittenExactlyInTheFileOrder)
{
    cPlayerProfile profile;
    profile.name = L"ann";
    ASSERT_TRUE(profile.Save(Folder()));

    std::wstring expected =
        L"gameDifficulty=0\nchapterindex=0\nchapterExtraDesc=0\n"
        L"scorevol=0.600\nenvvol=1.000\nsfxvol=1.000\nvovol=1.000\n"
        L"windowed=0\nwidescreen=1\ncc=1\nfilmgrain=0\nlockinv=1\nportrait=1\n"
        L"wndPosX=0\nwndPosY=0\nwp_fallback1024x768=0\n"
        L"player name=ann\n"
        L"hintRechargeAmount=35.000\ntutbits=0\nfoundZododCount=0\nteleportChargeTime=60.000\n"
        L"isFeyInInventory=0\nisMapAvailable=0\nlastDiscoveredZododPagePair=-1\nlastScene=-1\n"
        L"waitingInvItem=-1\nprevLastScene=-1\nlastSceneEvent=-1\nprevLastSceneEvent=-1\nlastChapter=-1\n"
        L"strategyGuidePage=0\nlastViewedRecipeIndexInList=0\n"
        L"hints=1\n";
    // A default record takes five lines. Its empty item lists and untouched map fields produce no
    // line at all, whereas an empty extrainfo is still written as a pair of quotes.
    for (int i = 0; i < 100; ++i) {
        std::wstring n = std::to_wstring(i);
        expected += L"scene" + n + L"=0\nrewardid" + n + L"=-1\nbits" + n + L"=0\nskiplockTIME" + n +
                    L"=1000.000\nextrainfo" + n + L"=\"\"\n";
    }
    EXPECT_EQ(ReadText(PathOf("ann.pro")), expected);
}

// Fills the fields that a new profile leaves out and checks where their lines appear between the
// fixed ones.
TEST_F(ProfileFileTest, OptionalLinesStandWhereTheFileOrderPutsThem)
{
    cInventoryObject* knife = Item(500008, 122902, L"knife");
    cInventoryObject* rope = Item(500146, 126903, L"rope");
    cPlayerProfile p;
    p.name = L"bob";
    p.AddItemAmount(500004, 3);
    p.SaveObjectState(5, 103000, true, false, 0.5f);
    // Recipe 7 has no flag set and must still be written, as the pair 7,0.
    p.discoveredRecipes = {{3, 4}, {7, 0}};
    p.AddToInventory(knife, true);
    p.AddToInventory(rope, true);
    p.MarkItemUsed(500146);
    // The path differs from the registered one in case only and must still find the knife.
    p.SnapshotInventory(L"DATA/inventory/Knife.PNG");
    ASSERT_EQ(p.GetHeldItem(), knife);
    cSceneRecord& r = p.GetSceneRecord(0);
    r.visited = true;
    r.activeItems = {1, 2};
    r.activeDuplicateItems = {3};
    r.originalActiveDuplicateItems = {4};
    r.originalActiveItems = {5, 6};
    r.rewardid = 7;
    r.bits = INT_MIN;
    r.extrainfo = L"a b";
    r.map_sceneDiscoveredFlag = 8;
    r.map_sceneDiscoveredInterests = 2;
    // Zero is a real value here because the default is -1, so the line has to be written.
    r.map_sceneDiscoveredObjective = 0;
    p.skipLockTime[0] = 2.5f;
    ASSERT_TRUE(p.Save(Folder()));

    std::wstring text = ReadText(PathOf("bob.pro"));
    // Cuts out the part from the last fixed line before the optional ones up to the start of the
    // second scene. The newline in the search text keeps scene10 from matching scene1.
    size_t from = text.find(L"lastViewedRecipeIndexInList=0\n");
    size_t to = text.find(L"scene1=0\n");
    ASSERT_NE(from, std::wstring::npos);
    ASSERT_NE(to, std::wstring::npos);
    // The knife appears twice: once before the hints line as the held object, and once in the
    // inventory list, which it never left. An object state is written with the group before the
    // component, and its alpha with two decimals.
    EXPECT_EQ(text.substr(from, to - from),
              L"lastViewedRecipeIndexInList=0\n"
              L"invAmount=500004,3\n"
              L"objectState=103000,5,1,0,0.50\n"
              L"discoveredRecipes=3,4,7,0,\n"
              L"foundInvObjects=500008,500146,\n"
              L"usedInvObjects=500146,\n"
              L"inventory=500008\n"
              L"hints=1\n"
              L"inventory=500008\n"
              L"inventory=500146\n"
              L"scene0=1\n"
              L"activeItems0=1,2,\n"
              L"activeDuplicateItems0=3,\n"
              L"originalActiveDuplicateItems0=4,\n"
              L"originalActiveItems0=5,6,\n"
              L"rewardid0=7\n"
              L"bits0=-2147483648\n"
              L"skiplockTIME0=2.500\n"
              L"extrainfo0=\"a b\"\n"
              L"map_sceneDiscoveredFlag0=8\n"
              L"map_sceneDiscoveredInterests0=2\n"
              L"map_sceneDiscoveredObjective0=0\n");

    // The held object comes back in the inventory, and nothing is held.
    cPlayerProfile loaded;
    ASSERT_TRUE(loaded.Load(Folder() + L"bob.pro"));
    EXPECT_EQ(loaded.GetHeldItem(), nullptr);
    // The reader meets knife, knife, rope. The repeated knife moves to the end of the list before
    // the rope is added, so the order is kept and the knife is there once.
    EXPECT_EQ(loaded.inventoryList, (std::vector<cInventoryObject*>{knife, rope}));
    EXPECT_TRUE(loaded.panelList.empty());
}

// A German locale uses a comma as the decimal separator. Both writing and reading must go on using
// a point, or 0.25 would not survive.
TEST_F(ProfileFileTest, NumbersAreWrittenAndReadInTheCLocale)
{
    // setlocale returns null when the system does not have the locale, and the test is then
    // skipped rather than failed.
    if (!std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale";
    cGameSettings::Live().scorevol = 0.25f;
    cPlayerProfile p;
    p.name = L"loc";
    p.hintRechargeAmount = 1.5f;
    bool saved = p.Save(Folder());
    cPlayerProfile loaded;
    bool ok = loaded.Load(Folder() + L"loc.pro");
    // The locale belongs to the whole process and a failing ASSERT leaves the function at once, so
    // the results wait in two flags until the locale is back.
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(saved);
    ASSERT_TRUE(ok);
    EXPECT_NE(ReadText(PathOf("loc.pro")).find(L"scorevol=0.250\n"), std::wstring::npos);
    EXPECT_FLOAT_EQ(loaded.settings.scorevol, 0.25f);
    EXPECT_FLOAT_EQ(loaded.hintRechargeAmount, 1.5f);
}

// ---------------------------------------------------------------------------------------------
// Load rules

class LoadRulesTest : public ProfileFileTest {
protected:
    // Writes the lines to the same file name on each call and returns the detailed result of
    // LoadFile, which tells an invalid file from an unreadable one.
    cPlayerProfile::eLoadResult Load(const Lines& lines, cPlayerProfile& profile)
    {
        WriteProfile("p.pro", lines);
        return profile.LoadFile(WidePathOf("p.pro"));
    }
    static constexpr auto kLoaded = cPlayerProfile::eLoadResult::kLoaded;
    static constexpr auto kInvalid = cPlayerProfile::eLoadResult::kInvalid;
};

TEST_F(LoadRulesTest, KeysAreComparedWithoutRegardToCase)
{
    Lines lines = MinimalProfile(L"cara");
    lines.insert(lines.begin(), {{L"GAMEDIFFICULTY", L"2"}, {L"ScoreVol", L"0.125"}, {L"CC", L"0"}});
    // The player name is the first line of the minimal profile, so the three lines inserted in
    // front of it move it to index 3.
    lines[3].first = L"PLAYER NAME";
    // The existing bits3 line is renamed in place, because adding a second one would make the
    // profile invalid.
    for (auto& [key, value] : lines)
        if (key == L"bits3")
            key = L"BITS3", value = L"9";
    lines.insert(After(lines, L"BITS3"), {{L"SkipLockTime3", L"2.5"}, {L"ExtraInfo3", L"\"x\""}});
    cPlayerProfile p;
    ASSERT_EQ(Load(lines, p), kLoaded);
    EXPECT_EQ(p.name, L"cara");
    EXPECT_EQ(p.gameDifficulty, 2);
    EXPECT_FLOAT_EQ(p.settings.scorevol, 0.125f);
    EXPECT_FALSE(p.settings.cc);
    EXPECT_EQ(p.GetSceneRecord(3).bits, 9);
    EXPECT_FLOAT_EQ(p.skipLockTime[3], 2.5f);
    EXPECT_EQ(p.GetSceneRecord(3).extrainfo, L"x");
}

// Keys that come too late are skipped without making the file invalid: the second player name
// neither replaces the first nor fails the load.
TEST_F(LoadRulesTest, ProfileKeysCountOnlyBeforeTheLineScene1)
{
    Lines lines = MinimalProfile(L"dan");
    // Still read after scene0 (the cursor stays before the records) ...
    lines.insert(After(lines, L"bits0"), {L"hints", L"4"});
    // ... but no longer after scene1.
    lines.insert(After(lines, L"scene1"), {{L"gameDifficulty", L"2"}, {L"player name", L"eve"}});
    cPlayerProfile p;
    ASSERT_EQ(Load(lines, p), kLoaded);
    EXPECT_EQ(p.hints, 4);
    EXPECT_EQ(p.gameDifficulty, 0);
    EXPECT_EQ(p.name, L"dan");
}

// A scene key counts only when its number is next to the scene line read last. Keys outside that
// window are skipped, and the load still succeeds.
TEST_F(LoadRulesTest, SceneKeysCountOnlyWithinTheRecordWindow)
{
    Lines lines = MinimalProfile(L"fay");
    // After scene10 the window is scenes 9 to 11.
    lines.insert(After(lines, L"scene10"), {{L"extrainfo9", L"\"nine\""},
                                            {L"extrainfo11", L"\"eleven\""},
                                            {L"extrainfo12", L"\"twelve\""},
                                            {L"extrainfo8", L"\"eight\""},
                                            {L"map_sceneDiscoveredFlag11", L"2"},
                                            {L"activeItems50", L"1,"}});
    // Scenes 0 and 1 take keys from the very start.
    lines.insert(lines.begin(), {{L"extrainfo1", L"\"one\""}, {L"extrainfo2", L"\"two\""}});
    cPlayerProfile p;
    ASSERT_EQ(Load(lines, p), kLoaded);
    // Scene 11's values arrive before its own scene line and must still be there at the end, so
    // reading a scene line must not clear its record. The same holds for scene 1 below.
    EXPECT_EQ(p.GetSceneRecord(9).extrainfo, L"nine");
    EXPECT_EQ(p.GetSceneRecord(11).extrainfo, L"eleven");
    EXPECT_EQ(p.GetSceneRecord(11).map_sceneDiscoveredFlag, 2);
    EXPECT_EQ(p.GetSceneRecord(12).extrainfo, L"");
    EXPECT_EQ(p.GetSceneRecord(8).extrainfo, L"");
    EXPECT_TRUE(p.GetSceneRecord(50).activeItems.empty());
    EXPECT_EQ(p.GetSceneRecord(1).extrainfo, L"one");
    EXPECT_EQ(p.GetSceneRecord(2).extrainfo, L"");
}

// Whatever is not a digit only separates numbers, so a minus sign is lost and "-5,abc7x8" gives 5,
// 7 and 8. The comma that the writer leaves at the end of a list adds no entry.
TEST_F(LoadRulesTest, ListsAreTheRunsOfDigits)
{
    Lines lines = MinimalProfile(L"gil");
    lines.insert(lines.begin(), {{L"foundInvObjects", L"500001,500002,"},
                                 {L"usedInvObjects", L"-5,abc7x8"},
                                 {L"discoveredRecipes", L"3,4,7,0,9"}});
    lines.insert(After(lines, L"scene4"), {{L"activeItems4", L"1;2 -3"}, {L"originalActiveItems4", L"40,41,"}});
    cPlayerProfile p;
    ASSERT_EQ(Load(lines, p), kLoaded);
    EXPECT_EQ(p.foundInvObjects, (std::vector<int>{500001, 500002}));
    EXPECT_EQ(p.usedInvObjects, (std::vector<int>{5, 7, 8}));
    // Recipes are read in pairs of index and flags. The 9 at the end has no partner and gets flags
    // 0.
    EXPECT_EQ(p.discoveredRecipes,
              (std::vector<cPlayerProfile::sRecipeEntry>{{3, 4}, {7, 0}, {9, 0}}));
    EXPECT_EQ(p.GetSceneRecord(4).activeItems, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p.GetSceneRecord(4).originalActiveItems, (std::vector<int>{40, 41}));
}

TEST_F(LoadRulesTest, AmountsObjectStatesAndShortValues)
{
    Lines lines = MinimalProfile(L"hal");
    // An amount of 0 adds no entry, a missing amount counts as 1, and numbers after the second are
    // ignored. A value without digits, such as "many", reads as 0 and not as the default of one
    // hint.
    lines.insert(lines.begin(), {{L"invAmount", L"500001,0"},
                                 {L"invAmount", L"500002"},
                                 {L"invAmount", L"500003,4,9"},
                                 {L"objectState", L"103000,5,1,0,0.50"},
                                 {L"objectState", L"7"},
                                 {L"hints", L"many"}});
    // A single character without quotes around it comes back as an empty text.
    lines.insert(After(lines, L"bits0"), {L"extrainfo0", L"x"});
    cPlayerProfile p;
    ASSERT_EQ(Load(lines, p), kLoaded);
    EXPECT_EQ(p.invAmount, (std::vector<cPlayerProfile::sItemAmount>{{500002, 1}, {500003, 4}}));
    ASSERT_EQ(p.objectStates.size(), 2u);
    EXPECT_EQ(p.objectStates[0], (cPlayerProfile::sObjectState{5, 103000, true, false, 0.5f}));
    // The lone 7 is taken as the group, since the group stands first in the file. The component
    // falls back to -1, both flags to false and alpha to fully opaque.
    EXPECT_EQ(p.objectStates[1], (cPlayerProfile::sObjectState{-1, 7, false, false, 1.0f}));
    EXPECT_EQ(p.hints, 0);
    EXPECT_EQ(p.GetSceneRecord(0).extrainfo, L"");
}

// Bits are stored as signed numbers, so a set bit 31 appears in the file as a negative value.
// -2147483648 has only that bit set, and -1 has all 32.
TEST_F(LoadRulesTest, BitsWithTheTopBitSetSurvive)
{
    Lines lines = MinimalProfile(L"ida");
    for (auto& [key, value] : lines)
        if (key == L"bits0")
            value = L"-2147483648";
        else if (key == L"bits99")
            value = L"-1";
    cPlayerProfile p;
    ASSERT_EQ(Load(lines, p), kLoaded);
    EXPECT_EQ(p.GetSceneRecord(0).bits, INT_MIN);
    EXPECT_TRUE(p.GetSceneRecord(0).GetBit(31));
    EXPECT_EQ(p.GetSceneRecord(99).bits, -1);
}

// Runs a table of small edits to a valid profile. It needs exactly one scene, bits and rewardid
// line for a scene, and a name that can serve as a file name of at most 127 characters.
TEST_F(LoadRulesTest, Validity)
{
    struct Case {
        const char* what;
        std::function<void(Lines&)> change;
        bool valid;
    };
    // Returns an edit that removes the lines with the given key. The key is captured by value
    // because the edit runs later, when the argument it came from is gone.
    auto erase = [](const std::wstring& key) {
        return [key](Lines& l) { std::erase_if(l, [&](const auto& e) { return e.first == key; }); };
    };
    const Case cases[] = {
        {"minimal", [](Lines&) {}, true},
        {"repeated scene line", [](Lines& l) { l.insert(After(l, L"scene7"), {L"scene7", L"1"}); }, false},
        {"repeated bits line", [](Lines& l) { l.insert(After(l, L"bits7"), {L"bits7", L"1"}); }, false},
        {"repeated rewardid line", [](Lines& l) { l.insert(After(l, L"rewardid7"), {L"rewardid7", L"1"}); }, false},
        {"missing bits line", erase(L"bits42"), false},
        {"missing rewardid line", erase(L"rewardid99"), false},
        {"no player name", erase(L"player name"), false},
        {"named _corrupted", [](Lines& l) { l[0].second = L"_corrupted"; }, false},
        {"name leading out of the folder", [](Lines& l) { l[0].second = L"../../x"; }, false},
        {"name with a separator", [](Lines& l) { l[0].second = L"a/b"; }, false},
        {"name with a backslash", [](Lines& l) { l[0].second = L"a\\b"; }, false},
        {"name with a control character", [](Lines& l) { l[0].second = L"a\tb"; }, false},
        {"name longer than 127", [](Lines& l) { l[0].second = std::wstring(128, L'n'); }, false},
        {"name of 127", [](Lines& l) { l[0].second = std::wstring(127, L'n'); }, true},
        {"tq__ without scene lines", [](Lines& l) { l = {{L"player name", L"tq__"}}; }, true},
        {"TQ__ with a repeated scene line",
         [](Lines& l) {
             // The name tq__, in either case, lifts the rules about scene lines, so the repeated
             // line does no harm here.
             l[0].second = L"TQ__";
             l.insert(After(l, L"scene7"), {L"scene7", L"1"});
         },
         true},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh lines and a fresh profile, so no edit carries over to the
        // next one.
        Lines lines = MinimalProfile(L"jo");
        c.change(lines);
        cPlayerProfile p;
        EXPECT_EQ(Load(lines, p), c.valid ? kLoaded : kInvalid) << c.what;
    }
}

// An empty file can be read but holds no valid profile, whereas a missing file or a folder cannot
// be read. Load reduces both outcomes to false.
TEST_F(LoadRulesTest, EmptyAndMissingFilesAreTellApart)
{
    m_dir.Write("empty.pro", "");
    cPlayerProfile p;
    EXPECT_EQ(p.LoadFile(WidePathOf("empty.pro")), kInvalid);
    EXPECT_EQ(p.LoadFile(WidePathOf("missing.pro")), cPlayerProfile::eLoadResult::kUnreadable);
    EXPECT_EQ(p.LoadFile(Folder()), cPlayerProfile::eLoadResult::kUnreadable);
    EXPECT_FALSE(p.Load(WidePathOf("missing.pro")));
    // After the failed load the profile carries the name that the load rules refuse in a file.
    EXPECT_EQ(p.name, L"_corrupted");
}

TEST_F(LoadRulesTest, InventoryLinesAndTheWaitingItemBecomeEntries)
{
    // Only the knife is known to the catalogue; the load has to create objects for the other two
    // ids.
    cInventoryObject* knife = Item(500008, 122902, L"knife");
    Lines lines = MinimalProfile(L"kim");
    lines.insert(lines.begin(), {{L"waitingInvItem", L"500146"},
                                 {L"inventory", L"500008"},
                                 {L"inventory", L"500201"},
                                 {L"inventory", L"500008"}});
    cPlayerProfile p;
    ASSERT_EQ(Load(lines, p), kLoaded);
    cInventoryObject* unknown = cInventoryObjectManager::Instance().FindById(500201);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(std::wstring(unknown->GetDisplayName()), L"err");
    EXPECT_EQ(unknown->GetOwnerGroup(), -1);
    cInventoryObject* waiting = cInventoryObjectManager::Instance().FindById(500146);
    ASSERT_NE(waiting, nullptr);
    // A repeated id moves to the end; the waiting item comes last.
    EXPECT_EQ(p.inventoryList, (std::vector<cInventoryObject*>{unknown, knife, waiting}));
    // The found list keeps the order of first appearance, so the second knife line does not move
    // its id here as it does in the inventory.
    EXPECT_EQ(p.foundInvObjects, (std::vector<int>{500008, 500201, 500146}));
    EXPECT_EQ(p.waitingInvItem, -1);
    EXPECT_TRUE(p.panelList.empty());
    // Only the unknown ids were added.
    EXPECT_EQ(cInventoryObjectManager::Instance().GetCount(), 3);
}

// The file turns the custom cursor off in both loads. With streaming enabled, ForceCustomCursor
// set to 1 overrides that, and 0 leaves the file's value alone.
TEST_F(LoadRulesTest, StreamingModeCanForceTheCustomCursor)
{
    Lines lines = MinimalProfile(L"lee");
    lines.insert(lines.begin(), {L"cc", L"0"});
    cStreamingConfig& streaming = cStreamingConfig::Instance();
    streaming.enabled = true;
    streaming.ForceCustomCursor = 1;
    cPlayerProfile forced;
    ASSERT_EQ(Load(lines, forced), kLoaded);
    streaming.ForceCustomCursor = 0;
    cPlayerProfile free;
    ASSERT_EQ(Load(lines, free), kLoaded);
    // The configuration is shared by the whole process, so a default one is put back before other
    // tests run.
    streaming = cStreamingConfig();
    EXPECT_TRUE(forced.settings.cc);
    EXPECT_FALSE(free.settings.cc);
}

// ---------------------------------------------------------------------------------------------
// Saving safely

TEST_F(ProfileFileTest, AFailedSaveLeavesTheOldFileByteForByte)
{
    cPlayerProfile p;
    p.name = L"mia";
    p.hints = 2;
    ASSERT_TRUE(p.Save(Folder()));
    const std::string before = TempDir::Read(PathOf("mia.pro"));

    p.hints = 5;
    p.GetSceneRecord(3).bits = 77;
    int linesTried = 0;
    // The callback is asked once per line, and returning true makes that line fail. Lines count
    // from 0, so failing at 200 means 201 calls for one attempt.
    cAtomicIniWriter::SetLineFault([&](int line) {
        ++linesTried;
        return line == 200;  // well inside the scene records
    });
    EXPECT_FALSE(p.Save(Folder()));
    // The fault must be removed before the next save, which has to succeed. The callback also
    // refers to a local variable of this test.
    cAtomicIniWriter::SetLineFault(nullptr);

    // Nothing more is written after the failure; the copy kept aside meets the same full disk.
    EXPECT_EQ(linesTried, 2 * 201);
    EXPECT_FALSE(std::filesystem::exists(PathOf("mia.pro.unsaved")));
    EXPECT_EQ(TempDir::Read(PathOf("mia.pro")), before);
    EXPECT_FALSE(std::filesystem::exists(PathOf("mia.pro.tmp")));
    cPlayerProfile loaded;
    ASSERT_TRUE(loaded.Load(WidePathOf("mia.pro")));
    EXPECT_EQ(loaded.hints, 2);

    // The next save that works replaces it.
    ASSERT_TRUE(p.Save(Folder()));
    ASSERT_TRUE(loaded.Load(WidePathOf("mia.pro")));
    EXPECT_EQ(loaded.hints, 5);
    EXPECT_EQ(loaded.GetSceneRecord(3).bits, 77);
}

// A name becomes part of a path and of a key=value line, so separators, "..", '=', line breaks and
// an empty name all make Save return false.
TEST_F(ProfileFileTest, ANameThatLeavesTheFolderIsNeverWritten)
{
    // Two folder levels keep the escaping names inside the test folder: from a/b, "../../x" would
    // create x.pro at its top and "../x" would create a/x.pro, the two places checked below.
    std::filesystem::create_directories(PathOf("a/b"));
    const std::wstring folder = WidePathOf("a/b/");
    const char* names[] = {"../../x", "../x", "/tmp/x", "..", "a=b", "line\nbreak", ""};
    for (const char* n : names) {
        cPlayerProfile p;
        p.name = std::wstring(n, n + std::strlen(n));
        EXPECT_FALSE(p.Save(folder)) << n;
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("x.pro")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("a/x.pro")));
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("a/b")));
    // One logged error for each of the seven names.
    EXPECT_EQ(m_log.ErrorsFrom("cPlayerProfile.cpp"), 7);
}

// Unlike a bad name, awkward text does not stop the save. '=' and the line break come back as
// spaces and one error is logged. Written as it stands, the text would add a second scene5 line
// and make the profile invalid.
TEST_F(ProfileFileTest, ExtraInfoCannotBreakItsLine)
{
    cPlayerProfile p;
    p.name = L"ned";
    p.GetSceneRecord(4).extrainfo = L"a=1\nscene5=1";
    ASSERT_TRUE(p.Save(Folder()));
    cPlayerProfile loaded;
    ASSERT_TRUE(loaded.Load(WidePathOf("ned.pro")));
    EXPECT_EQ(loaded.GetSceneRecord(4).extrainfo, L"a 1 scene5 1");
    EXPECT_EQ(m_log.ErrorsFrom("cPlayerProfile.cpp"), 1);
}

} // namespace
