/*
 * Drives a repeating alpha pulse through the event queue. Activation stores the inputs and posts a
 * first cycle event; when it comes back, a fade starts and the next event is posted for the moment
 * that fade ends. Inputs are read only at activation, so a later change to them waits for the next
 * one.
 */
#include "game/framework/flowgraph/animation/Glow.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/state/mathUtils.h"

namespace Main::Animation {

Glow::~Glow()
{
    // The node may outlive the queue at shutdown; with no queue there is no event left to
    // withdraw.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_ANIM_GLOW_CYCLE, this);
}

void Glow::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
}

void Glow::Activate()
{
    iGUIComponent* component = FindAnimationTarget(*this);
    m_target.Set(component);
    m_minFrequency = InputFloat(*this, "minFrequency", 1.0f);
    m_maxFrequency = InputFloat(*this, "maxFrequency", 0.5f);
    m_minAlpha = InputFloat(*this, "minAlpha", 0.0f);
    m_maxAlpha = InputFloat(*this, "maxAlpha", 1.0f);
    // Activated again: the pulse restarts rather than running twice as often.
    cEventQueue::Instance().CancelPendingWithData(EVT_ANIM_GLOW_CYCLE, this);
    if (cGUITransform* tween = component ? component->GetTransform() : nullptr) {
        tween->StopAll();
        cEventQueue::Instance().Post(EVT_ANIM_GLOW_CYCLE, this, -1, 0.0f);
    }
    // Fires even when no target was found and no cycle was posted, so the flow goes on.
    FirePort(m_sync);
}

bool Glow::OnEvent(int eventId, void* data, int param)
{
    (void)param;
    if (eventId != EVT_ANIM_GLOW_CYCLE || data != this)
        return false;
    iGUIComponent* component = m_target.Get();
    cGUITransform* tween = component ? component->GetTransform() : nullptr;
    if (!tween)
        return false; // the component went with its group: nothing left to pulse
    // Drawn anew for each cycle; a draw of 0.02 is raised to 0.05.
    float period = RandomRange(m_minFrequency, m_maxFrequency);
    if (!(period >= kMinPeriod)) // also catches not-a-number
        period = kMinPeriod;
    tween->Fade(m_minAlpha, m_maxAlpha, period, -1, kEasing, 0.0f, false);
    cEventQueue::Instance().Post(EVT_ANIM_GLOW_CYCLE, this, -1, period);
    return false;
}

} // namespace Main::Animation
