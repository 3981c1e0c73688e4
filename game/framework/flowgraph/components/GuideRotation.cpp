/*
 * Runs a drag as a small state machine. Activate stores the pivot and the window's rotation and
 * posts the begin event; OnEvent then takes the pointer's angle as the zero point. From there
 * Update turns the window by the pointer's angle relative to that point, until a left button
 * release posts the end event and OnEvent folds the turn into the base rotation.
 */
#include "game/framework/flowgraph/components/GuideRotation.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/components/componentLookup.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/sceneCoords.h"
#include "game/state/mathUtils.h"

#include <cmath>
#include <numbers>

namespace vuzu::Components {

GuideRotation::GuideRotation()
    : INode("GuideRotation")
{
}

void GuideRotation::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_onStart = FindOutput("onStart");
    m_onChange = FindOutput("onChange");
    m_onEnd = FindOutput("onEnd");
}

iGUIComponent* GuideRotation::Window()
{
    return FindGuiComponent(m_groupId, m_componentId);
}

float GuideRotation::PointerAngle() const
{
    const Vec2 mouse = getMouseWorldPos();
    return std::atan2(mouse.y - m_pivot.y, mouse.x - m_pivot.x);
}

void GuideRotation::Activate()
{
    // A second activation during a drag is ignored altogether, "Sync" included.
    if (m_active)
        return;
    m_pivot = ToScenePoint(InputInt(*this, "originX", 0), InputInt(*this, "originY", 0));
    m_startAngle = 0.0f;
    m_lastDelta = 0.0f;
    iGUIComponent* window = FindCurrentSceneWindow(*this, m_groupId, m_componentId, "GuideRotation", __LINE__);
    if (window) {
        m_baseRotation = window->GetRotation();
        m_active = true;
        window->SetDragOverEvent(EVT_CURSOR_FINGER);
        cEventQueue::Instance().Post(EVT_GUIDE_BEGIN, this, -1);
    }
    // Fires even when no window was found; no drag starts then and no "onStart" follows.
    FirePort(m_sync);
}

void GuideRotation::Update()
{
    if (!m_active)
        return;
    iGUIComponent* window = Window();
    if (!window) {
        // The window went away under the drag.
        ReportErrorLine("GuideRotation", __LINE__);
        m_active = false;
        return;
    }
    const float delta = PointerAngle() - m_startAngle;
    float change = m_lastDelta - delta;
    // Crossing the far side of the pivot makes the raw angle jump by a whole turn; the change
    // handed on is the short way round.
    constexpr float kPi = std::numbers::pi_v<float>;
    // Going from 3.10 to -3.10 gives a change of 6.20, which becomes about -0.08.
    if (change > kPi)
        change -= 2.0f * kPi;
    else if (change < -kPi)
        change += 2.0f * kPi;
    m_lastDelta = delta;
    window->SetRotationAboutPivot(WrapTurn(delta + m_baseRotation), m_pivot);
    if (std::fabs(change) > 0.0f && m_onChange) {
        // The sign is opposite to the pointer's turn: from 0.10 to 0.15 the change is -0.05,
        // handed on as -50. It is set before the port fires, so nodes reached from there can
        // already read it.
        m_delta.Set(change * 1000.0f);
        FirePort(m_onChange);
    }
}

bool GuideRotation::OnEvent(int eventId, void* data, int param)
{
    if (!m_active || IsKeyboardEvent(param))
        return false;
    if (eventId == EVT_MOUSE_LEFT_UP) {
        // The drag ends only when the posted event comes back; false leaves the release unclaimed.
        cEventQueue::Instance().Post(EVT_GUIDE_END, this, -1);
        return false;
    }
    // Other nodes of this type post the same ids, so the data pointer tells whose event it is.
    if (data != this)
        return false;
    if (eventId == EVT_GUIDE_BEGIN) {
        m_startAngle = PointerAngle();
        FirePort(m_onStart);
        return true;
    }
    if (eventId == EVT_GUIDE_END) {
        // Cleared before "onEnd" fires, so a flow leading back to Activate can start a new drag.
        m_active = false;
        // Kept in one turn, as during the drag, so that angle checks after it still match.
        m_baseRotation = WrapTurn(m_baseRotation + m_lastDelta);
        m_lastDelta = 0.0f;
        if (iGUIComponent* window = Window())
            window->SetRotationAboutPivot(m_baseRotation, m_pivot);
        FirePort(m_onEnd);
        return true;
    }
    return false;
}

Value* GuideRotation::GetValue(std::string_view name)
{
    if (FlowEqualsNoCase(name, "delta"))
        return &m_delta;
    return INode::GetValue(name);
}

} // namespace vuzu::Components
