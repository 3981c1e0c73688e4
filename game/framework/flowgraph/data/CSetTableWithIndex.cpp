/*
 * Writes into a table when activated: it resolves the table, reads the inputs, clones the value
 * and gives the clone to the table, which owns it from then on.
 */
#include "game/framework/flowgraph/data/CSetTableWithIndex.h"

#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/data/CTable.h"

namespace Main::Data {

void CSetTableWithIndex::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void CSetTableWithIndex::Activate()
{
    if (CTable* table = CTable::Resolve(*this, false)) {
        const Value* indexValue = INode::GetValue("index");
        const int index = indexValue ? indexValue->AsInt() : 0;
        const Value* value = INode::GetValue("value");
        // Copied before the old entry goes: the value may be that very entry.
        if (value && index >= 0 && index < table->GetEntryCount()) {
            if (std::unique_ptr<Value> copy = CloneValue(value))
                table->SetEntry(index, std::move(copy));
        }
    }
    // Control goes on even when nothing was stored, for instance after a bad reference or index.
    if (m_sync)
        m_sync->Fire();
}

} // namespace Main::Data
