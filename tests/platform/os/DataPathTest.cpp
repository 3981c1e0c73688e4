/*
 * Checks how written paths are matched to files on disk and which paths count as inside the game
 * and data folders. Lookups ignore case and separator style and must notice files added later. The
 * folder checks work on the text of the path alone, and ResolveDataPathFromData applies such a
 * limit where ResolveDataPath does not. Two tests change the working folder, which the whole
 * process shares, and put it back before they end.
 */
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
            // Compares the identity of the files, not their spelling, so any path that reaches the
            // same file will do.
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
    // Restored before the ASSERT, which would leave the test early and strand later tests in a
    // deleted folder.
    std::filesystem::current_path(old);
    ASSERT_TRUE(got.has_value());
    // The answer stays relative and takes its spelling from the disk, not from the query.
    EXPECT_EQ(*got, "Data/Text/ui.txt");
}

TEST(DataPath, FilesAddedAfterALookupAreFound)
{
    TempDir dir;
    dir.Write("data/a.txt", "a");
    std::string root = dir.Path().string();
    // This miss must not be remembered, or the same query would fail again once the file exists.
    EXPECT_FALSE(plat::ResolveDataPath(root + "/DATA/B.TXT"));
    dir.Write("data/b.txt", "b");
    EXPECT_TRUE(plat::ResolveDataPath(root + "/DATA/B.TXT"));
}

TEST(DataPath, PathsFromDataStayInsideTheGameFolder)
{
    // Elements are counted as the path is walked. "data/Scene15/../../etc/passwd" goes 1, 2, 1, 0,
    // 1, 2 and never leaves the game folder, though it ends outside data; one more ".." reaches -1
    // and fails both. "data" itself is not inside data. The path with a NUL is given its length of
    // 22 so that the part after the NUL is kept.
    struct Case {
        std::string path;
        bool inGame;
        bool inData;
    } cases[] = {
        {"data/Scene15/pic.png", true, true},
        {"DATA\\Scene15\\..\\Common\\pic.png", true, true},
        {"./data/./x.lua", true, true},
        {"data/Scene15/../../etc/passwd", true, false}, // the game folder's own "etc"
        {"data/../data/x.lua", true, true},
        {"notdata.lua", true, false},
        {"data", true, false},
        {"data/Scene15/../../../etc/passwd", false, false},
        {"../../etc/passwd", false, false},
        {"..\\outside.png", false, false},
        {"data/..//../x", false, false},
        {"/etc/passwd", false, false},
        {"\\etc\\passwd", false, false},
        {"C:/Windows/win.ini", false, false},
        {std::string("data/x.png\0/../../../y", 22), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::IsInsideGameFolder(c.path), c.inGame) << c.path;
        EXPECT_EQ(plat::IsInsideDataFolder(c.path), c.inData) << c.path;
    }
    EXPECT_FALSE(plat::IsInsideGameFolder(std::wstring(L"../x.png")));
}

TEST(DataPath, PathsFromDataNeverResolveOutsideTheGameFolder)
{
    TempDir dir;
    dir.Write("outside.png", "o");
    dir.Write("game/data/inside.png", "i");
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path() / "game");
    // Relative lookups depend on the working folder, so answers cached under the old one must go.
    plat::ClearDataPathCache();
    const std::string absolute = (dir.Path() / "outside.png").string();
    EXPECT_TRUE(plat::ResolveDataPath(std::string_view("../outside.png"))) << "the code's own paths are free";
    EXPECT_TRUE(plat::ResolveDataPathFromData(std::string_view("DATA/Inside.png")));
    EXPECT_FALSE(plat::ResolveDataPathFromData(std::string_view("../outside.png")));
    // The file outside exists and the free lookup above finds it, so this refusal comes from the
    // limit and not from a missing file.
    EXPECT_FALSE(plat::ResolveDataPathFromData(std::string_view("data/../../outside.png")));
    EXPECT_FALSE(plat::ResolveDataPathFromData(std::string_view(absolute)));
    EXPECT_FALSE(plat::ResolveDataPathFromData(std::wstring(L"/etc/passwd")));
    std::filesystem::current_path(old);
    // Drops what was cached under the temporary folder before other tests look up relative paths.
    plat::ClearDataPathCache();
}

} // namespace
