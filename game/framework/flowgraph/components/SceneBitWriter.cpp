/*
 * Holds the shared work of TrueBit and FalseBit: the constructor fixes the value, and each
 * activation writes it to the bit.
 */
#include "game/framework/flowgraph/components/SceneBitWriter.h"

#include "game/framework/flowgraph/components/componentLookup.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/state/cSceneRecord.h"

namespace vuzu::Components {

SceneBitWriter::SceneBitWriter(std::string typeName, bool on)
    : INode(std::move(typeName)), m_on(on)
{
}

void SceneBitWriter::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void SceneBitWriter::Activate()
{
    const int bit = InputInt(*this, "bitId", 0);
    // Without a current profile nothing is written, yet the flow goes on.
    if (cSceneRecord* record = FindSceneRecord(*this))
        record->SetBit(bit, m_on);
    FirePort(m_sync);
}

} // namespace vuzu::Components
