// Every place that saves a player's file, on every kind of file system the game meets (the
// same table runs again with tests/support/fsmodel preloaded: without a rename that refuses to
// replace, without hard links, without birth times, with inode numbers made up at every look):
// a save lands wherever nothing is or over the very file the game read, whatever was done to
// that file meanwhile short of putting another in its place; a file the game did not read stays
// byte for byte, the progress that could not land is kept aside, and the player is told once.
#include "Engine/dev/core/cStringTable.h"
#include "game/state/cAtomicIniWriter.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSaveNotices.h"
#include "platform/os/TextConv.h"
#include "support/GameStateReset.h"
#include "support/HeldFiles.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using heldfiles::eHeld;

namespace {

enum class ePlace { kProfile, kSettings, kNewPlayer };

enum class eMeanwhile {
    kNothingThere,      // no file yet
    kUntouched,         // the file read, as it was
    kChmod,             // another program changed its mode
    kTouch,             // ... its times
    kAttribute,         // ... gave it an extended attribute
    kHardLink,          // ... made a second name for it
    kReplaced,          // another file renamed into its place
    kReplacedSameSize,  // ... one of the same size, other bytes
    kRewrittenSameSize, // its bytes changed where they are, the size kept
    kRemade,            // it was removed and another written at its name
    kHeld,              // a file the game never read (held says what)
};

struct Row {
    const char* name;
    ePlace place;
    eMeanwhile meanwhile;
    eHeld held = eHeld::kFolder; // for kHeld
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

bool Lands(eMeanwhile meanwhile)
{
    return meanwhile != eMeanwhile::kReplaced && meanwhile != eMeanwhile::kReplacedSameSize &&
           meanwhile != eMeanwhile::kRewrittenSameSize && meanwhile != eMeanwhile::kRemade &&
           meanwhile != eMeanwhile::kHeld;
}

class SaveLands : public testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        testsupport::ResetGameState();
        m_folder = plat::Utf8ToWide(m_dir.Path().string() + "/");
    }
    void TearDown() override { testsupport::ResetGameState(); }

    std::string Path(const std::string& name) const { return m_dir / name; }

    // What another program does to the file at path after the game read it.
    void Meanwhile(const Row& row, const std::string& path)
    {
        switch (row.meanwhile) {
        case eMeanwhile::kNothingThere:
        case eMeanwhile::kUntouched:
            break;
        case eMeanwhile::kChmod:
            ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
            break;
        case eMeanwhile::kTouch: {
            const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
            break;
        }
        case eMeanwhile::kAttribute:
            if (::setxattr(path.c_str(), "user.backup", "1", 1, 0) != 0)
                GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
            break;
        case eMeanwhile::kHardLink:
            // Past the C library, which a preloaded file system model may answer for.
            ASSERT_EQ(::syscall(SYS_linkat, AT_FDCWD, path.c_str(), AT_FDCWD, (path + ".backup").c_str(), 0), 0);
            break;
        case eMeanwhile::kReplaced:
            m_dir.Write("theirs", "another program's file");
            std::filesystem::rename(m_dir / "theirs", path);
            break;
        case eMeanwhile::kReplacedSameSize: {
            // Its size and, where none is kept, no birth time tell it from the one read: only its
            // bytes do.
            m_dir.Write("theirs", OtherBytesOfTheSameSize(path));
            std::filesystem::rename(m_dir / "theirs", path);
            break;
        }
        case eMeanwhile::kRewrittenSameSize: {
            const std::string other = OtherBytesOfTheSameSize(path);
            const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
            ::close(fd);
            break;
        }
        case eMeanwhile::kRemade:
            std::filesystem::remove(path);
            m_dir.Write(std::filesystem::path(path).filename().string(), "another program's file");
            break;
        case eMeanwhile::kHeld:
            ASSERT_TRUE(heldfiles::Make(path, row.held, "theirs"));
            break;
        }
    }

    // The file's bytes with one unit of its last line changed.
    static std::string OtherBytesOfTheSameSize(const std::string& path)
    {
        std::string bytes = TempDir::Read(path);
        if (bytes.size() >= 4)
            bytes[bytes.size() - 4] ^= 1;
        return bytes;
    }

    LogCapture m_log;
    TempDir m_dir;
    std::wstring m_folder;
};

TEST_P(SaveLands, WhereNothingIsOrOverTheFileRead)
{
    const Row row = GetParam();
    const bool lands = Lands(row.meanwhile);
    cSaveNotices& notices = cSaveNotices::Instance();

    if (row.place == ePlace::kProfile) {
        const std::string path = Path("Tess.pro");
        cPlayerProfile tess;
        tess.name = L"Tess";
        if (row.meanwhile != eMeanwhile::kNothingThere && row.meanwhile != eMeanwhile::kHeld) {
            ASSERT_TRUE(tess.Save(m_folder));
            ASSERT_EQ(tess.LoadFile(plat::Utf8ToWide(path)), cPlayerProfile::eLoadResult::kLoaded);
        }
        Meanwhile(row, path);
        if (testing::Test::IsSkipped())
            return;
        const std::string before = heldfiles::Snapshot(path);
        tess.hints = 7;
        EXPECT_EQ(tess.Save(m_folder), lands);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        if (lands) {
            cPlayerProfile loaded;
            ASSERT_EQ(loaded.LoadFile(plat::Utf8ToWide(path)), cPlayerProfile::eLoadResult::kLoaded);
            EXPECT_EQ(loaded.hints, 7);
            // What it wrote is its own: the next save lands too.
            tess.hints = 8;
            EXPECT_TRUE(tess.Save(m_folder));
            ASSERT_EQ(loaded.LoadFile(plat::Utf8ToWide(path)), cPlayerProfile::eLoadResult::kLoaded);
            EXPECT_EQ(loaded.hints, 8);
            EXPECT_FALSE(notices.HasNew());
            EXPECT_FALSE(std::filesystem::exists(path + ".unsaved"));
            return;
        }
        EXPECT_EQ(heldfiles::Snapshot(path), before) << "the file the game did not read stays as it was";
        // The progress is kept beside it, and the player told once, however often it fails.
        cPlayerProfile kept;
        ASSERT_EQ(kept.LoadFile(plat::Utf8ToWide(path + ".unsaved")), cPlayerProfile::eLoadResult::kLoaded);
        EXPECT_EQ(kept.hints, 7);
        tess.hints = 9;
        EXPECT_FALSE(tess.Save(m_folder));
        ASSERT_EQ(kept.LoadFile(plat::Utf8ToWide(path + ".unsaved")), cPlayerProfile::eLoadResult::kLoaded);
        EXPECT_EQ(kept.hints, 9) << "a later save that fails updates what was kept";
        EXPECT_FALSE(std::filesystem::exists(path + ".unsaved2"));
        const std::vector<cSaveNotices::sNotice> told = notices.TakeNew();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].problem, eSaveProblem::kHeld);
        EXPECT_EQ(told[0].name, L"Tess");
        EXPECT_EQ(told[0].keptAt, plat::Utf8ToWide(path + ".unsaved"));
        EXPECT_EQ(heldfiles::Snapshot(path), before);
        return;
    }

    if (row.place == ePlace::kSettings) {
        const std::string path = Path("settings.ini");
        const std::wstring widePath = plat::Utf8ToWide(path);
        plat::FileStamp read;
        if (row.meanwhile != eMeanwhile::kNothingThere && row.meanwhile != eMeanwhile::kHeld) {
            cAtomicIniWriter first;
            ASSERT_TRUE(first.Open(widePath, plat::FileStamp()));
            first.Write(L"lastprofile", L"Anna");
            ASSERT_TRUE(first.Commit());
            cStringTable table;
            read = table.Load(widePath.c_str());
            ASSERT_FALSE(read.IsNone());
        }
        Meanwhile(row, path);
        if (testing::Test::IsSkipped())
            return;
        const std::string before = heldfiles::Snapshot(path);
        cAtomicIniWriter writer;
        ASSERT_TRUE(writer.Open(widePath, read));
        writer.Write(L"lastprofile", L"Tess");
        EXPECT_EQ(writer.Commit(), lands);
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
        if (lands) {
            cStringTable table;
            table.Load(widePath.c_str());
            ASSERT_NE(table.Get(L"lastprofile"), nullptr);
            EXPECT_STREQ(table.Get(L"lastprofile"), L"Tess");
            cAtomicIniWriter again;
            ASSERT_TRUE(again.Open(widePath, writer.Written()));
            again.Write(L"lastprofile", L"Anna");
            EXPECT_TRUE(again.Commit()) << "what it wrote is its own";
        } else {
            EXPECT_EQ(writer.Problem(), eSaveProblem::kHeld);
            EXPECT_EQ(heldfiles::Snapshot(path), before);
        }
        return;
    }

    // A new player: made where nothing is, refused with why where something the game did not
    // read holds the name, and nothing kept aside or told then (there is no progress yet).
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    db.SetFolder(m_folder.c_str());
    db.LoadAll();
    const std::string path = Path("Tess.pro");
    Meanwhile(row, path);
    const std::string before = heldfiles::Snapshot(path);
    EXPECT_EQ(db.CreateProfile(L"Tess"), lands);
    if (lands) {
        cPlayerProfile loaded;
        EXPECT_EQ(loaded.LoadFile(plat::Utf8ToWide(path)), cPlayerProfile::eLoadResult::kLoaded);
        EXPECT_EQ(db.WhyNameRefused(L"Tess").reason, cPlayerProfileDB::eNameRefusal::kPlayerExists);
    } else {
        EXPECT_EQ(heldfiles::Snapshot(path), before);
        EXPECT_NE(db.WhyNameRefused(L"Tess").reason, cPlayerProfileDB::eNameRefusal::kNone);
        EXPECT_FALSE(std::filesystem::exists(path + ".unsaved"));
    }
    EXPECT_FALSE(notices.HasNew());
}

constexpr Row kRows[] = {
    {"ProfileNothingThere", ePlace::kProfile, eMeanwhile::kNothingThere},
    {"ProfileUntouched", ePlace::kProfile, eMeanwhile::kUntouched},
    {"ProfileChmod", ePlace::kProfile, eMeanwhile::kChmod},
    {"ProfileTouch", ePlace::kProfile, eMeanwhile::kTouch},
    {"ProfileAttribute", ePlace::kProfile, eMeanwhile::kAttribute},
    {"ProfileHardLink", ePlace::kProfile, eMeanwhile::kHardLink},
    {"ProfileReplaced", ePlace::kProfile, eMeanwhile::kReplaced},
    {"ProfileReplacedSameSize", ePlace::kProfile, eMeanwhile::kReplacedSameSize},
    {"ProfileRewrittenSameSize", ePlace::kProfile, eMeanwhile::kRewrittenSameSize},
    {"ProfileRemade", ePlace::kProfile, eMeanwhile::kRemade},
    {"ProfileOverAFolder", ePlace::kProfile, eMeanwhile::kHeld, eHeld::kFolder},
    {"ProfileOverAFifo", ePlace::kProfile, eMeanwhile::kHeld, eHeld::kFifo},
    {"ProfileOverADanglingLink", ePlace::kProfile, eMeanwhile::kHeld, eHeld::kDanglingLink},
    {"ProfileOverAFileOverTheBound", ePlace::kProfile, eMeanwhile::kHeld, eHeld::kJustOverBound},
    {"SettingsNothingThere", ePlace::kSettings, eMeanwhile::kNothingThere},
    {"SettingsUntouched", ePlace::kSettings, eMeanwhile::kUntouched},
    {"SettingsChmod", ePlace::kSettings, eMeanwhile::kChmod},
    {"SettingsTouch", ePlace::kSettings, eMeanwhile::kTouch},
    {"SettingsAttribute", ePlace::kSettings, eMeanwhile::kAttribute},
    {"SettingsHardLink", ePlace::kSettings, eMeanwhile::kHardLink},
    {"SettingsReplaced", ePlace::kSettings, eMeanwhile::kReplaced},
    {"SettingsReplacedSameSize", ePlace::kSettings, eMeanwhile::kReplacedSameSize},
    {"SettingsRewrittenSameSize", ePlace::kSettings, eMeanwhile::kRewrittenSameSize},
    {"SettingsRemade", ePlace::kSettings, eMeanwhile::kRemade},
    {"SettingsOverAFolder", ePlace::kSettings, eMeanwhile::kHeld, eHeld::kFolder},
    {"SettingsOverADanglingLink", ePlace::kSettings, eMeanwhile::kHeld, eHeld::kDanglingLink},
    {"NewPlayerNothingThere", ePlace::kNewPlayer, eMeanwhile::kNothingThere},
    {"NewPlayerOverAFolder", ePlace::kNewPlayer, eMeanwhile::kHeld, eHeld::kFolder},
    {"NewPlayerOverAFifo", ePlace::kNewPlayer, eMeanwhile::kHeld, eHeld::kFifo},
    {"NewPlayerOverADanglingLink", ePlace::kNewPlayer, eMeanwhile::kHeld, eHeld::kDanglingLink},
};

INSTANTIATE_TEST_SUITE_P(Rows, SaveLands, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A save whose bytes are those its file holds already is no failed save, whatever kept it from
// writing: it answers as landed, nothing is kept aside, nobody is told, the file stays as it
// is and is the one the next save may replace, and no error is logged. A save of other bytes
// that meets the same failure fails, is kept, told and logged as an error.
enum class eWriteFails {
    kReadOnlyFolder, // the file in the making cannot be made
    kDiskFull,       // its lines cannot be written
    kRenameRefused,  // it cannot take the file's place (the file system went read-only)
    kSameBytesThere, // another file holding the very bytes stands in the place of the one read
};

struct SameBytesRow {
    const char* name;
    ePlace place;
    eWriteFails fails;
};

void PrintTo(const SameBytesRow& row, std::ostream* out)
{
    *out << row.name;
}

class SaveOfTheSameBytes : public testing::TestWithParam<SameBytesRow> {
protected:
    void SetUp() override
    {
        testsupport::ResetGameState();
        m_folder = plat::Utf8ToWide(m_dir.Path().string() + "/");
    }
    void TearDown() override
    {
        cAtomicIniWriter::SetStepHook(nullptr);
        cAtomicIniWriter::SetLineFault(nullptr);
        testsupport::ResetGameState();
    }

    // Makes every later save meet the row's failure.
    void Fail(eWriteFails fails, const std::string& path)
    {
        switch (fails) {
        case eWriteFails::kReadOnlyFolder:
            cAtomicIniWriter::SetStepHook([](cAtomicIniWriter::eStep step) {
                return step == cAtomicIniWriter::eStep::kMakeTemp ? EACCES : 0;
            });
            break;
        case eWriteFails::kDiskFull:
            cAtomicIniWriter::SetLineFault([](int) { return true; });
            break;
        case eWriteFails::kRenameRefused:
            cAtomicIniWriter::SetStepHook([](cAtomicIniWriter::eStep step) {
                return step == cAtomicIniWriter::eStep::kRename ? EROFS : 0;
            });
            break;
        case eWriteFails::kSameBytesThere:
            std::filesystem::copy_file(path, path + ".theirs");
            std::filesystem::rename(path + ".theirs", path);
            break;
        }
    }

    // An error line in the log from the mark on (the log's size when it was taken).
    size_t Mark() const { return m_log.Text().size(); }
    bool ErrorLineSince(size_t mark) const { return m_log.Text().find("--->Error in file: ", mark) != std::string::npos; }

    LogCapture m_log;
    TempDir m_dir;
    std::wstring m_folder;
};

TEST_P(SaveOfTheSameBytes, IsNoFailedSave)
{
    const SameBytesRow row = GetParam();
    cSaveNotices& notices = cSaveNotices::Instance();
    if (row.place == ePlace::kProfile) {
        const std::string path = m_dir / "Tess.pro";
        cPlayerProfile tess;
        tess.name = L"Tess";
        tess.hints = 3;
        ASSERT_TRUE(tess.Save(m_folder));
        Fail(row.fails, path);
        const std::string before = heldfiles::Snapshot(path);
        size_t mark = Mark();
        EXPECT_TRUE(tess.Save(m_folder)) << "nothing of the player's is lost";
        EXPECT_FALSE(ErrorLineSince(mark)) << m_log.Text();
        EXPECT_EQ(heldfiles::Snapshot(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + ".unsaved"));
        EXPECT_FALSE(notices.HasNew());
        // Progress that is not there yet is told (and kept wherever the failure allows).
        tess.hints = 7;
        if (row.fails == eWriteFails::kSameBytesThere) {
            // The file found is the one the next save replaces.
            EXPECT_TRUE(tess.Save(m_folder));
            cPlayerProfile loaded;
            ASSERT_EQ(loaded.LoadFile(plat::Utf8ToWide(path)), cPlayerProfile::eLoadResult::kLoaded);
            EXPECT_EQ(loaded.hints, 7);
            return;
        }
        mark = Mark();
        EXPECT_FALSE(tess.Save(m_folder));
        EXPECT_TRUE(ErrorLineSince(mark)) << m_log.Text();
        EXPECT_EQ(heldfiles::Snapshot(path), before);
        EXPECT_EQ(notices.TakeNew().size(), 1u);
        return;
    }
    const std::string path = m_dir / "settings.ini";
    const std::wstring widePath = plat::Utf8ToWide(path);
    const auto save = [&](const wchar_t* last, const plat::FileStamp& replaces, plat::FileStamp* written) {
        cAtomicIniWriter writer;
        writer.Open(widePath, replaces);
        writer.Write(L"lastprofile", last);
        const bool landed = writer.Commit();
        EXPECT_EQ(landed, writer.Problem() == eSaveProblem::kNone);
        if (written)
            *written = writer.Written();
        return landed;
    };
    plat::FileStamp read;
    ASSERT_TRUE(save(L"Tess", plat::FileStamp(), &read));
    Fail(row.fails, path);
    const std::string before = heldfiles::Snapshot(path);
    plat::FileStamp written;
    size_t mark = Mark();
    EXPECT_TRUE(save(L"Tess", read, &written));
    EXPECT_FALSE(ErrorLineSince(mark)) << m_log.Text();
    EXPECT_EQ(heldfiles::Snapshot(path), before);
    if (row.fails == eWriteFails::kSameBytesThere) {
        EXPECT_TRUE(save(L"Anna", written, nullptr)) << "the file found is the one the next save replaces";
        return;
    }
    mark = Mark();
    EXPECT_FALSE(save(L"Anna", written, nullptr));
    EXPECT_TRUE(ErrorLineSince(mark)) << m_log.Text();
    EXPECT_EQ(heldfiles::Snapshot(path), before);
}

constexpr SameBytesRow kSameBytesRows[] = {
    {"ProfileReadOnlyFolder", ePlace::kProfile, eWriteFails::kReadOnlyFolder},
    {"ProfileDiskFull", ePlace::kProfile, eWriteFails::kDiskFull},
    {"ProfileRenameRefused", ePlace::kProfile, eWriteFails::kRenameRefused},
    {"ProfileSameBytesThere", ePlace::kProfile, eWriteFails::kSameBytesThere},
    {"SettingsReadOnlyFolder", ePlace::kSettings, eWriteFails::kReadOnlyFolder},
    {"SettingsDiskFull", ePlace::kSettings, eWriteFails::kDiskFull},
    {"SettingsRenameRefused", ePlace::kSettings, eWriteFails::kRenameRefused},
    {"SettingsSameBytesThere", ePlace::kSettings, eWriteFails::kSameBytesThere},
};

INSTANTIATE_TEST_SUITE_P(Rows, SaveOfTheSameBytes, testing::ValuesIn(kSameBytesRows),
                         [](const testing::TestParamInfo<SameBytesRow>& info) { return std::string(info.param.name); });

// In a folder the player may not write to, as the player: only a save that failed logs an error
// line. One whose bytes the file holds already logs none, though nothing could be written.
TEST(SaveInAReadOnlyFolder, LogsAnErrorLineOnlyForASaveThatFailed)
{
    testsupport::ResetGameState();
    TempDir dir;
    heldfiles::OpenToThePlayer(dir.Path());
    if (const std::string why = heldfiles::WhyThePlayerCannotRun(dir.Path()); !why.empty())
        GTEST_SKIP() << why;
    const std::string answer = heldfiles::RunAsPlayer([&] {
        std::string failed;
        const std::filesystem::path folder = dir.Path() / "profiles";
        std::filesystem::create_directory(folder);
        const std::wstring wideFolder = plat::Utf8ToWide(folder.string() + "/");
        const std::wstring settings = wideFolder + L"settings.ini";
        const auto saveSettings = [&](const wchar_t* last) {
            cAtomicIniWriter writer;
            writer.Open(settings, plat::FileStamp::Of(settings));
            writer.Write(L"lastprofile", last);
            return writer.Commit();
        };
        cPlayerProfile tess;
        tess.name = L"Tess";
        if (!saveSettings(L"Tess") || !tess.Save(wideFolder) || ::chmod(folder.c_str(), 0555) != 0)
            return std::string("the files could not be made");
        const std::string errorLine = "--->Error in file: ";
        struct Save {
            const char* what;
            std::function<bool()> save;
            bool lands;
            std::string logged = ""; // a line the log holds besides
        };
        const Save saves[] = {
            {"settings of the same bytes", [&] { return saveSettings(L"Tess"); }, true},
            {"settings of other bytes", [&] { return saveSettings(L"Anna"); }, false},
            {"progress of the same bytes", [&] { return tess.Save(wideFolder); }, true},
            {"progress of other bytes",
             [&] {
                 tess.hints = 7;
                 return tess.Save(wideFolder);
             },
             false,
             // The copy it would be kept in could not be made either: said, with why.
             "Not saved=" + (folder / "Tess.pro.unsaved").string() + " (Permission denied)"},
        };
        for (const Save& save : saves) {
            const LogCapture log;
            if (save.save() != save.lands)
                failed += std::string(save.what) + ": " + (save.lands ? "did not land; " : "landed; ");
            const std::string text = log.Text();
            if ((text.find(errorLine) != std::string::npos) != !save.lands)
                failed += std::string(save.what) + (save.lands ? ": an error line beside a save that landed: "
                                                               : ": no error line for a save that failed: ") +
                          text + "; ";
            if (text.find(save.logged) == std::string::npos)
                failed += std::string(save.what) + ": the log lacks " + save.logged + ": " + text + "; ";
        }
        ::chmod(folder.c_str(), 0755);
        return failed;
    });
    EXPECT_EQ(answer, "");
    testsupport::ResetGameState();
}

// The file system model a run of this table was given is the one its calls meet: a table that
// ran on the machine's own calls would prove nothing of the others.
TEST(SaveLandsFileSystemModel, IsTheOneTheCallsMeet)
{
    const char* model = std::getenv("FENMARCH_FS_MODEL");
    const std::string wanted = model ? model : "";
    TempDir dir;
    const std::string a = dir.Write("a", "a");
    const std::string b = dir / "b";
    const bool noLink = ::link(a.c_str(), b.c_str()) != 0;
    EXPECT_EQ(noLink, wanted.find("no-link") != std::string::npos) << std::strerror(errno);
    const bool noNoReplace = ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, (dir / "c").c_str(), RENAME_NOREPLACE) != 0;
    EXPECT_EQ(noNoReplace, wanted.find("no-noreplace") != std::string::npos);
    struct statx stx {};
    ASSERT_EQ(::statx(AT_FDCWD, dir.Path().c_str(), 0, STATX_BTIME, &stx), 0);
    if (wanted.find("no-birth") != std::string::npos) {
        EXPECT_EQ(stx.stx_mask & STATX_BTIME, 0u);
    }
    struct statx again {};
    ASSERT_EQ(::statx(AT_FDCWD, dir.Path().c_str(), 0, STATX_INO, &again), 0);
    EXPECT_EQ(again.stx_ino != stx.stx_ino, wanted.find("renumber") != std::string::npos);
}

// Which file the game read is taken from the descriptor it read, not from the path afterwards:
// another file put at the path between the read and the stamp is not taken for it, and stays.
// The file system model puts it there as the reader stamps, in a child run of this test.
TEST(SaveLandsStamp, IsOfTheFileReadNotOfThePathAfterwards)
{
    if (!std::getenv("FENMARCH_FS_MEANWHILE")) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("LD_PRELOAD", VORTA_FSMODEL_LIB, 1);
            ::setenv("FENMARCH_FS_MEANWHILE", "replace:Tess.pro", 1);
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            ::execl(self.c_str(), self.c_str(), "--gtest_filter=SaveLandsStamp.IsOfTheFileReadNotOfThePathAfterwards",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run with the model failed";
        return;
    }
    testsupport::ResetGameState();
    LogCapture log;
    TempDir dir;
    const std::wstring folder = plat::Utf8ToWide(dir.Path().string() + "/");
    cPlayerProfile tess;
    tess.name = L"Tess";
    tess.hints = 3;
    ASSERT_TRUE(tess.Save(folder));
    dir.Write("Tess.pro.theirs", "another program's file");
    ASSERT_EQ(tess.LoadFile(folder + L"Tess.pro"), cPlayerProfile::eLoadResult::kLoaded);
    ASSERT_FALSE(std::filesystem::exists(dir / "Tess.pro.theirs")) << "the model put nothing in its place";
    tess.hints = 7;
    EXPECT_FALSE(tess.Save(folder));
    EXPECT_EQ(TempDir::Read(dir / "Tess.pro"), "another program's file");
    cPlayerProfile kept;
    ASSERT_EQ(kept.LoadFile(folder + L"Tess.pro.unsaved"), cPlayerProfile::eLoadResult::kLoaded);
    EXPECT_EQ(kept.hints, 7);
    testsupport::ResetGameState();
}

// Progress kept aside in an earlier run is never written over: a later run keeps its own beside.
TEST(SaveLandsAside, NeverOverAnEarlierRunsKeptFile)
{
    testsupport::ResetGameState();
    LogCapture log;
    TempDir dir;
    const std::wstring folder = plat::Utf8ToWide(dir.Path().string() + "/");
    dir.Write("Tess.pro", "a file the game never read");
    dir.Write("Tess.pro.unsaved", "an earlier run's progress");
    const std::string earlier = heldfiles::Snapshot(dir / "Tess.pro.unsaved");
    cPlayerProfile tess;
    tess.name = L"Tess";
    for (const int hints : {7, 8}) {
        tess.hints = hints;
        EXPECT_FALSE(tess.Save(folder));
        cPlayerProfile kept;
        ASSERT_EQ(kept.LoadFile(folder + L"Tess.pro.unsaved2"), cPlayerProfile::eLoadResult::kLoaded);
        EXPECT_EQ(kept.hints, hints);
        EXPECT_EQ(heldfiles::Snapshot(dir / "Tess.pro.unsaved"), earlier);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "Tess.pro.unsaved3"));
    testsupport::ResetGameState();
}

} // namespace

namespace {

// Once per cause and per place the progress was kept: the same failure again is not news, one
// whose progress now went elsewhere, or nowhere, is.
struct NoticeKeyRow {
    const char* name;
    std::vector<const wchar_t*> keptAt; // one failed save each; empty: kept nowhere
    std::vector<bool> told;
};

void PrintTo(const NoticeKeyRow& row, std::ostream* out)
{
    *out << row.name;
}

class SaveNoticeKey : public testing::TestWithParam<NoticeKeyRow> {
protected:
    void SetUp() override { testsupport::ResetGameState(); }
    void TearDown() override { testsupport::ResetGameState(); }
    LogCapture m_log;
};

TEST_P(SaveNoticeKey, ToldOncePerCauseAndPlace)
{
    const NoticeKeyRow& row = GetParam();
    cSaveNotices& notices = cSaveNotices::Instance();
    for (size_t i = 0; i < row.keptAt.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notices.Report({cSaveNotices::eWhat::kProgress, L"Tess", L"/home/p/profiles/Tess.pro",
                                  eSaveProblem::kNoPermission, EACCES, row.keptAt[i]}),
                  row.told[i]);
    }
    EXPECT_EQ(notices.TakeNew().size(), static_cast<size_t>(std::count(row.told.begin(), row.told.end(), true)));
}

const NoticeKeyRow kNoticeKeyRows[] = {
    {"KeptThenNowhere", {L"/home/p/profiles/Tess.pro.unsaved", L""}, {true, true}},
    {"NowhereThenKept", {L"", L"/home/p/Documents/Fenmarch CE/Tess.pro.unsaved"}, {true, true}},
    {"NowhereAgain", {L"", L"", L""}, {true, false, false}},
    {"KeptAgainInTheSameFolder", {L"/home/p/profiles/Tess.pro.unsaved", L"/home/p/profiles/Tess.pro.unsaved2"}, {true, false}},
    {"KeptThenKeptElsewhere",
     {L"/home/p/profiles/Tess.pro.unsaved", L"/home/p/Documents/Fenmarch CE/Tess.pro.unsaved"},
     {true, true}},
    {"KeptThenNowhereThenNowhere", {L"/home/p/profiles/Tess.pro.unsaved", L"", L""}, {true, true, false}},
};

INSTANTIATE_TEST_SUITE_P(Rows, SaveNoticeKey, testing::ValuesIn(kNoticeKeyRows),
                         [](const testing::TestParamInfo<NoticeKeyRow>& info) { return std::string(info.param.name); });

// Progress earlier runs kept aside, found where the profiles load: every regular
// "<name>.pro.unsaved[N]" beside the profiles and in the folders it is kept in, told once, the
// newest first, each in the log with when it was kept; nothing else that looks like one, and
// none that holds its profile's very bytes (that one goes).
void KeptAt(const std::filesystem::path& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(KeptProgressAtTheStart, IsFoundToldOnceNewestFirstAndLogged)
{
    testsupport::ResetGameState();
    // Declared first, so it runs once TZ is put back: later tests read the machine's zone.
    struct ZoneAgain {
        ~ZoneAgain() { ::tzset(); }
    } zoneAgain;
    ScopedEnv utc("TZ", "UTC");
    ::tzset();
    LogCapture log;
    TempDir profiles;
    TempDir documents;
    const std::string folder = profiles.Path().string() + "/";
    const std::string aside = documents.Path().string() + "/";
    profiles.Write("Tess.pro", "x");
    profiles.Write("Tess.pro.unsaved", "scene 1");
    profiles.Write("Tess.pro.unsaved2", "x");
    profiles.Write("Tess.pro.unsaved3", "scene 17");
    profiles.Write("Tess.pro.unsaved.tmp", "x");
    profiles.Write("Tess.pro.unsaved3.tmp", "x");
    profiles.Write("Tess.pro.unsavedx", "x");
    profiles.Write("Tess.unsaved", "x");
    profiles.Write("Tess.pro.corrupt", "x");
    std::filesystem::create_directory(profiles / "Bob.pro.unsaved");
    std::filesystem::create_symlink(profiles / "Tess.pro.unsaved", profiles / "Link.pro.unsaved");
    documents.Write("Anna.pro.unsaved", "x");
    // Kept in this order, whatever their names say.
    KeptAt(profiles / "Tess.pro.unsaved3", 1000000000);
    KeptAt(documents / "Anna.pro.unsaved", 1000000060);
    KeptAt(profiles / "Tess.pro.unsaved2", 1000000090);
    KeptAt(profiles / "Tess.pro.unsaved", 1000000120);

    cSaveNotices& notices = cSaveNotices::Instance();
    notices.SetAsideFolders({plat::Utf8ToWide(aside)});
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    db.SetFolder(plat::Utf8ToWide(folder).c_str());
    EXPECT_TRUE(db.ReportKeptProgress());
    const std::vector<cSaveNotices::sNotice> told = notices.TakeNew();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].what, cSaveNotices::eWhat::kKeptEarlier);
    EXPECT_EQ(told[0].keptAt, plat::Utf8ToWide(folder + "Tess.pro.unsaved")) << "the newest";
    EXPECT_EQ(told[0].file, plat::Utf8ToWide(folder + "Tess.pro")) << "where it is taken up";
    EXPECT_EQ(told[0].moreKept, 2);
    std::vector<std::wstring> order;
    for (const cSaveNotices::sKeptCopy& copy : told[0].earlier)
        order.push_back(copy.path);
    EXPECT_EQ(order, (std::vector<std::wstring>{plat::Utf8ToWide(folder + "Tess.pro.unsaved"),
                                                 plat::Utf8ToWide(aside + "Anna.pro.unsaved"),
                                                 plat::Utf8ToWide(folder + "Tess.pro.unsaved3")}));
    for (const auto& [path, when] : {std::pair{folder + "Tess.pro.unsaved", "2001-09-09 01:48"},
                                     std::pair{aside + "Anna.pro.unsaved", "2001-09-09 01:47"},
                                     std::pair{folder + "Tess.pro.unsaved3", "2001-09-09 01:46"}})
        EXPECT_NE(log.Text().find("Progress kept aside by an earlier run=" + path + " (kept " + when + ")"),
                  std::string::npos)
            << log.Text();
    EXPECT_LT(log.Text().find(folder + "Tess.pro.unsaved "), log.Text().find(folder + "Tess.pro.unsaved3 "));
    for (const char* not_kept : {".tmp", "unsavedx", "Bob.pro", "Link.pro", "Tess.unsaved", "corrupt"})
        EXPECT_EQ(log.Text().find(not_kept), std::string::npos) << not_kept;
    EXPECT_FALSE(std::filesystem::exists(profiles / "Tess.pro.unsaved2")) << "the profile's own bytes: nothing new";
    EXPECT_TRUE(std::filesystem::exists(documents / "Anna.pro.unsaved")) << "no profile of that name holds it";

    EXPECT_FALSE(db.ReportKeptProgress()) << "once a run";
    EXPECT_FALSE(notices.HasNew());
    testsupport::ResetGameState();
}

// A kept file taken up (renamed or copied to the profile's name) is not told again: not at the
// start after, nor once the profile has been played on.
TEST(KeptProgressAtTheStart, TakenUpIsNotToldAgain)
{
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "copied" : "renamed");
        testsupport::ResetGameState();
        LogCapture log;
        TempDir profiles;
        const std::wstring folder = plat::Utf8ToWide(profiles.Path().string() + "/");
        // Kept at scene 1 while the profile stayed at scene 40.
        cPlayerProfile kept;
        kept.name = L"Tess";
        kept.lastScene = 1;
        ASSERT_TRUE(kept.Save(folder));
        std::filesystem::rename(profiles / "Tess.pro", profiles / "Tess.pro.unsaved");
        cPlayerProfile old;
        old.name = L"Tess";
        old.lastScene = 40;
        ASSERT_TRUE(old.Save(folder));
        // The player takes it up.
        if (copied)
            std::filesystem::copy_file(profiles / "Tess.pro.unsaved", profiles / "Tess.pro",
                                       std::filesystem::copy_options::overwrite_existing);
        else
            std::filesystem::rename(profiles / "Tess.pro.unsaved", profiles / "Tess.pro");
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            testsupport::ResetGameState();
            cPlayerProfileDB& db = cPlayerProfileDB::Instance();
            db.SetFolder(folder.c_str());
            db.Reload();
            EXPECT_FALSE(db.ReportKeptProgress());
            EXPECT_FALSE(cSaveNotices::Instance().HasNew());
            ASSERT_NE(db.GetCurrentProfile(), nullptr);
            EXPECT_EQ(db.GetCurrentProfile()->lastScene, start == 0 ? 1 : 2);
            // Played on: the profile no longer holds the bytes it was taken up from.
            db.GetCurrentProfile()->lastScene = 2 + start;
            EXPECT_TRUE(db.SaveCurrent());
        }
        EXPECT_FALSE(std::filesystem::exists(profiles / "Tess.pro.unsaved"));
    }
    testsupport::ResetGameState();
}

// A profile that is a link to its own kept copy reads the copy's very bytes, yet the copy is the
// only one: it stays, at every start, and the profile still loads from it.
TEST(KeptProgressAtTheStart, AProfileThatIsALinkToItsKeptCopyKeepsIt)
{
    for (const bool inTheDocuments : {false, true}) {
        SCOPED_TRACE(inTheDocuments ? "kept in the documents" : "kept beside the profile");
        testsupport::ResetGameState();
        LogCapture log;
        TempDir profiles;
        TempDir documents;
        const std::wstring folder = plat::Utf8ToWide(profiles.Path().string() + "/");
        cPlayerProfile anna;
        anna.name = L"Anna";
        anna.lastScene = 17;
        ASSERT_TRUE(anna.Save(folder));
        const std::filesystem::path kept = (inTheDocuments ? documents : profiles).Path() / "Anna.pro.unsaved";
        std::filesystem::rename(profiles / "Anna.pro", kept);
        std::filesystem::create_symlink(kept, profiles / "Anna.pro");
        const std::string bytes = TempDir::Read(kept);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            testsupport::ResetGameState();
            cSaveNotices::Instance().SetAsideFolders({plat::Utf8ToWide(documents.Path().string() + "/")});
            cPlayerProfileDB& db = cPlayerProfileDB::Instance();
            db.SetFolder(folder.c_str());
            db.Reload();
            EXPECT_FALSE(db.ReportKeptProgress()) << "the profile holds it: nothing to take up";
            EXPECT_FALSE(cSaveNotices::Instance().HasNew());
            ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kept)))
                << "the only copy of the profile";
            EXPECT_EQ(TempDir::Read(kept), bytes);
            ASSERT_NE(db.GetCurrentProfile(), nullptr);
            EXPECT_EQ(db.GetCurrentProfile()->lastScene, 17);
        }
    }
    testsupport::ResetGameState();
}

TEST(KeptProgressAtTheStart, NothingKeptTellsNothing)
{
    testsupport::ResetGameState();
    TempDir profiles;
    profiles.Write("Tess.pro", "x");
    profiles.Write("Tess.pro.tmp", "x");
    cPlayerProfileDB& db = cPlayerProfileDB::Instance();
    db.SetFolder(plat::Utf8ToWide(profiles.Path().string() + "/").c_str());
    EXPECT_FALSE(db.ReportKeptProgress());
    EXPECT_FALSE(cSaveNotices::Instance().HasNew());
    testsupport::ResetGameState();
}

} // namespace
