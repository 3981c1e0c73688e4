/*
 * Checks how the user's data and documents folders are found and made, and the file helpers that
 * work beside them. The fixture gives each of its tests a fresh home inside a temporary folder,
 * with the two XDG variables cleared, so the answers depend only on what the test sets or writes
 * there. The folder tests change a variable or a file and ask again in the same process. The
 * parser of the folder list is also tested alone, on plain text with a made-up home.
 */
#include "platform/os/FileOps.h"
#include "platform/os/KnownFolders.h"
#include "platform/os/TextConv.h"
#include "support/BytesRead.h"
#include "support/DataFileLines.h"
#include "support/ScopedEnv.h"
#include "support/SpecialFiles.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// HOME and the XDG variables pointed into a temporary folder, and put back afterwards.
class KnownFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = dir.Path().string() + "/home";
        fs::create_directories(home);
        m_home.Set(home.c_str());
    }
    // An unknown folder becomes a text no path equals, so a comparison fails with a readable
    // message instead of reading an empty optional.
    static std::string Narrow(const std::optional<std::wstring>& w) { return w ? plat::WideToUtf8(*w) : "<none>"; }

    // Declared first and so destroyed last: the variables below are put back while the folder they
    // point into is still there.
    TempDir dir;
    std::string home;
    ScopedEnv m_home{"HOME", nullptr};
    ScopedEnv m_data{"XDG_DATA_HOME", nullptr};
    ScopedEnv m_config{"XDG_CONFIG_HOME", nullptr};
};

TEST_F(KnownFoldersTest, AppDataFollowsXdgDataHomeElseHomeAndIsCreatedPrivate)
{
    EXPECT_EQ(Narrow(plat::GetKnownFolderPath(plat::KnownFolder::AppData)), home + "/.local/share");
    struct stat st{};
    ASSERT_EQ(::stat((home + "/.local/share").c_str(), &st), 0);
    // The mask drops the file type bits. The match is exact, so any right for group or others
    // fails it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The trailing slash is deliberate: the folder is expected back without it.
    std::string data = dir.Path().string() + "/data/";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(Narrow(plat::GetKnownFolderPath(plat::KnownFolder::AppData)), dir.Path().string() + "/data");
    EXPECT_TRUE(fs::is_directory(data));

    // Relative values are ignored, as the freedesktop rules say.
    ::setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_EQ(Narrow(plat::GetKnownFolderPath(plat::KnownFolder::AppData)), home + "/.local/share");

    // No home at all: the user's folder is unknown (the caller then asks for the common one).
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_FALSE(plat::GetKnownFolderPath(plat::KnownFolder::AppData));
}

TEST_F(KnownFoldersTest, DocumentsComeFromUserDirsWithHomeExpansion)
{
    EXPECT_EQ(Narrow(plat::GetKnownFolderPath(plat::KnownFolder::Documents)), home + "/Documents");
    EXPECT_TRUE(fs::is_directory(home + "/Documents"));

    dir.Write("home/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                             "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    // The same question gave home + "/Documents" a moment ago, so this also shows that the list is
    // read again and no earlier answer is kept.
    EXPECT_EQ(Narrow(plat::GetKnownFolderPath(plat::KnownFolder::Documents)), home + "/Docs");
    EXPECT_TRUE(fs::is_directory(home + "/Docs"));

    // XDG_CONFIG_HOME moves the file.
    std::string config = dir.Path().string() + "/cfg";
    // The list under home/.config still names Docs, so getting "elsewhere" proves that this file
    // is read in its place.
    dir.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + dir.Path().string() + "/elsewhere\"\n");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(Narrow(plat::GetKnownFolderPath(plat::KnownFolder::Documents)), dir.Path().string() + "/elsewhere");
}

// The folder list is read at every start, before the log opens: a FIFO, a folder or a file
// over every bound in its place is taken as no list, at once and without reading it.
TEST_F(KnownFoldersTest, AUserDirsFileThatIsNoSmallFileIsTakenAsNone)
{
    const std::string file = home + "/.config/user-dirs.dirs";
    DataFileLines lines;
    specialfiles::HangGuard guard;
    for (specialfiles::eKind kind : {specialfiles::eKind::kFifo, specialfiles::eKind::kFolder, specialfiles::eKind::kOverBound}) {
        SCOPED_TRACE(specialfiles::Name(kind));
        ASSERT_TRUE(specialfiles::Make(file, kind));
        guard.Begin(std::string("the documents folder with a ") + specialfiles::Name(kind), {file});
        // The count runs on through the process, so only the difference across the call matters;
        // it has to stay under 1 MiB (1 << 20).
        const long long before = BytesRead();
        EXPECT_EQ(Narrow(plat::GetKnownFolderPath(plat::KnownFolder::Documents)), home + "/Documents");
        EXPECT_LT(BytesRead() - before, 1 << 20);
        EXPECT_TRUE(guard.End()) << "the start waited on the FIFO or read the file";
        const std::vector<std::string> said = lines.Take();
        if (kind == specialfiles::eKind::kOverBound) {
            // A file over the bound is reported in one line with its path and size, while a FIFO
            // or a folder is passed over silently. The size is asserted first because said[0] is
            // read next.
            ASSERT_EQ(said.size(), 1u);
            EXPECT_NE(said[0].find(file + " holds " + specialfiles::kOverBoundSize), std::string::npos) << said[0];
        } else {
            EXPECT_EQ(said, std::vector<std::string>{});
        }
    }
}

TEST(KnownFolders, UserDirsLinesAreReadAsTheShellWouldReadThem)
{
    // The last valid line wins: First then Last gives "/h/Last", but a relative path after Good is
    // no valid line and leaves "/h/Good" standing. Quotes may be absent but not left open, a
    // backslash keeps the next quote or dollar sign literal, and $HOMEWORK is a different
    // variable, not $HOME followed by text.
    struct Case {
        const char* text;
        const char* expected; // nullptr: no valid line
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/h/Docs"},
        {"XDG_DOCUMENTS_DIR=\"${HOME}/Docs/\"\r\n", "/h/Docs"},
        {"XDG_DOCUMENTS_DIR=\"/srv/papers\"", "/srv/papers"},
        {"XDG_DOCUMENTS_DIR=$HOME/Bare\n", "/h/Bare"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Files\\\" \\$x\"\n", "/h/My \"Files\" $x"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/h"},
        {"  XDG_DOCUMENTS_DIR=\"$HOME/Indented\"\n", "/h/Indented"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Last\"\n", "/h/Last"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Good\"\nXDG_DOCUMENTS_DIR=\"relative/bad\"\n", "/h/Good"},
        {"#XDG_DOCUMENTS_DIR=\"$HOME/Comment\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", nullptr},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unterminated\n", nullptr},
        {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // The home is passed with a trailing slash, so "$HOME/Docs" must come out as "/h/Docs"
        // without a doubled one, and "$HOME" alone as "/h".
        auto got = plat::ParseDocumentsDir(c.text, "/h/");
        if (c.expected)
            EXPECT_EQ(got.value_or("<none>"), c.expected) << c.text;
        else
            EXPECT_FALSE(got) << c.text << " gave " << *got;
    }
}

TEST_F(KnownFoldersTest, FolderChainMakesBothLevelsAndNamesTheFailingOne)
{
    std::wstring base = plat::Utf8ToWide(home);
    plat::FolderChain chain = plat::CreateFolderChain(base, {L"Quillforge", L"Fenmarch CE"});
    EXPECT_TRUE(chain.Ok());
    EXPECT_EQ(plat::WideToUtf8(chain.path), home + "/Quillforge/Fenmarch CE/");
    EXPECT_TRUE(fs::is_directory(home + "/Quillforge/Fenmarch CE"));

    // Existing folders are fine; a trailing separator on the base is not doubled.
    chain = plat::CreateFolderChain(base + L"/", {L"Quillforge", L"Fenmarch CE"});
    EXPECT_TRUE(chain.Ok());
    EXPECT_EQ(plat::WideToUtf8(chain.path), home + "/Quillforge/Fenmarch CE/");

    // A file where the second level should be.
    dir.Write("home/Other/Fenmarch CE", "not a folder");
    chain = plat::CreateFolderChain(base, {L"Other", L"Fenmarch CE"});
    // Levels count from 0: "Other" exists and passes as level 0, then the plain file blocks level
    // 1.
    EXPECT_EQ(chain.failedLevel, 1);
    // The base has to exist already. Its missing parents are not made, so the first level fails.
    chain = plat::CreateFolderChain(base + L"/missing/parent", {L"Quillforge"});
    EXPECT_EQ(chain.failedLevel, 0);
    // Taken literally, this name would land beside home in the temporary folder, which is where
    // the check below looks.
    chain = plat::CreateFolderChain(base, {L"../escape"});
    EXPECT_EQ(chain.failedLevel, 0);
    EXPECT_FALSE(fs::exists(dir.Path() / "escape"));
}

TEST_F(KnownFoldersTest, RemoveAndCopyFiles)
{
    std::string log = dir.Write("home/FENMARCH-log.txt", "old run");
    EXPECT_TRUE(plat::RemoveFile(plat::Utf8ToWide(log)));
    EXPECT_FALSE(fs::exists(log));
    EXPECT_FALSE(plat::RemoveFile(plat::Utf8ToWide(log)));
    EXPECT_FALSE(plat::RemoveFile(plat::Utf8ToWide(home))); // never a folder
    EXPECT_TRUE(fs::is_directory(home));

    // The source is game data, spelt in another case and with '\'; an old copy is replaced.
    dir.Write("data/ce/extrasfull/track01.mp3", "new music");
    // The old copy is longer than "new music" on purpose: overwriting it without cutting it to
    // length would leave its tail behind.
    std::string dest = dir.Write("home/Docs/track01.mp3", "an older, longer copy");
    std::wstring source = plat::Utf8ToWide(dir.Path().string()) + L"\\data\\CE\\ExtrasFull\\track01.mp3";
    EXPECT_TRUE(plat::CopyFileOver(source, plat::Utf8ToWide(dest), plat::datakind::kSoundtrack));
    EXPECT_EQ(TempDir::Read(dest), "new music");
    EXPECT_TRUE(plat::CopyFileOver(source, plat::Utf8ToWide(dest), plat::datakind::kSoundtrack)); // twice: success both times

    EXPECT_FALSE(plat::CopyFileOver(source + L".missing", plat::Utf8ToWide(dest), plat::datakind::kSoundtrack));
    EXPECT_FALSE(plat::CopyFileOver(source, plat::Utf8ToWide(home + "/NoSuchFolder/track01.mp3"), plat::datakind::kSoundtrack));
    // Copying a file onto itself must not truncate it.
    EXPECT_FALSE(plat::CopyFileOver(plat::Utf8ToWide(dest), plat::Utf8ToWide(dest), plat::datakind::kSoundtrack));
    // This also covers the two failed copies above: a missing source must not have emptied the
    // existing target.
    EXPECT_EQ(TempDir::Read(dest), "new music");
}

} // namespace
