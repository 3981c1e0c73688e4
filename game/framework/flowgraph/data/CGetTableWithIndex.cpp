/*
 * Resolves the table and the index afresh at each request for "value", so nothing is cached
 * between calls; activation only passes control on to "Sync".
 */
#include "game/framework/flowgraph/data/CGetTableWithIndex.h"

#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/data/CTable.h"
#include "game/framework/flowgraph/flowText.h"

namespace Main::Data {

void CGetTableWithIndex::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void CGetTableWithIndex::Activate()
{
    if (m_sync)
        m_sync->Fire();
}

Value* CGetTableWithIndex::GetValue(std::string_view name)
{
    if (!FlowEqualsNoCase(name, "value"))
        return INode::GetValue(name);
    CTable* table = CTable::Resolve(*this, true);
    if (!table)
        return INode::GetValue(name);
    const Value* index = INode::GetValue("index");
    // A missing index input reads entry 0; an index out of range gives null.
    return table->GetEntry(index ? index->AsInt() : 0);
}

} // namespace Main::Data
