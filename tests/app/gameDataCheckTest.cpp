#include "game/app/gameDataCheck.h"

#include "platform/os/DataPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

TEST(GameDataCheck, SaysWhatIsWrongWithTheDataFolderAndWhereTheGameLooked)
{
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> make;
        const char* says; // nullptr: the data are there
    };
    const Case cases[] = {
        {"nothing", [](const TempDir&) {}, "no \"data\" folder in the working folder "},
        {"a file", [](const TempDir& d) { d.Write("data", "x"); }, "\"data\" in the working folder "},
        {"an empty folder", [](const TempDir& d) { std::filesystem::create_directory(d / "data"); },
         "the \"data\" folder in the working folder "},
        {"a folder with a file", [](const TempDir& d) { d.Write("data/core/a.xml", "<a/>"); }, nullptr},
        {"a folder spelt in capitals", [](const TempDir& d) { d.Write("DATA/a.xml", "<a/>"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        plat::ClearDataPathCache();
        const std::string problem = FindGameDataProblem(dir.Path().string());
        if (!c.says) {
            EXPECT_EQ(problem, "");
            continue;
        }
        EXPECT_EQ(problem.rfind("Game data not found: ", 0), 0u) << problem;
        EXPECT_NE(problem.find(std::string(c.says) + dir.Path().string()), std::string::npos) << problem;
        EXPECT_EQ(problem.find("beside the game"), std::string::npos);
    }
    plat::ClearDataPathCache();
}

} // namespace
