/*
 * Makes a window drift by a chain of timer events. Load reads the ranges and remembers the
 * window's position as home, EVT_GO_START looks up the attached components and posts the first
 * step, and Step starts the moves and posts its own successor. EVT_GO_DISABLE and the destructor
 * break the chain by cancelling the queued step.
 */
#include "game/framework/gameobjects/cGameObjectHover.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/gameobjects/gameObjectEvents.h"
#include "game/state/mathUtils.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

#include <cmath>

namespace {
constexpr int kEaseHover = 125;
}

cGameObjectHover::~cGameObjectHover()
{
    // A queued step carries this pointer as its data, so it is withdrawn before the object goes.
    // The queue itself may already be gone at shutdown.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_GO_HOVER_STEP, this);
}

bool cGameObjectHover::Load(const tinyxml2::XMLElement* element)
{
    if (!iGameObjectComponent::Load(element))
        return false;
    iGUIComponent* window = m_owner ? m_owner->GetWindow() : nullptr;
    if (!window)
        return false;
    m_home = *window->GetPosition();
    m_transform = window->GetTransform();
    m_windowId = window->GetId();
    m_minTime = ParseFloatAttribute(element->Attribute("minTime"), 0.0f);
    m_maxTime = ParseFloatAttribute(element->Attribute("maxTime"), 0.0f);
    m_minAngle = ParseFloatAttribute(element->Attribute("minAngle"), 0.0f);
    m_maxAngle = ParseFloatAttribute(element->Attribute("maxAngle"), 0.0f);
    m_minDistance = ParseFloatAttribute(element->Attribute("minDistance"), 0.0f);
    m_maxDistance = ParseFloatAttribute(element->Attribute("maxDistance"), 0.0f);
    // Only the guid is kept here. Load runs while the scene's elements are still being created, so
    // a component further down the file cannot be looked up before EVT_GO_START.
    for (const tinyxml2::XMLElement* a = element->FirstChildElement("attach"); a; a = a->NextSiblingElement("attach"))
        m_attached.push_back({ParseIntAttribute(a->Attribute("guid"), -1), nullptr, {}});
    return true;
}

bool cGameObjectHover::OnEvent(int eventId, void* data, int)
{
    switch (eventId) {
    case EVT_GO_START:
        if (cGUIMenu* group = m_owner ? m_owner->GetWindowGroup() : nullptr) {
            for (sAttached& a : m_attached) {
                // A guid the group lacks moves nothing (the lookup fallback would move a stranger).
                iGUIComponent* c = group->HasComponent(a.guid) ? group->GetComponent(a.guid) : nullptr;
                a.transform = c ? c->GetTransform() : nullptr;
                if (c)
                    a.position = *c->GetPosition();
            }
        }
        cEventQueue::Instance().Post(EVT_GO_HOVER_STEP, this, m_windowId);
        return true;
    case EVT_GO_HOVER_STEP:
        // Two hover components of one game object share the window id and both receive the event;
        // the data tells whose step it is.
        if (data != this)
            return false;
        Step();
        return true;
    case EVT_GO_DISABLE:
        cEventQueue::Instance().CancelPendingMatching(EVT_GO_HOVER_STEP, this, m_windowId);
        return true;
    default: return false;
    }
}

void cGameObjectHover::Step()
{
    const float d = m_minTime + RandomUpTo(m_maxTime - m_minTime);
    const float angle = m_minAngle + RandomUpTo(m_maxAngle - m_minAngle);
    const float distance = m_minDistance + RandomUpTo(m_maxDistance - m_minDistance);
    // Angles are in radians and the offset is cut to whole pixels: distance 10 at angle 1 gives
    // (5.40, 8.41), so 5 by 8 pixels.
    const Vec2 offset =
        pixelSizeToWorld(TruncToInt(distance * std::cos(angle)), TruncToInt(distance * std::sin(angle)));
    if (m_transform)
        m_transform->Move(m_home, {m_home.x + offset.x, m_home.y + offset.y}, d, -1, kEaseHover, false, 0.0f);
    // The same offset, time and easing as the window, each from its own start position, keep the
    // attached components in formation.
    for (const sAttached& a : m_attached)
        if (a.transform)
            a.transform->Move(a.position, {a.position.x + offset.x, a.position.y + offset.y}, d, -1, kEaseHover,
                              false, 0.0f);
    // The delay equals the move's duration, so the next step falls due as this move ends.
    PostComponentStep(EVT_GO_HOVER_STEP, this, m_windowId, d);
}
