/*
 * Passes callbacks, reset and path building straight to the roaming-creature base, and adds a
 * polygon that holds eight copied points or, for null, none.
 */
#include "game/scenes/scene25/cScene25.h"

void cScene25::Hook::OnCallback(int param)
{
    cVFXRoamingCreature::OnCallback(param);
}

cScene25::Hook& cScene25::Hook::Reset()
{
    cVFXRoamingCreature::Reset();
    return *this;
}

void cScene25::Hook::BuildPath()
{
    cVFXRoamingCreature::BuildPath();
}

cScene25::Hook& cScene25::Hook::SetPolygon(const Vec2* points)
{
    m_polygon.clear();
    m_polygon.reserve(8);
    if (points)
        m_polygon.assign(points, points + 8);
    return *this;
}
