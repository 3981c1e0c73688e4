#include "game/state/rapidXmlUtils.h"

#include "Engine/dev/core/utils.h"

namespace {

// rapidxml descends recursively; no data file nests anywhere near this deep.
constexpr int kMaxNesting = 256;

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
            if (previous != '/' && ++depth > kMaxNesting)
                return false;
            if (p < end)
                ++p;
        }
    }
    return true;
}

bool Matches(const RapidNode* node, std::string_view name)
{
    return node->type() == rapidxml::node_element && (name.empty() || XmlNameIs(node, name));
}

} // namespace

bool ReadXmlFileBuffer(std::wstring_view path, std::vector<char>& buffer)
{
    buffer.clear();
    if (readFileToBuffer(path, &buffer) != 0 || buffer.size() <= 1) {
        buffer.assign(1, '\0');
        return false;
    }
    return true;
}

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

bool XmlNameIs(const RapidNode* node, std::string_view name)
{
    if (!node || node->name_size() != name.size())
        return false;
    const char* n = node->name();
    for (size_t i = 0; i < name.size(); ++i) {
        char a = n[i];
        char b = name[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

std::string_view XmlText(const RapidNode* node)
{
    if (!node)
        return {};
    return std::string_view(node->value(), node->value_size());
}

const rapidxml::xml_attribute<char>* XmlFirstAttribute(const RapidNode* node)
{
    return node ? node->first_attribute() : nullptr;
}

RapidNode* XmlFirstChildElement(const RapidNode* node, std::string_view name)
{
    if (!node)
        return nullptr;
    for (RapidNode* child = node->first_node(); child; child = child->next_sibling())
        if (Matches(child, name))
            return child;
    return nullptr;
}

RapidNode* XmlNextSiblingElement(const RapidNode* node, std::string_view name)
{
    if (!node)
        return nullptr;
    for (RapidNode* sibling = node->next_sibling(); sibling; sibling = sibling->next_sibling())
        if (Matches(sibling, name))
            return sibling;
    return nullptr;
}

bool cRapidXmlDocument::Load(std::wstring_view path)
{
    m_document = std::make_unique<rapidxml::xml_document<char>>();
    return ReadXmlFileBuffer(path, m_buffer) && ParseXmlInPlace(*m_document, m_buffer.data());
}

RapidNode* cRapidXmlDocument::FindRoot(std::string_view name) const
{
    RapidNode* root = m_document ? XmlFirstChildElement(m_document.get()) : nullptr;
    while (root && std::string_view(root->name(), root->name_size()) != name)
        root = XmlNextSiblingElement(root);
    return root;
}
