#pragma once
#include <rapidxml/rapidxml.hpp>

// The one way the game parses XML with rapidxml. rapidxml descends recursively, so a file
// nested deep enough would overflow the stack: the nesting is checked before parsing.

// Element nesting no data file comes near.
constexpr int kMaxXmlNesting = 256;

// Parses the zero-terminated text in place. False (and an empty document) when the text is
// not well-formed XML or nests deeper than kMaxXmlNesting.
bool ParseXmlInPlace(rapidxml::xml_document<char>& document, char* text);
