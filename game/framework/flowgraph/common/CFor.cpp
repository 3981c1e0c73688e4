#include "game/framework/flowgraph/common/CFor.h"

#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/flowText.h"

#include <cstdint>

namespace Main::Common {

void CFor::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void CFor::Activate()
{
    const Value* startValue = INode::GetValue("start");
    const int start = startValue ? startValue->AsInt() : 0;
    const Value* endValue = INode::GetValue("end");
    const int end = endValue ? endValue->AsInt() : 0;
    m_counter.Set(start);
    if (end < start)
        return;
    // Each round counts as an activation, whatever Sync leads to: the rounds a trigger has
    // room for run, the rest are dropped with it.
    const ActivationBudget::cTrigger trigger;
    // Counted wide so an end of INT_MAX still stops.
    for (std::int64_t count = start; count <= end && ActivationBudget::Take(); ++count) {
        m_counter.Set(static_cast<int>(count));
        if (m_sync)
            m_sync->Fire();
    }
    // The counter is left one past the end, as a 32-bit value.
    m_counter.Set(static_cast<int>(static_cast<std::uint32_t>(end) + 1u));
}

Value* CFor::GetValue(std::string_view name)
{
    if (FlowEqualsNoCase(name, "value"))
        return &m_counter;
    return INode::GetValue(name);
}

} // namespace Main::Common
