/*
 * Sets or clears one map bit in a scene's record of the current profile, the direction being fixed
 * by the subclass's constructor argument. Bad data is reported rather than stopping the graph.
 */
#include "game/framework/flowgraph/hud/InterestNode.h"

#include "Engine/dev/core/cLogger.h"
#include "game/framework/flowgraph/hud/hudNodeSupport.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace vuzu::Components {

namespace {

constexpr const char* kSource = "InterestNode";
// These numbers tell the node's two failures apart in the error report.
constexpr int kLineBadInterest = 1;
constexpr int kLineNoProfile = 2;

} // namespace

void InterestNode::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    // A missing attribute becomes -1, which Activate refuses; 0 and 31 are accepted, 32 is not.
    m_interest = ParseIntAttribute(element ? element->Attribute("interest") : nullptr, -1);
}

void InterestNode::Activate()
{
    const int scene = InputInt(*this, "sceneId", CurrentSceneNumber());
    cPlayerProfile* profile = CurrentProfile();
    // A missing or out-of-range number would otherwise wrap onto another interest's bit.
    if (m_interest < 0 || m_interest >= kInterestCount) {
        ReportErrorLine(kSource, kLineBadInterest);
    } else if (!profile) {
        ReportErrorLine(kSource, kLineNoProfile);
    } else if (m_discover) {
        profile->GetSceneRecord(scene).SetMapInterest(m_interest);
    } else {
        profile->GetSceneRecord(scene).ClearMapInterest(m_interest);
    }
    // Fires after a reported error too, so the nodes behind this one still run.
    FirePort(m_sync);
}

} // namespace vuzu::Components
