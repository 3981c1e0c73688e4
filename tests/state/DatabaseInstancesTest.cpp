#include "support/LogCapture.h"
#include "game/state/cMapDatabase.h"
#include "game/state/cRecipeDatabase.h"
#include "game/state/cStrategyGuide.h"
#include "platform/os/DataPath.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The global databases read their files from the working folder on first use, whatever case
// the folders on disk are spelt in. First use happens once per process and any test of the
// binary may have made it already, so the check runs in a fresh copy of this test.
void FirstUseReadsTheWorkingFolder()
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

    std::string failures;
    auto check = [&](bool ok, const char* what) {
        if (!ok)
            failures += std::string(what) + "\n";
    };
    const cRecipe* recipe = recipes.FindByPart(L"P.PNG");
    check(recipe && recipe->index == 3, "recipe 3 from RecipeDB.xml");
    const cMapLocation* location = map.FindByIndex(7);
    check(location && location->scenename == L"Mill", "map location 7 from MAP.xml");
    check(guide.GetTitle() == L"Guide" && guide.GetPageCount() == 2, "guide title and pages from Guide.XML");
    // Loaded once: later calls give the same objects.
    check(&cStrategyGuide::Instance() == &guide, "the same guide on the next call");
    check(log.Text().empty(), "no error lines");
    std::fputs(failures.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(failures.empty() ? 0 : 1);
}

TEST(DatabaseInstances, ReadTheirFilesFromTheWorkingFolder)
{
    // "threadsafe" starts the test binary again for this test alone, so nothing ran before it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FirstUseReadsTheWorkingFolder(), ::testing::ExitedWithCode(0), "");
}

} // namespace
