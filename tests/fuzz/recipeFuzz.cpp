// The XML database of the recipes, read from its file as the game reads it.
#include "fuzz/FuzzSupport.h"
#include "game/state/cRecipeDatabase.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Setup(argc, argv);
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring path = fuzz::Wide(fuzz::WriteFile("data/scripts/recipedb.xml", data, size));
    cRecipeDatabase database;
    database.Load(path);
    for (const cRecipe& recipe : database.GetRecipes()) {
        database.FindByIndex(recipe.index);
        for (const std::wstring& part : recipe.texts) {
            database.FindByPart(part);
            database.GetPartIndex(part);
        }
    }
    return 0;
}
