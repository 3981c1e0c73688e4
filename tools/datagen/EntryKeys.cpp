/*
 * Turns the text of a manifest entry's keys into checked values. A getter looks its key up through
 * Find, which also notes the name in m_used, then parses into locals and writes the caller's
 * variables once the whole value has passed. A missing key counts as success and leaves the
 * caller's default in place, so callers set defaults first. A bad value goes through Fail, which
 * keeps one message in m_error; a later failure replaces an earlier one. CheckAllUsed belongs
 * after the last getter, since it compares the entry's keys with the names noted so far.
 */
#include "tools/datagen/EntryKeys.h"

#include <charconv>
#include <cstdlib>

namespace datagen {
namespace {

bool ParseInt(const std::string& text, int& value)
{
    // from_chars skips no leading blanks and takes no plus sign, and the ptr == end test refuses
    // leftovers, so "12px", " 12" and "" all fail. A number too large for int fails through ec.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ParseDouble(const std::string& text, double& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool SplitPair(const std::string& text, char separator, std::string& a, std::string& b)
{
    // Splits at the first separator only: "1x2x3" gives "1" and "2x3", and the second half then
    // fails in ParseInt.
    const size_t at = text.find(separator);
    if (at == std::string::npos)
        return false;
    a = text.substr(0, at);
    b = text.substr(at + 1);
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

const std::string* EntryKeys::Find(const std::string& key)
{
    // Noted even when the key is absent, so asking through Has is enough to make a key known to
    // CheckAllUsed.
    m_used.insert(key);
    auto it = m_entry.keys.find(key);
    return it == m_entry.keys.end() ? nullptr : &it->second;
}

bool EntryKeys::Fail(const std::string& key, const std::string& expected)
{
    // at() throws for a key the entry lacks, so call this only after Find has returned a value.
    m_error = key + "=" + m_entry.keys.at(key) + ": expected " + expected;
    return false;
}

bool EntryKeys::Has(const std::string& key)
{
    return Find(key) != nullptr;
}

std::string EntryKeys::Text(const std::string& key, const std::string& fallback)
{
    const std::string* text = Find(key);
    return text ? *text : fallback;
}

bool EntryKeys::Int(const std::string& key, int& value, int min, int max)
{
    const std::string* text = Find(key);
    if (!text)
        return true;
    int v = 0;
    if (!ParseInt(*text, v) || v < min || v > max)
        return Fail(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    value = v;
    return true;
}

bool EntryKeys::Number(const std::string& key, double& value, double min, double max)
{
    const std::string* text = Find(key);
    if (!text)
        return true;
    double v = 0;
    if (!ParseDouble(*text, v) || v < min || v > max)
        return Fail(key, "a number from " + std::to_string(min) + " to " + std::to_string(max));
    value = v;
    return true;
}

bool EntryKeys::Size(const std::string& key, int& width, int& height)
{
    const std::string* text = Find(key);
    if (!text)
        return true;
    std::string w, h;
    int x = 0, y = 0;
    if (!SplitPair(*text, 'x', w, h) || !ParseInt(w, x) || !ParseInt(h, y) || x < 1 || y < 1 || x > 8192 || y > 8192)
        return Fail(key, "WIDTHxHEIGHT, each 1 to 8192");
    width = x;
    height = y;
    return true;
}

bool EntryKeys::Point(const std::string& key, int& x, int& y)
{
    const std::string* text = Find(key);
    if (!text)
        return true;
    std::string a, b;
    int px = 0, py = 0;
    if (!SplitPair(*text, ',', a, b) || !ParseInt(a, px) || !ParseInt(b, py))
        return Fail(key, "X,Y");
    x = px;
    y = py;
    return true;
}

bool EntryKeys::Colour(const std::string& key, Rgb& colour, int& alpha)
{
    const std::string* text = Find(key);
    if (!text)
        return true;
    if ((text->size() != 7 && text->size() != 9) || (*text)[0] != '#')
        return Fail(key, "#RRGGBB or #RRGGBBAA");
    // Alpha starts at 255, so the six-digit form sets the caller's alpha to opaque.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 1; i < text->size(); i += 2) {
        const int hi = HexDigit((*text)[i]);
        const int lo = HexDigit((*text)[i + 1]);
        if (hi < 0 || lo < 0)
            return Fail(key, "#RRGGBB or #RRGGBBAA");
        // The digits at i = 1, 3, 5, 7 land in bytes 0 to 3. "#FF8000" gives 255, 128, 0 and the
        // preset alpha 255.
        bytes[(i - 1) / 2] = hi * 16 + lo;
    }
    colour = {bytes[0], bytes[1], bytes[2]};
    alpha = bytes[3];
    return true;
}

bool EntryKeys::Ratio(const std::string& key, int& numerator, int& denominator)
{
    const std::string* text = Find(key);
    if (!text)
        return true;
    std::string a, b;
    int n = 0, d = 1;
    // Without a slash the whole text is the numerator and d stays 1: "25" gives 25/1, "30000/1001"
    // gives both parts.
    const bool ok = SplitPair(*text, '/', a, b) ? ParseInt(a, n) && ParseInt(b, d) : ParseInt(*text, n);
    if (!ok || n < 1 || d < 1)
        return Fail(key, "N or N/D, whole numbers above 0");
    numerator = n;
    denominator = d;
    return true;
}

bool EntryKeys::CheckAllUsed()
{
    for (const auto& [key, value] : m_entry.keys) {
        if (!m_used.count(key)) {
            m_error = "unknown key \"" + key + "\" for kind " + m_entry.kind;
            return false;
        }
    }
    return true;
}

} // namespace datagen
