/*
 * Checks how the game finds its data, on real folder trees built in temporary directories. One
 * test asks what is wrong with a single folder, one runs the whole search and reads its folder and
 * message, and one looks only at the list of candidate folders before any data is sought. The
 * first two share the data path cache, so they clear it after building each tree and before
 * querying, and once more at the end.
 */
#include "game/app/gameDataCheck.h"

#include "platform/os/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

TEST(GameDataCheck, SaysWhatIsWrongWithTheDataFolder)
{
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> make;
        const char* says; // "": the data are there
    };
    // The last case writes "DATA" and still expects no problem, so on a file system that tells
    // case apart the lookup itself has to ignore it.
    const Case cases[] = {
        {"nothing", [](const TempDir&) {}, "no \"data\" folder"},
        {"a file", [](const TempDir& d) { d.Write("data", "x"); }, "\"data\" is not a folder"},
        {"an empty folder", [](const TempDir& d) { std::filesystem::create_directory(d / "data"); },
         "the \"data\" folder is empty"},
        {"a folder with a file", [](const TempDir& d) { d.Write("data/core/a.xml", "<a/>"); }, ""},
        {"a folder spelt in capitals", [](const TempDir& d) { d.Write("DATA/a.xml", "<a/>"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        plat::ClearDataPathCache();
        EXPECT_EQ(FindGameDataProblem(dir.Path().string()), c.says);
    }
    plat::ClearDataPathCache();
}

// A new user starts the game from the build folder, or from anywhere by its path; the run
// command keeps the placeholder data in "greybox" beside the game.
TEST(GameDataCheck, LooksInTheWorkingFolderThenBesideTheGameThenInThePlaceholderData)
{
    struct Case {
        const char* name;
        std::vector<const char*> dataIn; // of "work", "bin", "bin/greybox"
        const char* found;               // "" for none
    };
    const Case cases[] = {
        {"everywhere: the working folder first", {"work", "bin", "bin/greybox"}, "work"},
        {"beside the game before the placeholder data", {"bin", "bin/greybox"}, "bin"},
        {"only the placeholder data", {"bin/greybox"}, "bin/greybox"},
        {"nowhere", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::filesystem::create_directories(dir / "work");
        std::filesystem::create_directories(dir / "bin");
        // With an empty list this writes nothing, so "work" and "bin" exist without data and
        // "bin/greybox" does not exist at all.
        for (const char* folder : c.dataIn)
            dir.Write(std::string(folder) + "/data/a.txt", "x");
        plat::ClearDataPathCache();
        const sGameFolderSearch search = FindGameFolder(dir / "work", dir / "bin");
        // An empty expected name means the search must fail; a success must leave the message
        // empty and skips the checks of the failure text.
        if (*c.found) {
            EXPECT_EQ(search.folder, dir / c.found);
            EXPECT_EQ(search.message, "");
            continue;
        }
        EXPECT_EQ(search.folder, "");
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with this sentence.
        EXPECT_EQ(search.message.rfind("Game data not found.", 0), 0u) << search.message;
        // Every folder it looked in, in order, with what was wrong there.
        const std::string listed = "\n- " + (dir / "work") + ": no \"data\" folder\n- " + (dir / "bin") +
                                   ": no \"data\" folder\n- " + (dir / "bin/greybox") + ": no \"data\" folder\n";
        EXPECT_NE(search.message.find(listed), std::string::npos) << search.message;
        EXPECT_NE(search.message.find("tools/run.sh"), std::string::npos) << search.message;
    }
    plat::ClearDataPathCache();
}

TEST(GameDataCheck, EachFolderIsTriedOnce)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "bin/greybox");
    // The link gives one folder two spellings, so comparing the path strings alone would list it
    // twice.
    std::filesystem::create_directory_symlink(dir / "bin", dir / "link");
    struct Case {
        const char* name;
        std::string working;
        std::optional<std::string> executable;
        std::vector<std::string> expected;
    };
    // The working folder comes first and keeps its own spelling: from "link", the executable's
    // "bin" is dropped as the same folder and "bin/greybox" follows. Without an executable path,
    // "bin/greybox" is not tried although it exists, since it is derived from that path.
    const Case cases[] = {
        {"started beside the game", dir / "bin", dir / "bin", {dir / "bin", dir / "bin/greybox"}},
        {"through a link to the game's folder", dir / "link", dir / "bin", {dir / "link", dir / "bin/greybox"}},
        {"started in the placeholder data", dir / "bin/greybox", dir / "bin", {dir / "bin/greybox", dir / "bin"}},
        {"the system does not say where the game is", dir / "bin", std::nullopt, {dir / "bin"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameFolderCandidates(c.working, c.executable), c.expected) << c.name;
}

} // namespace
