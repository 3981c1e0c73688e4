/*
 * Asks the current profile about one item and fires one of two ports; the answer is not kept, so
 * each activation sees the latest state.
 */
#include "game/framework/flowgraph/hud/WasInvObjectFound.h"

#include "game/framework/flowgraph/hud/hudNodeSupport.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/state/cPlayerProfile.h"

namespace vuzu::Components {

void WasInvObjectFound::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_true = FindOutput("True");
    m_false = FindOutput("False");
}

void WasInvObjectFound::Activate()
{
    const cPlayerProfile* profile = CurrentProfile();
    // Without a profile the answer is "False", and "invGuid" is not even read.
    const bool found = profile && profile->IsItemFound(InputInt(*this, "invGuid", 0));
    FirePort(found ? m_true : m_false);
}

} // namespace vuzu::Components
