#pragma once
#include "Engine/dev/core/rapidXmlParse.h"

#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Small helpers for the databases read with rapidxml (element walks, names without regard to
// case, texts), so that every loader treats broken files the same way.

using RapidNode = rapidxml::xml_node<char>;

// Reads a data file whole (through the engine's file function and the data-path resolver).
// False when it cannot be read or holds nothing; the buffer then ends with its zero byte only.
bool ReadXmlFileBuffer(std::wstring_view path, std::vector<char>& buffer);

// The name compared without regard to case (ASCII).
bool XmlNameIs(const RapidNode* node, std::string_view name);
// The element's text (its first text child), empty when it has none.
std::string_view XmlText(const RapidNode* node);
// The value of the first attribute, or nothing when the element has no attribute.
const rapidxml::xml_attribute<char>* XmlFirstAttribute(const RapidNode* node);

// Child elements only (text nodes skipped). With a name, the first one of that name without
// regard to case.
RapidNode* XmlFirstChildElement(const RapidNode* node, std::string_view name = {});
RapidNode* XmlNextSiblingElement(const RapidNode* node, std::string_view name = {});

// A data file parsed with rapidxml; the nodes point into the text it keeps.
class cRapidXmlDocument {
public:
    // False when the file cannot be read or is not well-formed XML.
    bool Load(std::wstring_view path);
    // The first top-level element with exactly this name, or null.
    RapidNode* FindRoot(std::string_view name) const;

private:
    std::vector<char> m_buffer;
    std::unique_ptr<rapidxml::xml_document<char>> m_document;
};
