#include "game/state/cRecipeDatabase.h"

#include "Engine/dev/core/cLogger.h"
#include "game/state/rapidXmlUtils.h"
#include "game/state/xmlUtils.h"

#include <memory>

namespace {

constexpr const char* kSource = "cPlayerProfile.cpp";
constexpr int kLineUnreadable = 455;
constexpr const wchar_t* kDefaultText = L"nothing";

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i];
        wchar_t y = b[i];
        if (x >= L'A' && x <= L'Z')
            x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z')
            y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y)
            return false;
    }
    return true;
}

// Sets one hint slot; the other hint slots still at the default take the same text, so a
// recipe that names one hint id uses it for all three.
void SetHint(cRecipe& recipe, int slot, std::wstring text)
{
    recipe.texts[slot] = std::move(text);
    for (int other = cRecipe::kPart0HintId; other <= cRecipe::kFullHintId; ++other)
        if (other != slot && EqualsNoCase(recipe.texts[other], kDefaultText))
            recipe.texts[other] = recipe.texts[slot];
}

void ReadRecipe(const RapidNode* element, cRecipe& recipe)
{
    for (auto* field = XmlFirstChildElement(element); field; field = XmlNextSiblingElement(field)) {
        std::wstring text = Utf8ToWideString(std::string(XmlText(field)));
        if (XmlNameIs(field, "index")) {
            recipe.index = TextToInt(XmlText(field));
        } else if (XmlNameIs(field, "part0") || XmlNameIs(field, "part1") || XmlNameIs(field, "full")) {
            // Only three part slots exist; further parts would overwrite the hint ids.
            if (recipe.partCount < cRecipe::kMaxParts)
                recipe.texts[recipe.partCount++] = std::move(text);
        } else if (XmlNameIs(field, "part0hintid")) {
            SetHint(recipe, cRecipe::kPart0HintId, std::move(text));
        } else if (XmlNameIs(field, "part1hintid")) {
            SetHint(recipe, cRecipe::kPart1HintId, std::move(text));
        } else if (XmlNameIs(field, "fullhintid")) {
            SetHint(recipe, cRecipe::kFullHintId, std::move(text));
        }
    }
}

} // namespace

cRecipeDatabase& cRecipeDatabase::Instance()
{
    static cRecipeDatabase database = [] {
        cRecipeDatabase loaded;
        loaded.Load(L"data/scripts/recipedb.xml");
        return loaded;
    }();
    return database;
}

bool cRecipeDatabase::Load(const std::wstring& path)
{
    m_recipes.clear();
    cRapidXmlDocument document;
    if (!document.Load(path)) {
        ReportErrorLine(kSource, kLineUnreadable);
        return false;
    }
    RapidNode* root = document.FindRoot("recipedb");
    if (!root)
        return true;
    for (auto* element = XmlFirstChildElement(root); element; element = XmlNextSiblingElement(element)) {
        m_recipes.emplace_back();
        ReadRecipe(element, m_recipes.back());
    }
    return true;
}

const cRecipe* cRecipeDatabase::FindByPart(std::wstring_view name) const
{
    for (const auto& recipe : m_recipes)
        for (int slot = 0; slot < recipe.partCount && slot < cRecipe::kMaxParts; ++slot)
            if (EqualsNoCase(recipe.texts[slot], name))
                return &recipe;
    return nullptr;
}

int cRecipeDatabase::GetPartIndex(std::wstring_view name) const
{
    for (const auto& recipe : m_recipes)
        for (int slot = 0; slot < recipe.partCount && slot < cRecipe::kMaxParts; ++slot)
            if (EqualsNoCase(recipe.texts[slot], name))
                return slot;
    return 0;
}

const cRecipe* cRecipeDatabase::FindByIndex(int index) const
{
    for (const auto& recipe : m_recipes)
        if (recipe.index == index)
            return &recipe;
    return nullptr;
}
