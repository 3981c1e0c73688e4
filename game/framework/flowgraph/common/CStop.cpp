/*
 * Handles the nodes linked to "Stop" before signalling, so whatever "Sync" leads to runs after
 * their disposal was requested.
 */
#include "game/framework/flowgraph/common/CStop.h"

#include "game/framework/flowgraph/IAnchor.h"

namespace Main::Common {

void CStop::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_stop = FindOutput("Stop");
}

void CStop::Activate()
{
    if (m_stop)
        m_stop->DisposeLinked();
    if (m_sync)
        m_sync->Fire();
}

} // namespace Main::Common
