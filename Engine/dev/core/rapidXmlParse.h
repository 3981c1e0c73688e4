#pragma once
#include <rapidxml/rapidxml.hpp>

// The one way the game parses XML with rapidxml. rapidxml descends recursively, so a file
// nested deep enough would overflow the stack: the nesting is measured before parsing.

// Element nesting no data file comes near.
constexpr int kMaxXmlNesting = 256;

// How deep rapidxml's parse<0> of the zero-terminated text would recurse (one level per
// element whose contents it reads), found without recursing; -1 when the parser would refuse
// the text's structure (character references are left to the parser).
int XmlNestingDepth(const char* text);

// Parses the zero-terminated text in place. False (and an empty document) when the text is
// not well-formed XML or nests deeper than kMaxXmlNesting.
bool ParseXmlInPlace(rapidxml::xml_document<char>& document, char* text);
