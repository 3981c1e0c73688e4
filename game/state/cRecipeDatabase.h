#pragma once
#include "game/state/cRecipe.h"

#include <string>
#include <string_view>
#include <vector>

// The recipes of "data/scripts/recipedb.xml", read once and never changed.
class cRecipeDatabase {
public:
    // The global database, loaded from its file on first use.
    static cRecipeDatabase& Instance();

    // Empties the database, then reads the file. A missing or broken file leaves it empty.
    bool Load(const std::wstring& path);

    // The first recipe with a part text equal to name (without regard to case), or null.
    const cRecipe* FindByPart(std::wstring_view name) const;
    // The slot of that part in the first recipe that has it; 0 when none has it.
    int GetPartIndex(std::wstring_view name) const;
    // The first recipe with that index, or null.
    const cRecipe* FindByIndex(int index) const;

    const std::vector<cRecipe>& GetRecipes() const { return m_recipes; }
    size_t GetCount() const { return m_recipes.size(); }

private:
    std::vector<cRecipe> m_recipes;
};
