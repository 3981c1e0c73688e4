/*
 * Answers "index" by searching the table anew at each request, so the result follows later changes
 * to the table or to the "value" input. Activation does no searching and just passes control on to
 * "Sync".
 */
#include "game/framework/flowgraph/data/CGetIndexOf.h"

#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/data/CTable.h"
#include "game/framework/flowgraph/flowText.h"

#include <string>

namespace Main::Data {

void CGetIndexOf::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void CGetIndexOf::Activate()
{
    if (m_sync)
        m_sync->Fire();
}

Value* CGetIndexOf::GetValue(std::string_view name)
{
    if (!FlowEqualsNoCase(name, "index"))
        return INode::GetValue(name);
    CTable* table = CTable::Resolve(*this, true);
    if (!table)
        return INode::GetValue(name);
    // Stays -1 when there is no value to look for, the table is empty or nothing matches.
    int found = -1;
    const Value* sought = INode::GetValue("value");
    if (sought && table->GetEntryCount() > 0) {
        // Own copy: an entry of the same kind would overwrite the shared text buffer.
        const std::string soughtText = sought->AsString();
        for (int i = 0; i < table->GetEntryCount(); ++i) {
            const Value* entry = table->GetEntry(i);
            if (entry && FlowEqualsNoCase(entry->AsString(), soughtText)) {
                found = i;
                break;
            }
        }
    }
    m_found.Set(found);
    // The result lives in the node, so the next request overwrites it.
    return &m_found;
}

} // namespace Main::Data
