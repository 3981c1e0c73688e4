/*
 * Loads XML text into a buffer, parses it in place and walks the resulting tree by element. The
 * walkers accept a null node and answer null or empty, so callers can chain lookups and test only
 * the last one. Nodes and returned text are views into the parsed buffer and last no longer than
 * it does.
 */
#include "game/state/rapidXmlUtils.h"

#include "Engine/dev/core/utils.h"

namespace {

// An empty name matches any element; text, comments and other node kinds never match.
bool Matches(const RapidNode* node, std::string_view name)
{
    return node->type() == rapidxml::node_element && (name.empty() || XmlNameIs(node, name));
}

} // namespace

bool ReadXmlFileBuffer(std::wstring_view path, std::vector<char>& buffer)
{
    buffer.clear();
    // The buffer's closing zero counts towards its size, so a size of 1 means no content. On
    // failure a lone zero is put back, leaving data() a valid empty string.
    if (readFileToBuffer(path, &buffer, plat::datakind::kXml) != 0 || buffer.size() <= 1) {
        buffer.assign(1, '\0');
        return false;
    }
    return true;
}

// Lengths are compared first, then letters with A to Z lowered on both sides: "Page" equals
// "page". Bytes outside that range must match exactly.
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

// The search begins after the given node, so passing the last match back in steps through all the
// matches.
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
    // The old tree is dropped before the buffer its nodes point into is refilled. If reading
    // fails, the new document stays empty and FindRoot returns null.
    m_document = std::make_unique<rapidxml::xml_document<char>>();
    return ReadXmlFileBuffer(path, m_buffer) && ParseXmlInPlace(*m_document, m_buffer.data());
}

RapidNode* cRapidXmlDocument::FindRoot(std::string_view name) const
{
    RapidNode* root = m_document ? XmlFirstChildElement(m_document.get()) : nullptr;
    // The comparison is exact in case, so it cannot go through XmlNameIs.
    while (root && std::string_view(root->name(), root->name_size()) != name)
        root = XmlNextSiblingElement(root);
    return root;
}
