#include "support/LogCapture.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cRecipeDatabase.h"
#include "game/state/cStrategyGuide.h"
#include "platform/os/DataPath.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The global databases read their files from the working folder on first use, whatever case
// the folders on disk are spelt in. Each test runs in its own process, so the first use is here.
TEST(DatabaseInstances, ReadTheirFilesFromTheWorkingFolder)
{
    TempDir dir;
    LogCapture log;
    dir.Write("Data/Scripts/RecipeDB.xml", "<recipedb><r><index>3</index><part0>p.png</part0></r></recipedb>");
    dir.Write("Data/Scripts/MAP.xml", "<mapdb><l><index>7</index><scenename>Mill</scenename></l></mapdb>");
    dir.Write("Data/ce/guide/Guide.XML",
              "<xml><toc><h2>Guide</h2><ul><li>One</li></ul></toc>"
              "<guide><chapter><h2>One</h2><page/><page/></chapter></guide></xml>");
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    plat::ClearDataPathCache();

    const cRecipeDatabase& recipes = cRecipeDatabase::Instance();
    const cMapDatabase& map = cMapDatabase::Instance();
    const cStrategyGuide& guide = cStrategyGuide::Instance();

    std::filesystem::current_path(previous);
    plat::ClearDataPathCache();

    ASSERT_NE(recipes.FindByPart(L"P.PNG"), nullptr);
    EXPECT_EQ(recipes.FindByPart(L"P.PNG")->index, 3);
    ASSERT_NE(map.FindByIndex(7), nullptr);
    EXPECT_EQ(map.FindByIndex(7)->scenename, L"Mill");
    EXPECT_EQ(guide.GetTitle(), L"Guide");
    EXPECT_EQ(guide.GetPageCount(), 2);
    // Loaded once: later calls give the same objects.
    EXPECT_EQ(&cStrategyGuide::Instance(), &guide);
    EXPECT_EQ(log.Text(), "");
}

} // namespace
