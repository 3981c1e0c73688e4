#include "platform/os/DataPath.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(DataPath, MatchesEveryElementWithoutRegardToCaseOrSeparator)
{
    TempDir dir;
    std::string real = dir.Write("data/CE/scene81/x.png", "png");
    std::string root = dir.Path().string();
    struct Case {
        std::string query;
        bool found;
    } cases[] = {
        {root + "/data/CE/scene81/x.png", true},
        {root + "\\data\\ce\\Scene81\\X.PNG", true},
        {root + "/DATA/ce/SCENE81/x.Png", true},
        {root + "/data//ce/./scene81/x.png", true},
        {root + "/data/ce/scene81/y.png", false},
        {root + "/data/ce/scene81/x.png/more", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto got = plat::ResolveDataPath(c.query);
        EXPECT_EQ(got.has_value(), c.found) << c.query;
        if (c.found && got) {
            EXPECT_TRUE(std::filesystem::equivalent(*got, real)) << c.query;
        }
    }
}

TEST(DataPath, RelativePathsResolveFromTheWorkingFolder)
{
    TempDir dir;
    dir.Write("Data/Text/ui.txt", "t");
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    auto got = plat::ResolveDataPath(std::wstring(L"data\\text\\UI.TXT"));
    std::filesystem::current_path(old);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, "Data/Text/ui.txt");
}

TEST(DataPath, FilesAddedAfterALookupAreFound)
{
    TempDir dir;
    dir.Write("data/a.txt", "a");
    std::string root = dir.Path().string();
    EXPECT_FALSE(plat::ResolveDataPath(root + "/DATA/B.TXT"));
    dir.Write("data/b.txt", "b");
    EXPECT_TRUE(plat::ResolveDataPath(root + "/DATA/B.TXT"));
}

} // namespace
