/*
 * Draws a beetle as two body windows that follow an invisible carrier window. CreateBodyWindows
 * reads the group and the user value, so both must be set before it. FaceDirection lets the base
 * class turn the carrier first, then copies its centre and rotation to the bodies, sizes them and
 * swaps the one that shows.
 */
#include "game/scenes/scene21/cScene21Bug.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cWindow.h"

#include <cmath>

namespace {

constexpr int kLinear = 2;

cWindow* AddBody(int groupId, int id, cTexture* texture)
{
    cGUIManager* gui = cGUIManager::Instance();
    cWindow* w = gui ? gui->AddWindow(groupId) : nullptr;
    if (w) {
        w->Init(0, id, texture, {0.0f, 0.0f}, textureWorldSize(texture));
        w->SetFilter(kLinear);
    }
    return w;
}

Vec2 WorldSizeOf(cTexture* texture)
{
    return texture ? texture->GetWorldSize() : Vec2{};
}

} // namespace

// The middle gives 0.27, a distance of 0.55 gives 0.195 and 1.1 gives 0.12; past 1.98 the result
// turns negative.
float cScene21Bug::ScaleAtDistance(float distance)
{
    return (1.0f - distance / 1.1f) * 0.15f + 0.12f;
}

void cScene21Bug::CreateBodyWindows(cTexture* textureA, cTexture* textureB)
{
    m_textureA = textureA ? textureA : &GetNullTexture();
    m_textureB = textureB ? textureB : &GetNullTexture();
    m_bodyA = AddBody(m_groupId, kFirstBodyA + m_userValue, m_textureA);
    m_bodyB = AddBody(m_groupId, kFirstBodyB + m_userValue, m_textureB);
    if (m_bodyA)
        m_bodyA->SetVisible(true);
    if (m_bodyB)
        m_bodyB->SetVisible(false);
}

cScene21Bug& cScene21Bug::SetScale(float factor)
{
    m_scale = factor;
    if (m_bodyA)
        m_bodyA->SetSize(WorldSizeOf(m_textureA) * factor);
    if (m_bodyB)
        m_bodyB->SetSize(WorldSizeOf(m_textureB) * factor);
    return *this;
}

void cScene21Bug::FaceDirection()
{
    cRoamingBug::FaceDirection();
    cWindow* carrier = GetWindow();
    if (!carrier)
        return;
    const Vec2 centre = carrier->GetCentre();
    const float angle = carrier->GetRotation();
    // Sized first, so the body keeps the carrier's centre exactly.
    SetScale(ScaleAtDistance(std::sqrt(centre.x * centre.x + centre.y * centre.y)));
    for (cWindow* body : {m_bodyA, m_bodyB}) {
        if (!body)
            continue;
        body->SetCentre(centre);
        body->SetRotation(angle);
        // The swap relies on the bodies starting opposite, A shown and B hidden; equal starts
        // would make them blink together.
        body->SetVisible(!body->IsVisible());
    }
}
