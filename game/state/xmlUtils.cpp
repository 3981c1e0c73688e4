/*
 * Turns the attribute texts of XML data into numbers, colours and points without consulting the
 * process locale, and joins, splits and converts strings for the same callers. The attribute
 * parsers try fixed words first and hand the rest to the scanners in the unnamed namespace, which
 * leave their output alone on failure so that the caller's default can stand. Colours and points
 * are built on those parsers, with out-of-range integers clamped instead of overflowing. Path
 * lookup splits the path with SplitString and descends one child element per piece. File reading
 * resolves the path before it opens anything.
 */
#include "game/state/xmlUtils.h"

#include "Engine/dev/core/utils.h"
#include "platform/os/DataFile.h"
#include "platform/os/DataPath.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/TextConv.h"

#include <tinyxml2.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// The six blanks isspace knows in the C locale, spelled out so that the process locale cannot add
// others.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Folds A to Z only, so the bytes of a multi-byte UTF-8 character pass unchanged.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size check also keeps b[i] in range. Blanks are not trimmed: "true " does not match "true".
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Returns text.size() when only blanks are left, so callers check the index before they read a
// character.
size_t SkipBlanks(std::string_view text, size_t i)
{
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

// Fails with out untouched when no digit follows the blanks and sign: "12px" gives 12, while "-"
// and "px" fail.
bool ScanIntView(std::string_view text, int& out)
{
    size_t i = SkipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
        return false;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once value has passed 2^31 further digits are consumed but not added, so a long run of
        // digits cannot overflow the long long. The largest value reached is 2147483648 * 10 + 9.
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (text[i] - '0');
    }
    // Negated before the clamp, so "-2147483648" arrives exactly at INT_MIN while "2147483648" is
    // cut to INT_MAX.
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    out = static_cast<int>(value);
    return true;
}

// Built on from_chars, which ignores the locale, so the decimal separator is a point everywhere.
// It skips neither blanks nor a plus sign, so both are handled here first. On failure out is
// untouched.
bool ScanFloatView(std::string_view text, float& out)
{
    size_t i = SkipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
        // from_chars takes no sign of its own; a second one is no number.
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            return false;
    }
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a float: what "%f" gives, infinity or zero.
        int exponentSign = 1;
        // from_chars leaves value alone when the result is out of range, so the direction comes
        // from the exponent's sign: "1e60" gives infinity, "1e-60" gives zero.
        for (size_t k = i; k < text.size(); ++k)
            if ((text[k] == 'e' || text[k] == 'E') && k + 1 < text.size() && text[k + 1] == '-')
                exponentSign = -1;
        value = exponentSign < 0 ? 0.0f : HUGE_VALF;
    } else if (ec != std::errc()) {
        return false;
    }
    out = negative ? -value : value;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A two-character pair read as "%x" would: an unreadable pair keeps the value it had.
void ScanHexPair(char hi, char lo, int& value)
{
    const char buf[2] = {hi, lo};
    std::string_view pair(buf, 2);
    // A leading blank is skipped and reading stops at the first non-hex character: "f0" gives 240,
    // " f" and "fg" give 15, and "gf" leaves value as it was.
    size_t i = SkipBlanks(pair, 0);
    if (i >= pair.size() || HexDigit(pair[i]) < 0)
        return;
    int v = 0;
    for (; i < pair.size() && HexDigit(pair[i]) >= 0; ++i)
        v = v * 16 + HexDigit(pair[i]);
    value = v;
}

// One body for the const and the mutable FindXmlPath. The search starts among the children of
// element, whose own name is not compared. Empty pieces are dropped, so "a//b" equals "a/b", and a
// path with no pieces finds nothing. Each step takes the first child of that name and never goes
// back to try a later sibling.
template <typename Element>
Element* FindPath(Element* element, const char* path)
{
    if (!element || !path)
        return nullptr;
    auto pieces = SplitString(path, '/', false);
    if (pieces.empty())
        return nullptr;
    Element* current = element;
    for (const auto& piece : pieces) {
        current = current->FirstChildElement(piece.c_str());
        if (!current)
            return nullptr;
    }
    return current;
}

} // namespace

std::wstring Utf8ToWide(const char* text)
{
    return text ? plat::Utf8ToWide(text) : std::wstring();
}

// No separator is inserted, so the prefix has to bring its own slash. A null name leaves the
// prefix alone.
std::wstring Utf8JoinToWide(const char* prefix, const char* name)
{
    std::string joined = prefix ? prefix : "";
    if (name)
        joined += name;
    return plat::Utf8ToWide(joined);
}

std::wstring Utf8ToWideString(const std::string& text)
{
    return plat::Utf8ToWide(text);
}

std::string WideToStaticAnsi(const wchar_t* text)
{
    return text ? plat::WideToUtf8(text) : std::string();
}

std::wstring StringToStaticWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    // The step through unsigned char matters where char is signed: byte 0xE9 must become 0x00E9,
    // not a sign-extended value.
    for (char c : text)
        out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

std::string CaretsToNewlines(std::string text)
{
    for (char& c : text)
        if (c == '^')
            c = '\n';
    return text;
}

bool ScanInt(const char* text, int& out)
{
    return text && ScanIntView(text, out);
}

bool ScanFloat(const char* text, float& out)
{
    return text && ScanFloatView(text, out);
}

int TextToInt(std::string_view text)
{
    int value = 0;
    return ScanIntView(text, value) ? value : 0;
}

float TextToFloat(std::string_view text)
{
    float value = 0.0f;
    return ScanFloatView(text, value) ? value : 0.0f;
}

// Casting a float that does not fit an int is undefined, so NaN and both ends are handled before
// the cast. In between the fraction is dropped: 2.9 gives 2 and -2.9 gives -2.
int TruncToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483520.0f) // the largest float below 2^31
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// The null check comes first because the comparisons build a string_view from text. A fraction is
// cut by the integer scan: "3.7" gives 3.
int ParseIntAttribute(const char* text, int defaultValue)
{
    if (!text)
        return defaultValue;
    if (EqualsNoCase(text, "auto"))
        return 0;
    if (EqualsNoCase(text, "true") || EqualsNoCase(text, "yes"))
        return 1;
    if (EqualsNoCase(text, "false") || EqualsNoCase(text, "no"))
        return 0;
    int value = 0;
    return ScanInt(text, value) ? value : defaultValue;
}

float ParseFloatAttribute(const char* text, float defaultValue)
{
    if (!text)
        return defaultValue;
    if (EqualsNoCase(text, "auto"))
        return 0.0f;
    float value = 0.0f;
    return ScanFloat(text, value) ? value : defaultValue;
}

// Numbers are not understood here: "1" and "0" both give the default.
bool ParseBoolAttribute(const char* text, bool defaultValue)
{
    if (!text)
        return defaultValue;
    if (EqualsNoCase(text, "auto"))
        return false;
    if (EqualsNoCase(text, "true") || EqualsNoCase(text, "yes") || EqualsNoCase(text, "yep"))
        return true;
    if (EqualsNoCase(text, "false") || EqualsNoCase(text, "no") || EqualsNoCase(text, "nope"))
        return false;
    return defaultValue;
}

// The defaults are 0..1 while the attributes are 0..255, so each default is scaled up before
// parsing and the result scaled down. A missing attribute therefore returns its default cut to a
// 255th: 0.5 becomes 127, then about 0.498. A null element returns the defaults exactly. Channels
// are not clamped, so "510" gives 2.0.
sColorRGBA ReadColorAttributes(const tinyxml2::XMLElement* element, float r, float g, float b, float a)
{
    if (!element)
        return {r, g, b, a};
    auto channel = [element](const char* name, float fallback) {
        return static_cast<float>(ParseIntAttribute(element->Attribute(name), TruncToInt(fallback * 255.0f))) /
               255.0f;
    };
    return {channel("red", r), channel("green", g), channel("blue", b), channel("alpha", a)};
}

sColorRGB ParseColor(const char* text, float r, float g, float b)
{
    if (!text)
        return {r, g, b};
    struct Named {
        const char* name;
        sColorRGB colour;
    };
    static constexpr Named kNames[] = {
        {"red", {1, 0, 0}},    {"green", {0, 1, 0}},      {"blue", {0, 0, 1}},   {"white", {1, 1, 1}},
        {"black", {0, 0, 0}},  {"cyan", {0, 1, 1}},       {"yellow", {1, 1, 0.5f}}, {"orange", {1, 0.5f, 0}},
    };
    for (const auto& named : kNames)
        if (EqualsNoCase(text, named.name))
            return named.colour;

    std::string_view t(text);
    if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 4))
        return {r, g, b};
    // Each channel starts from its default, so an unreadable pair affects that channel only:
    // "#ffzz00" gives full red, the default green and no blue.
    int channels[3] = {TruncToInt(r * 255.0f), TruncToInt(g * 255.0f), TruncToInt(b * 255.0f)};
    for (int i = 0; i < 3; ++i) {
        // In the long form channel 1 reads characters 3 and 4. The short form doubles its digit,
        // so "#fa0" reads as ff, aa, 00, that is 255, 170, 0.
        if (t.size() == 7)
            ScanHexPair(t[1 + 2 * i], t[2 + 2 * i], channels[i]);
        else
            ScanHexPair(t[1 + i], t[1 + i], channels[i]);
    }
    return {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f};
}

// The list is cleared before the null check, so old points never remain. A missing or unreadable
// coordinate counts as 0.
void ReadPointList(const tinyxml2::XMLElement* element, std::vector<Vec2>& out)
{
    out.clear();
    if (!element)
        return;
    const char* units = element->Attribute("units");
    bool camera = units && EqualsNoCase(units, "camera");
    for (auto* point = element->FirstChildElement("point"); point; point = point->NextSiblingElement("point")) {
        float x = ParseFloatAttribute(point->Attribute("x"), 0.0f);
        float y = ParseFloatAttribute(point->Attribute("y"), 0.0f);
        if (camera) {
            out.push_back({x, y});
        } else {
            // Scene pixels: drop the 128-pixel left margin of the 1280-wide picture.
            long long logicalX = static_cast<long long>(TruncToInt(x)) - 128;
            // The subtraction is done in long long because a clamped x of INT_MIN minus 128 would
            // overflow an int. Ordinary values pass straight through: x = 640.9 gives 640 - 128 =
            // 512.
            if (logicalX < INT_MIN)
                logicalX = INT_MIN;
            out.push_back(pixelToWorld(static_cast<int>(logicalX), TruncToInt(y)));
        }
    }
}

// With keepSeparator "a/b" gives "a/" and "b": a last piece that has no separator after it is
// added without one.
std::vector<std::string> SplitString(const std::string& text, char separator, bool keepSeparator)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c != separator) {
            piece += c;
            continue;
        }
        if (!piece.empty()) {
            if (keepSeparator)
                piece += c;
            pieces.push_back(std::move(piece));
            // The string was moved from and its content is unspecified, so it is cleared before it
            // is reused.
            piece.clear();
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}

// A text with n separators gives n + 1 pieces: "a,,b" split at commas gives "a", "" and "b", and
// an empty text gives one empty piece.
std::vector<std::wstring> SplitWideString(const std::wstring& text, wchar_t separator)
{
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::wstring::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

const tinyxml2::XMLElement* FindXmlPath(const tinyxml2::XMLElement* element, const char* path)
{
    return FindPath(element, path);
}

tinyxml2::XMLElement* FindXmlPath(tinyxml2::XMLElement* element, const char* path)
{
    return FindPath(element, path);
}

void DebugPrintf(const char* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    // The measuring pass consumes its argument list, so it works on a copy and leaves args for the
    // pass that writes.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        // One extra character makes room for the terminating zero vsnprintf writes; the second
        // resize drops it again.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    va_end(args);
    plat::DebugOutput(text);
}

std::optional<std::string> ReadWholeTextFile(const char* path)
{
    if (!path)
        return std::nullopt;
    auto resolved = plat::ResolveDataPath(std::string_view(path));
    if (!resolved)
        return std::nullopt;
    plat::DataFile file = plat::DataFile::Open(*resolved, plat::datakind::kXml);
    std::vector<uint8_t> bytes;
    if (!file || !file.ReadAll(bytes))
        return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

// The temporary UTF-8 string lives until the call returns, so the pointer stays valid throughout
// the read.
std::optional<std::string> ReadWholeTextFile(std::wstring_view path)
{
    return ReadWholeTextFile(plat::WideToUtf8(path).c_str());
}
