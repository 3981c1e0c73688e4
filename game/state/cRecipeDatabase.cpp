/*
 * Reads the recipe file into a list of cRecipe and answers lookups by part text or by index. The
 * shared instance loads its fixed path on first use. Load makes one record per child of the root,
 * and ReadRecipe feeds that child's fields to ReadField, which fills the part and hint slots.
 * Lookups walk the list in file order and return pointers into it, so those pointers hold only
 * until the next Load.
 */
#include "game/state/cRecipeDatabase.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/dataPathConfinement.h"
#include "game/state/rapidXmlUtils.h"
#include "game/state/xmlUtils.h"

#include <memory>

namespace {

// Fixed values rather than __FILE__ and __LINE__, so moving code here does not change what is
// reported.
constexpr const char* kSource = "cPlayerProfile.cpp";
constexpr int kLineUnreadable = 455;
constexpr int kLineOutsideGameFolder = 461;
// Must match the initial texts of cRecipe, since SetHint knows an unset hint slot only by this
// text.
constexpr const wchar_t* kDefaultText = L"nothing";

// Folds only A to Z, whatever the locale; accented letters must match exactly.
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
    // With part0hintid "12" read first, slots 3 to 5 all hold "12"; a later part1hintid "13" then
    // changes slot 4 alone, because slot 5 no longer holds the default.
    for (int other = cRecipe::kPart0HintId; other <= cRecipe::kFullHintId; ++other)
        if (other != slot && EqualsNoCase(recipe.texts[other], kDefaultText))
            recipe.texts[other] = recipe.texts[slot];
}

// Only name is folded, so wanted must be given in lower case.
bool NameIs(std::string_view name, std::string_view wanted)
{
    if (name.size() != wanted.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        char a = name[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != wanted[i])
            return false;
    }
    return true;
}

// Unknown names are ignored. A part takes the next unused slot whatever its name, so a file that
// lists full first has it in slot 0.
void ReadField(std::string_view name, std::string_view value, cRecipe& recipe)
{
    std::wstring text = Utf8ToWideString(std::string(value));
    if (NameIs(name, "index")) {
        recipe.index = TextToInt(value);
    } else if (NameIs(name, "part0") || NameIs(name, "part1") || NameIs(name, "full")) {
        // Only three part slots exist; further parts would overwrite the hint ids.
        // A picture from outside the game folder keeps its slot with the default text.
        if (recipe.partCount < cRecipe::kMaxParts) {
            if (AcceptDataPath(text, kSource, kLineOutsideGameFolder))
                recipe.texts[recipe.partCount] = std::move(text);
            ++recipe.partCount;
        }
    } else if (NameIs(name, "part0hintid")) {
        SetHint(recipe, cRecipe::kPart0HintId, std::move(text));
    } else if (NameIs(name, "part1hintid")) {
        SetHint(recipe, cRecipe::kPart1HintId, std::move(text));
    } else if (NameIs(name, "fullhintid")) {
        SetHint(recipe, cRecipe::kFullHintId, std::move(text));
    }
}

// The fields come as attributes of the recipe or as its child elements; both are read,
// attributes first, so either form of the file works.
void ReadRecipe(const RapidNode* element, cRecipe& recipe)
{
    for (auto* a = XmlFirstAttribute(element); a; a = a->next_attribute())
        ReadField({a->name(), a->name_size()}, {a->value(), a->value_size()}, recipe);
    for (auto* field = XmlFirstChildElement(element); field; field = XmlNextSiblingElement(field))
        ReadField({field->name(), field->name_size()}, XmlText(field), recipe);
}

} // namespace

cRecipeDatabase& cRecipeDatabase::Instance()
{
    // The result of Load is not looked at: after a failure the instance stays empty and is not
    // loaded again by itself.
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
    // A readable file without this root counts as loaded, with no recipes.
    if (!root)
        return true;
    for (auto* element = XmlFirstChildElement(root); element; element = XmlNextSiblingElement(element)) {
        // The name of the child element is not checked. The record is filled in place, and the
        // reference stays good because nothing is added to the list until ReadRecipe returns.
        m_recipes.emplace_back();
        ReadRecipe(element, m_recipes.back());
    }
    return true;
}

const cRecipe* cRecipeDatabase::FindByPart(std::wstring_view name) const
{
    // The partCount bound keeps unfilled slots, which still hold the default text, from matching.
    for (const auto& recipe : m_recipes)
        for (int slot = 0; slot < recipe.partCount && slot < cRecipe::kMaxParts; ++slot)
            if (EqualsNoCase(recipe.texts[slot], name))
                return &recipe;
    return nullptr;
}

// Slot 0 is also a real answer; FindByPart tells a missing part from a first one.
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
