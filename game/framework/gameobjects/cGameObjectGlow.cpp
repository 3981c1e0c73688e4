/*
 * Repeats a fade as a chain of queued events. EVT_GO_START posts the first step, each Step starts
 * one fade and posts the next, and EVT_GO_DISABLE breaks the chain by cancelling what waits. Load
 * has to succeed beforehand, since it fetches the window's transform and the id that the events
 * carry.
 */
#include "game/framework/gameobjects/cGameObjectGlow.h"

#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/gameobjects/gameObjectEvents.h"
#include "game/state/mathUtils.h"
#include "game/state/xmlUtils.h"

#include <tinyxml2.h>

namespace {
constexpr int kEaseGlow = 125;
}

cGameObjectGlow::~cGameObjectGlow()
{
    // A waiting step holds this component's raw address and must not outlive it.
    if (cEventQueue::IsAlive())
        cEventQueue::Instance().CancelPendingWithData(EVT_GO_GLOW_STEP, this);
}

bool cGameObjectGlow::Load(const tinyxml2::XMLElement* element)
{
    if (!iGameObjectComponent::Load(element))
        return false;
    iGUIComponent* window = m_owner ? m_owner->GetWindow() : nullptr;
    if (!window)
        return false;
    // Borrowed from the window, not owned by this component.
    m_transform = window->GetTransform();
    m_windowId = window->GetId();
    m_minTime = ParseFloatAttribute(element->Attribute("minTime"), 0.0f);
    m_maxTime = ParseFloatAttribute(element->Attribute("maxTime"), 0.0f);
    m_minAlpha = ParseFloatAttribute(element->Attribute("minAlpha"), 0.0f);
    m_maxAlpha = ParseFloatAttribute(element->Attribute("maxAlpha"), 0.0f);
    return true;
}

bool cGameObjectGlow::OnEvent(int eventId, void* data, int)
{
    switch (eventId) {
    case EVT_GO_START:
        cEventQueue::Instance().Post(EVT_GO_GLOW_STEP, this, m_windowId);
        return true;
    case EVT_GO_GLOW_STEP:
        // Other glow components use the same event id, so the data pointer tells whose step this
        // is.
        if (data != this)
            return false;
        Step();
        return true;
    case EVT_GO_DISABLE:
        // Cancelling matches on the window id too, so every step has to be posted with m_windowId.
        cEventQueue::Instance().CancelPendingMatching(EVT_GO_GLOW_STEP, this, m_windowId);
        return true;
    default: return false;
    }
}

void cGameObjectGlow::Step()
{
    // With minTime 2 and maxTime 5 this is 2 plus a random part of up to 3, so between 2 and 5.
    const float d = m_minTime + RandomUpTo(m_maxTime - m_minTime);
    if (m_transform)
        m_transform->Fade(m_minAlpha, m_maxAlpha, d, -1, kEaseGlow, 0.0f, false);
    // The next step waits as long as this fade lasts, so one starts when the other ends. It is
    // posted even without a transform.
    PostComponentStep(EVT_GO_GLOW_STEP, this, m_windowId, d);
}
