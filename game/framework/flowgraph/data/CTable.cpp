/*
 * Holds the values that other nodes read, search, step through and replace. Loading turns the
 * typed children of "array" into entries, and the count then stays fixed until the next load. A
 * node reaches the table by passing itself to Resolve, which reads its "tableRef" value as a node
 * handle and looks the handle up; entry access then goes through the bounds checks here.
 */
#include "game/framework/flowgraph/data/CTable.h"

#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/framework/flowgraph/nodeHandles.h"
#include "game/state/xmlUtils.h"
#include "platform/os/DebugOutput.h"

#include <tinyxml2.h>

namespace Main::Data {

CTable::CTable()
    : INode("Table")
{
    m_ref.Set(GetHandle());
}

void CTable::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    // Emptied first, so that a second load replaces the entries instead of adding to them.
    m_entries.clear();
    const tinyxml2::XMLElement* array = element ? element->FirstChildElement("array") : nullptr;
    for (const tinyxml2::XMLElement* child = array ? array->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        const char* type = child->Attribute("type");
        const char* text = child->Attribute("value");
        // Children without a type, or with a type not listed below, take no slot: after a number,
        // an unknown type and a string, the string has index 1.
        if (!type)
            continue;
        if (FlowEqualsNoCase(type, "number"))
            m_entries.push_back(NewNumberValue(ParseIntAttribute(text, 0)));
        else if (FlowEqualsNoCase(type, "float"))
            m_entries.push_back(NewFloatValue(ParseFloatAttribute(text, 0.0f)));
        else if (FlowEqualsNoCase(type, "logic"))
            m_entries.push_back(NewLogicValue(ParseBoolAttribute(text, false)));
        else if (FlowEqualsNoCase(type, "string"))
            m_entries.push_back(NewTextValue(text ? text : ""));
    }
    // Set once the list is complete, because "count" hands out this stored value and not the
    // list's size.
    m_count.Set(GetEntryCount());
}

void CTable::Activate()
{
    if (m_sync)
        m_sync->Fire();
}

Value* CTable::GetValue(std::string_view name)
{
    if (FlowEqualsNoCase(name, "tableRef"))
        return &m_ref;
    if (FlowEqualsNoCase(name, "count"))
        return &m_count;
    return nullptr;
}

Value* CTable::GetEntry(int index) const
{
    if (index < 0 || index >= GetEntryCount())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

void CTable::SetEntry(int index, std::unique_ptr<Value> value)
{
    if (index < 0 || index >= GetEntryCount())
        return;
    m_entries[static_cast<std::size_t>(index)] = std::move(value);
}

CTable* CTable::Resolve(INode& asker, bool report)
{
    const Value* ref = asker.GetValue("tableRef");
    CTable* table = ref ? FindNodeOf<CTable>(ref->AsInt()) : nullptr;
    if (!table && report)
        plat::DebugOutput("Wrong table reference in flowgraph!\n");
    return table;
}

} // namespace Main::Data
