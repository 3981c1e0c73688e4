/*
 * Reads the travel map file into a list of locations and looks them up by index. Load turns each
 * child element of the root into a location, passing its attributes and then its child elements
 * through ReadField, which fills the member of the same name. Instance does this once, on first
 * use, and the rest of the game reads the result.
 */
#include "game/state/cMapDatabase.h"

#include "Engine/dev/core/cLogger.h"
#include "game/state/rapidXmlUtils.h"
#include "game/state/xmlUtils.h"

#include <memory>

namespace {

constexpr const char* kSource = "cPlayerProfile.cpp";
constexpr int kLineNegativeIndex = 634;
constexpr int kLineEmptyDatabase = 639;
constexpr int kLineUnreadable = 661;

// "x,y[,..]": up to four comma-separated numbers, missing ones -1; the first two are kept.
cMapLocation::sPoint ReadPoint(std::string_view text)
{
    // "10,20,30" fills three slots and gives (10, 20); "5," stops after the comma and gives (5,
    // -1).
    float numbers[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    int count = 0;
    while (!text.empty() && count < 4) {
        size_t comma = text.find(',');
        numbers[count++] = TextToFloat(text.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return {TruncToInt(numbers[0]), TruncToInt(numbers[1])};
}

// Only the letters of name are folded, so wanted must be written in lower case: "Index" matches
// "index", but nothing with a capital in wanted can match.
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

// Unknown names are ignored, and a field that never comes keeps the default of cMapLocation.
void ReadField(std::string_view name, std::string_view text, cMapLocation& location)
{
    if (NameIs(name, "index"))
        location.index = TextToInt(text);
    else if (NameIs(name, "level"))
        location.level = TextToInt(text);
    else if (NameIs(name, "prevhintarrow"))
        location.prevhintarrow = TextToInt(text);
    else if (NameIs(name, "previndex"))
        location.previndex = TextToInt(text);
    else if (NameIs(name, "loadevent"))
        location.loadevent = TextToInt(text);
    else if (NameIs(name, "pos"))
        location.pos = ReadPoint(text);
    else if (NameIs(name, "prevhintpos"))
        location.prevhintpos = ReadPoint(text);
    else if (NameIs(name, "scenename"))
        location.scenename = Utf8ToWideString(std::string(text));
}

// The fields come as attributes of the location or as its child elements; both are read,
// attributes first, so either form of the file works.
void ReadLocation(const RapidNode* element, cMapLocation& location)
{
    for (auto* a = XmlFirstAttribute(element); a; a = a->next_attribute())
        ReadField({a->name(), a->name_size()}, {a->value(), a->value_size()}, location);
    // Read second, so a child element wins over an attribute of the same name.
    for (auto* field = XmlFirstChildElement(element); field; field = XmlNextSiblingElement(field))
        ReadField({field->name(), field->name_size()}, XmlText(field), location);
}

} // namespace

cMapDatabase& cMapDatabase::Instance()
{
    // The result of Load is not looked at: if the file cannot be read, the database stays empty
    // for the whole run and is not tried again.
    static cMapDatabase database = [] {
        cMapDatabase loaded;
        loaded.Load(L"data/scripts/map.xml");
        return loaded;
    }();
    return database;
}

bool cMapDatabase::Load(const std::wstring& path)
{
    m_locations.clear();
    cRapidXmlDocument document;
    if (!document.Load(path)) {
        ReportErrorLine(kSource, kLineUnreadable);
        return false;
    }
    RapidNode* root = document.FindRoot("mapdb");
    // A readable file without this root counts as loaded, with no locations.
    if (!root)
        return true;
    for (auto* element = XmlFirstChildElement(root); element; element = XmlNextSiblingElement(element)) {
        m_locations.emplace_back();
        ReadLocation(element, m_locations.back());
    }
    return true;
}

// The pointer goes into the vector, so a later Load makes it invalid.
const cMapLocation* cMapDatabase::FindByIndex(int index) const
{
    if (index < 0) {
        ReportErrorLine(kSource, kLineNegativeIndex);
        return nullptr;
    }
    if (m_locations.empty()) {
        ReportErrorLine(kSource, kLineEmptyDatabase);
        return nullptr;
    }
    for (const auto& location : m_locations)
        if (location.index == index)
            return &location;
    return nullptr;
}
