#include "game/framework/flowgraph/data/CForEach.h"

#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/data/CTable.h"
#include "game/framework/flowgraph/flowText.h"

namespace Main::Data {

void CForEach::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_finish = FindOutput("onFinish");
}

void CForEach::Activate()
{
    // Each round counts as an activation, as a For's does.
    const ActivationBudget::cTrigger trigger;
    if (m_sync) {
        if (CTable* table = CTable::Resolve(*this, true)) {
            // The count is read anew each round; tables never change size, but stay safe.
            for (int i = 0; i < table->GetEntryCount() && ActivationBudget::Take(); ++i) {
                m_index.Set(i);
                m_sync->Fire();
            }
        }
    }
    if (m_finish)
        m_finish->Fire();
}

Value* CForEach::GetValue(std::string_view name)
{
    if (FlowEqualsNoCase(name, "index"))
        return &m_index;
    if (FlowEqualsNoCase(name, "value")) {
        CTable* table = CTable::Resolve(*this, true);
        return table ? table->GetEntry(m_index.AsInt()) : nullptr;
    }
    return INode::GetValue(name);
}

} // namespace Main::Data
