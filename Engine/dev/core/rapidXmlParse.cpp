#include "Engine/dev/core/rapidXmlParse.h"

#include <string>
#include <string_view>

namespace {

// Skips to just past the terminator; false when the text ends first.
bool SkipPast(const char*& p, const char* end, std::string_view terminator)
{
    std::string_view rest(p, static_cast<size_t>(end - p));
    size_t at = rest.find(terminator);
    if (at == std::string_view::npos)
        return false;
    p += at + terminator.size();
    return true;
}

// The element nesting depth stays within the limit (comments, CDATA, declarations and quoted
// attribute values are not counted).
bool NestingWithinLimit(const char* p)
{
    const char* end = p + std::char_traits<char>::length(p);
    int depth = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        std::string_view at(p, static_cast<size_t>(end - p));
        if (at.starts_with("<!--")) {
            if (!SkipPast(p, end, "-->"))
                return true;
        } else if (at.starts_with("<![CDATA[")) {
            if (!SkipPast(p, end, "]]>"))
                return true;
        } else if (at.starts_with("<?")) {
            if (!SkipPast(p, end, "?>"))
                return true;
        } else if (at.starts_with("<!") || at.starts_with("</")) {
            if (p[1] == '/')
                --depth;
            if (!SkipPast(p, end, ">"))
                return true;
        } else {
            // A start tag: find its end outside quotes; "/>" closes it at once.
            ++p;
            char quote = 0;
            char previous = 0;
            while (p < end && (quote || *p != '>')) {
                if (quote && *p == quote)
                    quote = 0;
                else if (!quote && (*p == '"' || *p == '\''))
                    quote = *p;
                previous = *p;
                ++p;
            }
            if (previous != '/' && ++depth > kMaxXmlNesting)
                return false;
            if (p < end)
                ++p;
        }
    }
    return true;
}

} // namespace

bool ParseXmlInPlace(rapidxml::xml_document<char>& document, char* text)
{
    document.clear();
    if (!text || !NestingWithinLimit(text))
        return false;
    try {
        document.parse<0>(text);
    } catch (const rapidxml::parse_error&) {
        document.clear();
        return false;
    }
    return true;
}
