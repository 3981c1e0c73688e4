/*
 * Branches the flow on one stored bit, reading the scene's record afresh at each activation.
 */
#include "game/framework/flowgraph/components/GetBit.h"

#include "game/framework/flowgraph/components/componentLookup.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/state/cSceneRecord.h"

namespace vuzu::Components {

GetBit::GetBit()
    : INode("GetBit")
{
}

void GetBit::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_true = FindOutput("True");
    m_false = FindOutput("False");
}

void GetBit::Activate()
{
    const int bit = InputInt(*this, "bitId", 0);
    const cSceneRecord* record = FindSceneRecord(*this);
    // Without a current profile the record is null, which counts as a clear bit.
    FirePort(record && record->GetBit(bit) ? m_true : m_false);
}

} // namespace vuzu::Components
