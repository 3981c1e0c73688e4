/*
 * Connects one window to the flowgraph in both directions. Load finds the window by the "id"
 * attribute and gives it this node's event ids; when such an event arrives with the window as
 * data, OnEvent maps the id to a port and fires it. GetValue answers questions about the window's
 * place and state at the moment of asking, and Activate can change its cursor. Without a window
 * the node still fires "Sync" on activation, but it ignores events and leaves every value to
 * INode.
 */
#include "game/framework/flowgraph/components/ClickableWindow.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/flowgraph/components/componentLookup.h"
#include "game/framework/flowgraph/flowText.h"
#include "game/framework/flowgraph/nodeInputs.h"
#include "game/framework/sceneCoords.h"

#include <tinyxml2.h>

#include <cstdio>

namespace vuzu::Components {

int CursorShapeEvent(std::string_view name)
{
    static constexpr struct {
        const char* name;
        int event;
    } kShapes[] = {
        {"hand", EVT_CURSOR_HAND},   {"finger", EVT_CURSOR_FINGER}, {"north", EVT_CURSOR_NORTH},
        {"south", EVT_CURSOR_SOUTH}, {"zoom", EVT_CURSOR_ZOOM},     {"gears", EVT_CURSOR_GEARS},
    };
    for (const auto& shape : kShapes) {
        if (FlowEqualsNoCase(name, shape.name))
            return shape.event;
    }
    return -1;
}

ClickableWindow::ClickableWindow(std::string typeName, const EventIds& ids, bool mutedWhileTweening)
    : INode(std::move(typeName)), m_ids(ids), m_mutedWhileTweening(mutedWhileTweening)
{
}

void ClickableWindow::Load(const tinyxml2::XMLElement* element)
{
    INode::Load(element);
    m_sync = FindOutput("Sync");
    m_onClick = FindOutput("onClick");
    m_onClickRelease = FindOutput("onClickRelease");
    m_onClickHold = FindOutput("onClickHold");
    m_onLeft = FindOutput("onMouseOver_Enter");
    m_onEntered = FindOutput("onMouseOver_Leave");

    const char* idText = element ? element->Attribute("id") : nullptr;
    m_componentId = 0;
    // Leading digits are enough for a match: "12abc" gives 12, while a text without a number gives
    // 0.
    if (idText && std::sscanf(idText, "%d", &m_componentId) != 1)
        m_componentId = 0;
    // A window the scene does not have is left alone: the GUI's fallback would hand us
    // another window, whose own events we would overwrite.
    m_component = FindOwnerWindow(*this, m_componentId, "ClickableWindow", __LINE__);
    if (!m_component)
        return;
    m_component->SetPressEvent(m_ids.press);
    m_component->SetClickEvent(m_ids.click);
    m_component->SetDragOverEvent(m_ids.hold);
    m_component->SetLeaveEvent(m_ids.leave);
    m_component->SetEnterEvent(m_ids.enter);
}

void ClickableWindow::Activate()
{
    FirePort(m_sync);
    const Value* cursor = GetValue("cursor");
    if (!cursor || !m_component)
        return;
    const int hover = CursorShapeEvent(cursor->AsString());
    // A name that is not in the table leaves the window's present hover event as it is.
    if (hover != -1)
        m_component->SetHoverEvent(hover);
}

// Gives null for an id outside the set and for a port the node does not have, so FirePort has to
// accept null. The ids of one set must differ, since the first match decides.
IAnchor* ClickableWindow::PortFor(int eventId) const
{
    if (eventId == m_ids.press)
        return m_onClick;
    if (eventId == m_ids.click)
        return m_onClickRelease;
    if (eventId == m_ids.hold)
        return m_onClickHold;
    if (eventId == m_ids.leave)
        return m_onLeft;
    if (eventId == m_ids.enter)
        return m_onEntered;
    return nullptr;
}

bool ClickableWindow::OnEvent(int eventId, void* data, int param)
{
    // Windows may share the same event ids, so the data pointer decides whether the event concerns
    // this node.
    if (!m_component || data != m_component || IsKeyboardEvent(param))
        return false;
    if (m_mutedWhileTweening) {
        // A window that has no transform yet counts as not tweening, so its events get through.
        const cGUITransform* tween = m_component->GetTransformIfMade();
        if (tween && tween->IsRunning())
            return false;
    }
    FirePort(PortFor(eventId));
    // Reported as not handled even after a port has fired, so that other nodes listening to the
    // same window receive the event too.
    return false;
}

Value* ClickableWindow::GetValue(std::string_view name)
{
    if (!m_component)
        return INode::GetValue(name);
    // The names from here on are answered from the window before INode is asked, so an input with
    // one of these names is hidden while a window is present.
    const bool centre = FlowEqualsNoCase(name, "Cx") || FlowEqualsNoCase(name, "Cy");
    const bool corner = FlowEqualsNoCase(name, "X") || FlowEqualsNoCase(name, "Y");
    if (centre || corner) {
        int x = 0;
        int y = 0;
        ToScreenPoint(centre ? m_component->GetCentre() : *m_component->GetPosition(), x, y);
        const bool wantsX = FlowEqualsNoCase(name, "Cx") || FlowEqualsNoCase(name, "X");
        // One m_number serves both coordinates, corner and centre, and also "Guid", so a returned
        // pointer keeps its value only until the next such question. For a corner at screen point
        // 40, 25, asking for "X" and then "Y" leaves both pointers reading 25; callers must read
        // the first value before asking again.
        m_number.Set(wantsX ? x : y);
        return &m_number;
    }
    if (FlowEqualsNoCase(name, "Angle")) {
        m_float.Set(m_component->GetRotation());
        return &m_float;
    }
    if (FlowEqualsNoCase(name, "Visible") || FlowEqualsNoCase(name, "Active")) {
        m_logic.Set(FlowEqualsNoCase(name, "Visible") ? m_component->IsVisible() : m_component->IsEnabled());
        return &m_logic;
    }
    if (FlowEqualsNoCase(name, "Guid")) {
        m_number.Set(m_component->GetId());
        return &m_number;
    }
    return INode::GetValue(name);
}

} // namespace vuzu::Components
