/*
 * Plays an animated window and signals twice. "Sync" fires within the activation, even when
 * nothing could be played; "onFinish" fires when an event posted with the animation's duration
 * comes back to this node. The finish is therefore timed by the event queue and not reported by
 * the window.
 */
#include "game/framework/flowgraph/components/Animation.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cAnimatedWindowUV2.h"
#include "game/framework/flowgraph/components/componentLookup.h"
#include "game/framework/flowgraph/nodeInputs.h"

namespace vuzu::Components {

Animation::Animation()
    : INode("Animation")
{
}

Animation::~Animation()
{
    // The queue is asked for only while it is alive, as a node may be destroyed after it.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_ANIMATION_FINISHED, this);
}

void Animation::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_onFinish = FindOutput("onFinish");
}

void Animation::Activate()
{
    int group = -1;
    int id = -1;
    iGUIComponent* target = FindCurrentSceneWindow(*this, group, id, "Animation", __LINE__);
    // A placeholder (the scene left the animation out) or any other kind of window has no
    // animation to play: refused, and "onFinish" never comes.
    cAnimatedWindowUV2* window = target ? target->AsAnimatedWindowUV2() : nullptr;
    if (target && !window)
        ReportErrorLine("Animation", __LINE__);
    if (window) {
        // Recorded only when a window is really played, so a refused activation leaves the
        // previous group and id in place.
        m_playedGroup = group;
        m_playedId = id;
        const float duration = window->GetDuration();
        window->SetVisible(true);
        window->SetPaused(false);
        window->Play();
        cEventQueue::Instance().Post(EVT_ANIMATION_FINISHED, this, -1, duration);
    }
    FirePort(m_sync);
}

bool Animation::OnEvent(int eventId, void* data, int param)
{
    if (eventId != EVT_ANIMATION_FINISHED || data != this || IsKeyboardEvent(param))
        return false;
    FirePort(m_onFinish);
    // The event was meant for this node alone, so it is reported as handled and a parent group
    // passes it no further.
    return true;
}

} // namespace vuzu::Components
