// Every name the game writes a file of its own under is input: whatever stands there (a stale
// file, a link to another file, a dangling link, a FIFO, a folder) neither receives the game's
// bytes through a link nor holds the game waiting, and the start clears it. And a save cut
// short at any step of any of its three ways of placing a file leaves the last complete save
// the one the next start plays.
#include "Engine/dev/core/cLogger.h"
#include "game/state/cAtomicIniWriter.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cProfileFolder.h"
#include "platform/os/TextConv.h"
#include "support/GameStateReset.h"
#include "support/HeldFiles.h"
#include "support/LogCapture.h"
#include "support/SpecialFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using eStep = cAtomicIniWriter::eStep;

enum class eKind { kStaleFile, kLinkToAFile, kDanglingLink, kFifo, kEmptyFolder };

constexpr eKind kKinds[] = {eKind::kStaleFile, eKind::kLinkToAFile, eKind::kDanglingLink, eKind::kFifo,
                            eKind::kEmptyFolder};

const char* KindName(eKind kind)
{
    switch (kind) {
    case eKind::kStaleFile:
        return "StaleFile";
    case eKind::kLinkToAFile:
        return "LinkToAFile";
    case eKind::kDanglingLink:
        return "DanglingLink";
    case eKind::kFifo:
        return "Fifo";
    case eKind::kEmptyFolder:
        return "EmptyFolder";
    }
    return "?";
}

// Another program's file, which a link at one of the game's names points to.
constexpr const char* kVictim = "victim.txt";
constexpr const char* kVictimBytes = "another program's file";

void Put(const TempDir& dir, const std::string& name, eKind kind)
{
    const std::string path = dir / name;
    switch (kind) {
    case eKind::kStaleFile:
        dir.Write(name, "half a save");
        break;
    case eKind::kLinkToAFile:
        ASSERT_EQ(::symlink((dir / kVictim).c_str(), path.c_str()), 0);
        break;
    case eKind::kDanglingLink:
        ASSERT_EQ(::symlink((dir / "gone-elsewhere").c_str(), path.c_str()), 0);
        break;
    case eKind::kFifo:
        ASSERT_TRUE(specialfiles::Make(path, specialfiles::eKind::kFifo));
        break;
    case eKind::kEmptyFolder:
        ASSERT_TRUE(std::filesystem::create_directory(path));
        break;
    }
}

// Runs body in a child process and answers its exit code; -1 when it was still waiting after a
// minute (a FIFO holding it) and had to be ended, -2 when it died otherwise.
int InChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    for (int waited = 0; waited < 600; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
}

int HintsIn(const std::string& path)
{
    cPlayerProfile loaded;
    return loaded.LoadFile(plat::Utf8ToWide(path)) == cPlayerProfile::eLoadResult::kLoaded ? loaded.hints : -1;
}

// ---- the names each place writes under ----

enum class ePlace { kProfileSave, kSettingsWrite, kKeptAside, kStagedFallback, kLog };

struct PlaceRow {
    const char* name;
    ePlace place;
    const char* ownName; // what stands there before the write
};

constexpr PlaceRow kPlaces[] = {
    {"ProfileSave", ePlace::kProfileSave, "Tess.pro.tmp"},
    {"SettingsWrite", ePlace::kSettingsWrite, "settings.ini.tmp"},
    {"KeptAside", ePlace::kKeptAside, "Tess.pro.unsaved.tmp"},
    {"StagedFallback", ePlace::kStagedFallback, "Tess.pro.new"},
    {"Log", ePlace::kLog, "log.txt"},
};

// Each of the names, with each kind of thing standing there.
template <class Name>
struct WithKind {
    Name name;
    eKind kind;
};

template <class Name, size_t N>
std::vector<WithKind<Name>> EveryKindAt(const Name (&names)[N])
{
    std::vector<WithKind<Name>> rows;
    for (const Name& name : names)
        for (const eKind kind : kKinds)
            rows.push_back({name, kind});
    return rows;
}

using NameRow = WithKind<PlaceRow>;

class OwnNameWritten : public testing::TestWithParam<NameRow> {
protected:
    void SetUp() override
    {
        testsupport::ResetGameState();
        m_dir.Write(kVictim, kVictimBytes);
    }
    void TearDown() override { testsupport::ResetGameState(); }

    std::wstring Folder() const { return plat::Utf8ToWide(m_dir.Path().string() + "/"); }

    LogCapture m_log;
    TempDir m_dir;
};

TEST_P(OwnNameWritten, NeitherFollowsALinkNorWaitsNorIsStopped)
{
    const NameRow row = GetParam();
    Put(m_dir, row.name.ownName, row.kind);
    if (row.name.place == ePlace::kKeptAside)
        m_dir.Write("Tess.pro", "a file the game never read");
    const std::string before = heldfiles::Snapshot(m_dir / "Tess.pro");
    const std::wstring folder = Folder();
    const std::string logPath = m_dir / "log.txt";

    const int code = InChild([&] {
        switch (row.name.place) {
        case ePlace::kProfileSave:
        case ePlace::kKeptAside:
        case ePlace::kStagedFallback: {
            if (row.name.place == ePlace::kStagedFallback)
                cAtomicIniWriter::SetStepHook([](eStep step) {
                    return step == eStep::kRenameNoReplace ? EINVAL : step == eStep::kLink ? EPERM : 0;
                });
            cPlayerProfile tess;
            tess.name = L"Tess";
            tess.hints = 7;
            return tess.Save(folder) || row.name.place == ePlace::kKeptAside ? 0 : 1;
        }
        case ePlace::kSettingsWrite: {
            cAtomicIniWriter writer;
            if (!writer.Open(folder + L"settings.ini", plat::FileStamp()))
                return 1;
            writer.Write(L"lastprofile", L"Tess");
            return writer.Commit() ? 0 : 1;
        }
        case ePlace::kLog: {
            cLogger log;
            log.SetPath(plat::Utf8ToWide(logPath).c_str());
            log.Log("a line of the game's");
            return 0;
        }
        }
        return 1;
    });

    ASSERT_NE(code, -1) << "the write waited on what stands at " << row.name.ownName;
    EXPECT_EQ(code, 0) << "the write failed";
    EXPECT_EQ(TempDir::Read(m_dir / kVictim), kVictimBytes) << "written through the link";
    switch (row.name.place) {
    case ePlace::kProfileSave:
    case ePlace::kStagedFallback:
        EXPECT_EQ(HintsIn(m_dir / "Tess.pro"), 7);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(m_dir / row.name.ownName)));
        break;
    case ePlace::kKeptAside:
        EXPECT_EQ(heldfiles::Snapshot(m_dir / "Tess.pro"), before);
        EXPECT_EQ(HintsIn(m_dir / "Tess.pro.unsaved"), 7);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(m_dir / row.name.ownName)));
        break;
    case ePlace::kSettingsWrite:
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(m_dir / "settings.ini")));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(m_dir / row.name.ownName)));
        break;
    case ePlace::kLog:
        // A log that cannot be written drops its lines; it never writes elsewhere.
        if (row.kind == eKind::kStaleFile) {
            EXPECT_NE(TempDir::Read(logPath).find("a line of the game's"), std::string::npos);
        }
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnNameWritten, testing::ValuesIn(EveryKindAt(kPlaces)),
                         [](const testing::TestParamInfo<NameRow>& info) {
                             return std::string(info.param.name.name) + KindName(info.param.kind);
                         });

// ---- the start clears them ----

struct SweepRow {
    const char* ownName;
    bool settings; // swept by the settings' start, else by the profile folder's
};

constexpr SweepRow kSweeps[] = {
    {"Tess.pro.tmp", false},       {"Tess.pro.unsaved.tmp", false}, {"Tess.pro.unsaved2.tmp", false},
    {"Tess.pro.new", false},       {"Tess.pro.unsaved.new", false}, {"settings.ini.tmp", true},
    {"settings.ini.new", true},
};

using StartRow = WithKind<SweepRow>;

class OwnNameAtTheStart : public testing::TestWithParam<StartRow> {
protected:
    void SetUp() override { testsupport::ResetGameState(); }
    void TearDown() override { testsupport::ResetGameState(); }

    LogCapture m_log;
    TempDir m_dir;
};

TEST_P(OwnNameAtTheStart, IsClearedWhateverStandsThere)
{
    const StartRow row = GetParam();
    const std::wstring folder = plat::Utf8ToWide(m_dir.Path().string() + "/");
    m_dir.Write(kVictim, kVictimBytes);
    // The saves that landed: a stale or staged name beside them never replaces them.
    cPlayerProfile tess;
    tess.name = L"Tess";
    tess.hints = 3;
    ASSERT_TRUE(tess.Save(folder));
    ASSERT_TRUE(std::filesystem::copy_file(m_dir / "Tess.pro", m_dir / "Tess.pro.unsaved"));
    m_dir.Write("settings.ini", "the settings");
    const std::string profileBefore = TempDir::Read(m_dir / "Tess.pro");
    Put(m_dir, row.name.ownName, row.kind);

    const int code = InChild([&] {
        if (row.name.settings) {
            cAtomicIniWriter::RecoverStaged(folder + L"settings.ini");
        } else {
            cPlayerProfileDB::Instance().SetFolder(folder.c_str());
            cPlayerProfileDB::Instance().LoadAll();
        }
        return 0;
    });
    ASSERT_NE(code, -1) << "the start waited on what stands at " << row.name.ownName;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(m_dir / row.name.ownName)))
        << row.name.ownName << " left";
    EXPECT_EQ(TempDir::Read(m_dir / kVictim), kVictimBytes);
    EXPECT_EQ(TempDir::Read(m_dir / "Tess.pro"), profileBefore);
    EXPECT_EQ(TempDir::Read(m_dir / "Tess.pro.unsaved"), profileBefore);
    EXPECT_EQ(TempDir::Read(m_dir / "settings.ini"), "the settings");
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnNameAtTheStart, testing::ValuesIn(EveryKindAt(kSweeps)),
                         [](const testing::TestParamInfo<StartRow>& info) {
                             std::string name = info.param.name.ownName;
                             std::erase(name, '.');
                             return name + KindName(info.param.kind);
                         });

// ---- a crash at any step ----

enum class eWay { kNoReplaceRename, kLink, kPlaceholder, kOverTheFileRead };

struct CrashRow {
    const char* name;
    eWay way;
};

constexpr CrashRow kWays[] = {
    {"NoReplaceRename", eWay::kNoReplaceRename},
    {"Link", eWay::kLink},
    {"Placeholder", eWay::kPlaceholder},
    {"OverTheFileRead", eWay::kOverTheFileRead},
};

class SaveCutShort : public testing::TestWithParam<CrashRow> {
protected:
    void SetUp() override { testsupport::ResetGameState(); }
    void TearDown() override { testsupport::ResetGameState(); }

    LogCapture m_log;
};

// The child saves Tess with 7 hints and dies at its crashAt-th step; 0 when it finished first.
int SaveDyingAt(eWay way, const std::wstring& folder, bool hadSave, int crashAt)
{
    return InChild([&] {
        int steps = 0;
        cAtomicIniWriter::SetStepHook([&](eStep step) {
            if (++steps == crashAt)
                ::_exit(86);
            if (way == eWay::kLink || way == eWay::kPlaceholder)
                if (step == eStep::kRenameNoReplace)
                    return EINVAL;
            if (way == eWay::kPlaceholder && step == eStep::kLink)
                return EPERM;
            return 0;
        });
        cPlayerProfile tess;
        tess.name = L"Tess";
        if (hadSave && tess.LoadFile(folder + L"Tess.pro") != cPlayerProfile::eLoadResult::kLoaded)
            return 2;
        tess.hints = 7;
        return tess.Save(folder) ? 0 : 1;
    });
}

TEST_P(SaveCutShort, LeavesTheLastCompleteSaveForTheNextStart)
{
    const CrashRow row = GetParam();
    const bool hadSave = row.way == eWay::kOverTheFileRead;
    bool finished = false;
    for (int crashAt = 1; !finished && crashAt < 20; ++crashAt) {
        SCOPED_TRACE("crash at step " + std::to_string(crashAt));
        TempDir dir;
        const std::wstring folder = plat::Utf8ToWide(dir.Path().string() + "/");
        if (hadSave) {
            cPlayerProfile tess;
            tess.name = L"Tess";
            tess.hints = 3;
            ASSERT_TRUE(tess.Save(folder));
        }
        const int code = SaveDyingAt(row.way, folder, hadSave, crashAt);
        ASSERT_TRUE(code == 0 || code == 86) << "exit " << code;
        finished = code == 0;

        cPlayerProfileDB& db = cPlayerProfileDB::Instance();
        db.SetFolder(folder.c_str());
        db.LoadAll();
        const int hints = HintsIn(dir / "Tess.pro");
        if (finished)
            EXPECT_EQ(hints, 7);
        else if (hadSave)
            EXPECT_TRUE(hints == 3 || hints == 7) << "hints " << hints;
        else
            EXPECT_TRUE(hints == 7 || !std::filesystem::exists(std::filesystem::symlink_status(dir / "Tess.pro")))
                << "hints " << hints;
        for (const char* left : {"Tess.pro.tmp", "Tess.pro.new"})
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / left))) << left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
        testsupport::ResetGameState();
    }
    EXPECT_TRUE(finished) << "the save never got through its steps";
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveCutShort, testing::ValuesIn(kWays),
                         [](const testing::TestParamInfo<CrashRow>& info) { return std::string(info.param.name); });

} // namespace
