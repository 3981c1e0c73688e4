/*
 * Reads the "value" attribute for the four constant kinds and stores it as a value of the matching
 * kind, replacing the default set at construction. A missing attribute, or text that fails to
 * scan, ends in that same default: empty text, 0, 0.0 or false.
 */
#include "game/framework/flowgraph/data/IData.h"

#include "game/state/xmlUtils.h"

#include <cstring>
#include <tinyxml2.h>

namespace Main::Data {

namespace {

const char* ValueAttribute(const tinyxml2::XMLElement* element)
{
    return element ? element->Attribute("value") : nullptr;
}

} // namespace

void CText::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    const char* text = ValueAttribute(element);
    SetStored(NewTextValue(text ? text : ""));
}

void CNumber::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    int number = 0;
    const char* text = ValueAttribute(element);
    // A failed scan sets the number back to 0, whatever it left there.
    if (!text || !ScanInt(text, number))
        number = 0;
    SetStored(NewNumberValue(number));
}

void CFloat::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    float number = 0.0f;
    const char* text = ValueAttribute(element);
    if (!text || !ScanFloat(text, number))
        number = 0.0f;
    SetStored(NewFloatValue(number));
}

void CLogic::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    const char* text = ValueAttribute(element);
    bool on = false;
    int number = 0;
    // The two words are matched with case. Other text counts only as a number, so "2" gives true,
    // and a failed scan leaves the false set above.
    if (!text)
        on = false;
    else if (std::strcmp(text, "true") == 0)
        on = true;
    else if (std::strcmp(text, "false") == 0)
        on = false;
    else if (ScanInt(text, number))
        on = number != 0;
    SetStored(NewLogicValue(on));
}

} // namespace Main::Data
