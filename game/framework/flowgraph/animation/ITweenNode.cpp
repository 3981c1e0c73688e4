/*
 * Runs the life of a one-tween node: load finds the ports, activation starts the subclass's tween
 * and posts a completion event, and that event fires "onFinish". The timing rests on the event
 * queue, not on the tween, so completion also comes when no tween could start. The queued event
 * carries this node's address, so both disposal and destruction withdraw it.
 */
#include "game/framework/flowgraph/animation/ITweenNode.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/animation/TargetRef.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace Main::Animation {

ITweenNode::ITweenNode(int finishEventId)
    : m_finishEventId(finishEventId)
{
}

ITweenNode::~ITweenNode()
{
    // A node destroyed after the queue at shutdown must not call into it.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(m_finishEventId, this);
}

void ITweenNode::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_onFinish = FindOutput("onFinish");
    // Without an element the subclass's default attributes stand.
    if (element)
        LoadAttributes(*element);
}

float ITweenNode::ReadDuration()
{
    return InputFloat(*this, "time", 0.0f);
}

void ITweenNode::Activate()
{
    int componentId = 0;
    iGUIComponent* component = FindAnimationTarget(*this, &componentId);
    // Read outside the target check because the completion event needs it even when there is no
    // component.
    const float duration = ReadDuration();
    if (component) {
        if (cGUITransform* tween = component->GetTransform())
            StartTween(*component, *tween, duration);
        else
            ReportErrorLine("ITweenNode", __LINE__);
    }
    // Below the queue's least delay this comes back at once: "onFinish" before "Sync".
    cEventQueue::Instance().Post(m_finishEventId, this, FinishParam(componentId), duration);
    FirePort(m_sync);
}

bool ITweenNode::OnEvent(int eventId, void* data, int param)
{
    // Only compared, never read: a Scale's parameter is a component id of any value.
    (void)param;
    // The id alone does not single out a node: FadeIn and the rotate nodes share 190563, so the
    // data must match too.
    if (eventId != m_finishEventId || data != this)
        return false;
    // Runs before the port, so nodes behind "onFinish" see the final state, such as a component
    // hidden by FadeOutIn.
    OnFinished();
    FirePort(m_onFinish);
    return true;
}

iGUIComponent* ITweenNode::FindDisposeTarget()
{
    return FindAnimationTarget(*this);
}

void ITweenNode::Dispose()
{
    if (iGUIComponent* component = FindDisposeTarget()) {
        if (cGUITransform* tween = component->GetTransformIfMade())
            tween->StopAll();
    }
    // Every waiting copy, whatever component id a Scale gave it.
    cEventQueue::Instance().CancelPendingWithData(m_finishEventId, this);
    INode::Dispose();
}

int ITweenNode::EasingAttribute(const tinyxml2::XMLElement& element)
{
    return ParseIntAttribute(element.Attribute("interpolation"), kDefaultEasing);
}

bool ITweenNode::CenteredAttribute(const tinyxml2::XMLElement& element)
{
    return ParseBoolAttribute(element.Attribute("centered"), false);
}

} // namespace Main::Animation
