#include "Engine/dev/core/rapidXmlParse.h"

#include <string>

// The walk below follows rapidxml's parse<0> step for step (same character classes, same
// skips), because a guard that reads the text any other way can be steered around: a quote
// in a tag name, or closing tags inside a DOCTYPE, hide thousands of levels from a plain tag
// count. Entities are not expanded here; an entity never spans a '<', a quote or the end of
// the text, so the walk stops where the parser stops.
namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameChar(char c)
{
    return c != '\0' && !IsSpace(c) && c != '/' && c != '>' && c != '?';
}

bool IsAttributeNameChar(char c)
{
    return IsNameChar(c) && c != '<' && c != '=' && c != '!';
}

void SkipSpace(const char*& p)
{
    while (IsSpace(*p))
        ++p;
}

void SkipName(const char*& p)
{
    while (IsNameChar(*p))
        ++p;
}

// The text at p starts with the piece (a mismatch at the text's end stops the compare).
bool StartsWith(const char* p, const char* piece)
{
    for (; *piece; ++p, ++piece)
        if (*p != *piece)
            return false;
    return true;
}

// Moves p just past the terminator; false when the text ends first.
bool SkipPast(const char*& p, const char* terminator)
{
    for (; *p != '\0'; ++p)
        if (StartsWith(p, terminator)) {
            p += std::char_traits<char>::length(terminator);
            return true;
        }
    return false;
}

// From just past "<!DOCTYPE ": to the first '>' outside bracketed parts, brackets counted.
bool SkipDoctype(const char*& p)
{
    while (*p != '>') {
        if (*p == '\0')
            return false;
        if (*p != '[') {
            ++p;
            continue;
        }
        ++p;
        for (long depth = 1; depth > 0; ++p) {
            if (*p == '\0')
                return false;
            if (*p == '[')
                ++depth;
            else if (*p == ']')
                --depth;
        }
    }
    ++p;
    return true;
}

enum class Node { kBroken, kClosed, kOpen };

// From just past the tag's '<' (not a closing tag): comments, CDATA, declarations, processing
// instructions and DOCTYPEs are skipped; an element is kOpen when its contents follow.
Node SkipNode(const char*& p)
{
    if (*p == '?') {
        ++p;
        return SkipPast(p, "?>") ? Node::kClosed : Node::kBroken;
    }
    if (*p == '!') {
        bool known = true;
        if (StartsWith(p, "!--"))
            p += 3, known = SkipPast(p, "-->");
        else if (StartsWith(p, "![CDATA["))
            p += 8, known = SkipPast(p, "]]>");
        else if (StartsWith(p, "!DOCTYPE") && IsSpace(p[8]))
            p += 9, known = SkipDoctype(p);
        else
            p += 1, known = SkipPast(p, ">");
        return known ? Node::kClosed : Node::kBroken;
    }
    const char* name = p;
    SkipName(p);
    if (p == name)
        return Node::kBroken;
    SkipSpace(p);
    while (IsAttributeNameChar(*p)) {
        ++p;
        while (IsAttributeNameChar(*p))
            ++p;
        SkipSpace(p);
        if (*p != '=')
            return Node::kBroken;
        ++p;
        SkipSpace(p);
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return Node::kBroken;
        ++p;
        while (*p != '\0' && *p != quote)
            ++p;
        if (*p != quote)
            return Node::kBroken;
        ++p;
        SkipSpace(p);
    }
    if (*p == '>') {
        ++p;
        return Node::kOpen;
    }
    if (p[0] == '/' && p[1] == '>') {
        p += 2;
        return Node::kClosed;
    }
    return Node::kBroken;
}

} // namespace

int XmlNestingDepth(const char* text)
{
    if (!text)
        return -1;
    const char* p = text;
    if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF)
        p += 3;
    int depth = 0;
    int deepest = 0;
    for (;;) {
        SkipSpace(p);
        if (*p == '\0')
            return depth == 0 ? deepest : -1;
        if (*p != '<') {
            // Text is only allowed inside an element; it runs to the next tag.
            if (depth == 0)
                return -1;
            while (*p != '\0' && *p != '<')
                ++p;
            continue;
        }
        if (depth > 0 && p[1] == '/') {
            // The closing name is not checked against the open element's.
            p += 2;
            SkipName(p);
            SkipSpace(p);
            if (*p != '>')
                return -1;
            ++p;
            --depth;
            continue;
        }
        ++p;
        switch (SkipNode(p)) {
        case Node::kBroken:
            return -1;
        case Node::kOpen:
            if (++depth > deepest)
                deepest = depth;
            break;
        case Node::kClosed:
            break;
        }
    }
}

bool ParseXmlInPlace(rapidxml::xml_document<char>& document, char* text)
{
    document.clear();
    const int depth = XmlNestingDepth(text);
    if (depth < 0 || depth > kMaxXmlNesting)
        return false;
    try {
        document.parse<0>(text);
    } catch (const rapidxml::parse_error&) {
        document.clear();
        return false;
    }
    return true;
}
