// A profile file the game cannot read (too large, another user's, no file at all) stays as it
// is, whatever the code written for a missing profile does next: a new player of that name, the
// stand-in profile of a first start, a save of the profile whose file it took the place of, a
// deletion. Each row runs as the player would.
#include "ProfileTestSupport.h"

#include "game/state/cPlayerProfileDB.h"
#include "support/HeldFiles.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

using namespace profiletest;
using heldfiles::eHeld;

namespace {

// Collects what failed in a row that may run in a process of its own.
class Failures {
public:
    template <typename T, typename U>
    void Equal(const T& actual, const U& expected, const char* what)
    {
        if (!(actual == expected))
            m_text << what << "; ";
    }
    void True(bool value, const char* what) { Equal(value, true, what); }
    std::string Text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
};

enum class ePlace { kNewPlayer, kStandIn, kOwnFileTakenDuringTheRun };

const char* PlaceName(ePlace place)
{
    switch (place) {
    case ePlace::kNewPlayer:
        return "a_new_player_of_its_name_";
    case ePlace::kStandIn:
        return "the_stand_in_profile_";
    case ePlace::kOwnFileTakenDuringTheRun:
        return "the_profile_whose_file_it_replaced_";
    }
    return "?";
}

struct Row {
    ePlace place;
    eHeld held;
};

std::string RowName(const testing::TestParamInfo<Row>& info)
{
    return std::string(PlaceName(info.param.place)) + heldfiles::TestName(info.param.held);
}

class HeldProfileFile : public ProfileFixture, public testing::WithParamInterface<Row> {
protected:
    std::string Valid(const std::string& file, const std::wstring& name)
    {
        return WriteProfile(file, MinimalProfile(name));
    }
};

TEST_P(HeldProfileFile, StaysAsItIs)
{
    const Row row = GetParam();
    heldfiles::OpenToThePlayer(m_dir.Path());
    if (const std::string why = heldfiles::WhyThePlayerCannotRun(m_dir.Path()); !why.empty())
        GTEST_SKIP() << why;
    // What the player's own file held; the big ones keep it at their start.
    const std::string tessBytes = Encode(MinimalProfile(L"Tess"));
    const bool named = heldfiles::IsListedFile(row.held);
    // Made before the player's run: another user's file is another user's.
    std::string before;
    if (row.place == ePlace::kNewPlayer) {
        Valid("Anna.pro", L"Anna");
        ASSERT_TRUE(heldfiles::Make(PathOf("Tess.pro"), row.held, tessBytes));
        before = heldfiles::Snapshot(PathOf("Tess.pro"));
    } else if (row.place == ePlace::kStandIn) {
        ASSERT_TRUE(heldfiles::Make(PathOf("tq__.pro"), row.held, tessBytes));
        before = heldfiles::Snapshot(PathOf("tq__.pro"));
    } else {
        Valid("Anna.pro", L"Anna");
        Valid("Tess.pro", L"Tess");
    }
    const std::string result = heldfiles::RunAsPlayer([&] {
        Failures f;
        cPlayerProfileDB db;
        db.SetFolder(Folder().c_str());
        switch (row.place) {
        case ePlace::kNewPlayer:
            db.Reload();
            f.Equal(db.GetProfileCount(), 1, "only Anna loads");
            f.Equal(db.HasProfileNamed(L"Tess"), named, "a listed file's name is taken");
            f.Equal(db.HasProfileNamed(L"tess"), named, "without regard to case");
            f.Equal(db.CreateProfile(L"Tess"), false, "the new player is refused");
            f.Equal(db.GetCurrentProfile() ? db.GetCurrentProfile()->name : L"", std::wstring(L"Anna"),
                    "Anna stays current");
            f.True(db.HasProfileNamed(L"Tess"), "refused once, the name stays taken");
            f.Equal(db.GetProfileCount(), 1, "no profile added");
            f.True(!std::filesystem::exists(PathOf("Tess.pro.tmp")), "no temporary file left");
            break;
        case ePlace::kStandIn:
            db.Reload();
            f.True(db.GetCurrentProfile() && db.GetCurrentProfile()->name == L"tq__", "the stand-in is current");
            f.Equal(db.SaveCurrent(), false, "its save is refused");
            f.True(db.CreateProfile(L"Anna"), "the player makes a player");
            f.Equal(db.DeleteProfile(L"tq__"), 0, "the stand-in goes");
            f.True(std::filesystem::exists(PathOf("Anna.pro")), "the new player is saved");
            break;
        case ePlace::kOwnFileTakenDuringTheRun:
            db.Reload();
            f.True(db.SelectProfile(L"Tess", false) != nullptr, "Tess loads");
            // Put there while the game runs: the player's own unreadable file.
            f.True(heldfiles::Make(PathOf("Tess.pro"), row.held, tessBytes), "made");
            before = heldfiles::Snapshot(PathOf("Tess.pro"));
            f.Equal(db.SaveCurrent(), false, "the save is refused");
            db.SelectProfile(L"Anna", false);
            f.Equal(db.DeleteProfile(L"Tess"), 0, "Tess goes from the list");
            f.Equal(heldfiles::Snapshot(PathOf("Tess.pro")), before, "the file stays as it was");
            break;
        }
        return f.Text();
    });
    EXPECT_EQ(result, "");
    // Looked at as it was made: as the test, not the player, who may not read it.
    if (row.place == ePlace::kNewPlayer) {
        EXPECT_EQ(heldfiles::Snapshot(PathOf("Tess.pro")), before) << "the file stays as it was";
    } else if (row.place == ePlace::kStandIn) {
        EXPECT_EQ(heldfiles::Snapshot(PathOf("tq__.pro")), before) << "the file stays as it was";
    }
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (ePlace place : {ePlace::kNewPlayer, ePlace::kStandIn, ePlace::kOwnFileTakenDuringTheRun})
        for (eHeld held : heldfiles::kAll)
            rows.push_back({place, held});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, HeldProfileFile, testing::ValuesIn(Rows()), RowName);

// The notice names each file that could not be read, and why.
TEST_F(ProfileFixture, AnUnreadableFileIsNamedWithWhyAndLogged)
{
    heldfiles::OpenToThePlayer(m_dir.Path());
    if (const std::string why = heldfiles::WhyThePlayerCannotRun(m_dir.Path()); !why.empty())
        GTEST_SKIP() << why;
    const std::string bytes = Encode(MinimalProfile(L"x"));
    heldfiles::Make(PathOf("Big.pro"), eHeld::kJustOverBound, bytes);
    heldfiles::Make(PathOf("Theirs.pro"), eHeld::kNoPermission, bytes);
    WriteProfile("Anna.pro", MinimalProfile(L"Anna"));
    const std::string result = heldfiles::RunAsPlayer([&] {
        Failures f;
        // Where the player may write.
        GetLogger().SetPath(WidePathOf("log.txt").c_str());
        cPlayerProfileDB db;
        db.SetFolder(Folder().c_str());
        db.Reload();
        std::vector<std::pair<std::wstring, cProfileFolder::eReadProblem>> named;
        for (const auto& file : db.GetUnreadableFiles())
            named.emplace_back(file.fileName, file.problem);
        std::sort(named.begin(), named.end());
        f.Equal(named,
                std::vector<std::pair<std::wstring, cProfileFolder::eReadProblem>>{
                    {L"Big.pro", cProfileFolder::eReadProblem::kTooLarge},
                    {L"Theirs.pro", cProfileFolder::eReadProblem::kNoPermission}},
                "both named with why");
        f.Equal(db.GetProfileCount(), 1, "Anna loads");
        f.True(!db.HasCorruptedProfiles(), "neither is called damaged");
        // A second start finds them again, and names them again.
        db.ClearUnreadableFiles();
        db.Reload();
        f.Equal(db.GetUnreadableFiles().size(), size_t{2}, "named at every start");
        for (const char* line : {"Profile file could not be read, left as it is=", "Big.pro (too large)",
                                 "Theirs.pro (no permission)"})
            f.True(TempDir::Read(PathOf("log.txt")).find(line) != std::string::npos, line);
        return f.Text();
    });
    EXPECT_EQ(result, "");
}

// Only four profiles load; the others stay, and their names stay theirs.
TEST_F(ProfileFixture, AFileBeyondTheFourLoadedKeepsItsName)
{
    for (const char* name : {"a", "b", "c", "d", "e"})
        WriteProfile(std::string(name) + ".pro", MinimalProfile(std::wstring(name, name + 1)));
    cProfileFolder::SetLister([](const std::wstring&) {
        return std::vector<sProfileFileEntry>{{L"a.pro", 1}, {L"b.pro", 2}, {L"c.pro", 3}, {L"d.pro", 4}, {L"e.pro", 5}};
    });
    const std::string before = TempDir::Read(PathOf("a.pro"));
    cPlayerProfileDB db;
    db.SetFolder(Folder().c_str());
    db.Reload();
    ASSERT_EQ(db.GetProfileCount(), 4);
    EXPECT_EQ(db.DeleteProfile(L"e"), 1);
    EXPECT_TRUE(db.HasProfileNamed(L"a"));
    EXPECT_FALSE(db.CreateProfile(L"a"));
    EXPECT_EQ(db.GetProfileCount(), 3);
    EXPECT_EQ(TempDir::Read(PathOf("a.pro")), before);
}

} // namespace
