/*
 * Keeps a texture scrolling by a chain of one-second timer steps. Load turns angle and speed into
 * a step vector, EVT_GO_START posts the first step, and each step handled starts a scroll and
 * posts the next.
 */
#include "game/framework/gameobjects/cGameObjectScroll.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/gameobjects/gameObjectEvents.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

#include <cmath>

namespace {
constexpr int kEaseLinear = 100;
}

cGameObjectScroll::~cGameObjectScroll()
{
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_GO_SCROLL_STEP, this);
}

bool cGameObjectScroll::Load(const tinyxml2::XMLElement* element)
{
    if (!iGameObjectComponent::Load(element))
        return false;
    iGUIComponent* window = m_owner ? m_owner->GetWindow() : nullptr;
    if (!window)
        return false;
    window->SetRenderStates(1, 5, 2, 4, 2, 0);
    m_transform = window->GetTransform();
    m_windowId = window->GetId();
    const float angle = ParseFloatAttribute(element->Attribute("angle"), 0.0f);
    const float speed = ParseFloatAttribute(element->Attribute("speed"), 0.0f);
    // Speed is cut to whole pixels before conversion: 30.7 counts as 30, and 0.5 gives no
    // movement. The angle is in radians, so 0 scrolls along x alone.
    const float s = pixelSizeToWorld(TruncToInt(speed), 0).x;
    m_step = {s * std::cos(angle), s * std::sin(angle)};
    return true;
}

bool cGameObjectScroll::OnEvent(int eventId, void* data, int)
{
    if (eventId == EVT_GO_START) {
        cEventQueue::Instance().Post(EVT_GO_SCROLL_STEP, this, m_windowId);
        return true;
    }
    // Scroll time and delay are both one second, so consecutive linear scrolls join up without a
    // pause.
    if (eventId == EVT_GO_SCROLL_STEP && data == this) {
        if (m_transform)
            m_transform->ScrollTexture(m_step, 1.0f, -1, kEaseLinear, 0.0f);
        PostComponentStep(EVT_GO_SCROLL_STEP, this, m_windowId, 1.0f);
        return true;
    }
    return false;
}
