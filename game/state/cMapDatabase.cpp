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

void ReadLocation(const RapidNode* element, cMapLocation& location)
{
    for (auto* field = XmlFirstChildElement(element); field; field = XmlNextSiblingElement(field)) {
        std::string_view text = XmlText(field);
        if (XmlNameIs(field, "index"))
            location.index = TextToInt(text);
        else if (XmlNameIs(field, "level"))
            location.level = TextToInt(text);
        else if (XmlNameIs(field, "prevhintarrow"))
            location.prevhintarrow = TextToInt(text);
        else if (XmlNameIs(field, "previndex"))
            location.previndex = TextToInt(text);
        else if (XmlNameIs(field, "loadevent"))
            location.loadevent = TextToInt(text);
        else if (XmlNameIs(field, "pos"))
            location.pos = ReadPoint(text);
        else if (XmlNameIs(field, "prevhintpos"))
            location.prevhintpos = ReadPoint(text);
        else if (XmlNameIs(field, "scenename"))
            location.scenename = Utf8ToWideString(std::string(text));
    }
}

} // namespace

cMapDatabase& cMapDatabase::Instance()
{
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
    if (!root)
        return true;
    for (auto* element = XmlFirstChildElement(root); element; element = XmlNextSiblingElement(element)) {
        m_locations.emplace_back();
        ReadLocation(element, m_locations.back());
    }
    return true;
}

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
