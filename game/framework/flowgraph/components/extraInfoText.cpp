/*
 * Converts between a map of texts and the single string a record keeps. Writing escapes each key
 * and value before joining them; reading splits at the separators first and unescapes afterwards,
 * so an escaped separator cannot break a token. EscapedByte decides for both directions what
 * counts as an escape, which keeps them in step.
 */
#include "game/framework/flowgraph/components/extraInfoText.h"

#include "game/state/xmlUtils.h"
#include "platform/os/TextConv.h"

namespace vuzu::Components {

namespace {

constexpr char kEscape = '%';
constexpr char kHex[] = "0123456789ABCDEF";

bool IsSeparator(char c)
{
    return c == '\t' || c == '\n' || c == ' ' || c == ',' || c == ':' || c == ';';
}

// Takes an unsigned char so that bytes from 0x80 up are not negative and do not pass for control
// characters.
bool NeedsEscape(unsigned char c)
{
    return c < 0x20 || IsSeparator(static_cast<char>(c)) || c == '=' || c == kEscape;
}

// Lower-case digits are refused, since the writer makes none: "%3a" stays plain text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte of an escape the writer makes at text[i], or -1 when there is none.
int EscapedByte(std::string_view text, std::size_t i)
{
    // Callers pass an index below the size, so the subtraction cannot wrap.
    if (text[i] != kEscape || text.size() - i < 3)
        return -1;
    const int high = HexDigit(text[i + 1]);
    const int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0)
        return -1;
    const int byte = high * 16 + low;
    // "%3A" gives 3 * 16 + 10 = 58, a ':', and counts; "%41" gives 'A', which the writer leaves
    // raw, so it is plain text.
    return NeedsEscape(static_cast<unsigned char>(byte)) ? byte : -1;
}

std::size_t SkipSeparators(std::string_view text, std::size_t i)
{
    while (i < text.size() && IsSeparator(text[i]))
        ++i;
    return i;
}

std::size_t TokenEnd(std::string_view text, std::size_t i)
{
    while (i < text.size() && !IsSeparator(text[i]))
        ++i;
    return i;
}

} // namespace

std::string EscapeExtraInfo(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // A '%' is escaped only where the reader would take it for an escape, so that texts
        // holding a plain '%' are stored as they always were.
        const bool escape = c == kEscape ? EscapedByte(text, i) >= 0 : NeedsEscape(byte);
        // The literal text "%3A" becomes "%253A", while "50%" stays as it is.
        if (escape) {
            out += kEscape;
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeExtraInfo(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int byte = EscapedByte(text, i);
        if (byte < 0) {
            out += text[i];
            continue;
        }
        out += static_cast<char>(byte);
        // Skips the two digits, so a decoded '%' is not read again as the start of another escape.
        i += 2;
    }
    return out;
}

void ReadExtraInfo(const std::wstring& text, ExtraInfoMap& map)
{
    map.clear();
    const std::string narrow = WideToStaticAnsi(text.c_str());
    // The key and value views point into narrow, which must outlive the loop.
    const std::string_view bytes = narrow;
    std::size_t i = 0;
    while (i < bytes.size()) {
        i = SkipSeparators(bytes, i);
        const std::size_t keyEnd = TokenEnd(bytes, i);
        const std::string_view key = bytes.substr(i, keyEnd - i);
        i = SkipSeparators(bytes, keyEnd);
        const std::size_t valueEnd = TokenEnd(bytes, i);
        const std::string_view value = bytes.substr(i, valueEnd - i);
        i = SkipSeparators(bytes, valueEnd);
        // A last key without a value is dropped: "a:b;c" yields only a = b.
        if (!key.empty() && !value.empty())
            map[UnescapeExtraInfo(key)] = UnescapeExtraInfo(value);
    }
}

std::wstring WriteExtraInfo(const ExtraInfoMap& map)
{
    std::string out;
    // The key "a b" with the value "x" is written as "a%20b:x;".
    for (const auto& [key, value] : map) {
        out += EscapeExtraInfo(key);
        out += ':';
        out += EscapeExtraInfo(value);
        out += ';';
    }
    return plat::Utf8ToWide(out);
}

} // namespace vuzu::Components
