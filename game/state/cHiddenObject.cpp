/*
 * Stores an object's hint points and gives its window the clear texture back.
 */
#include "game/state/cHiddenObject.h"

#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"

void cHiddenObject::SetPoint(const Vec2& point)
{
    hintMarker.first = point;
    // The count tells how many points are valid; an earlier second point stays stored.
    hintMarker.pointCount = 1;
}

void cHiddenObject::SetTwoPoints(const Vec2& p1, const Vec2& p2)
{
    hintMarker.first = p1;
    hintMarker.second = p2;
    hintMarker.pointCount = 2;
}

void cHiddenObject::RestoreTexture()
{
    if (!window)
        return;
    if (cWindow* w = window->AsWindow())
        w->SetTexture(clearImage ? clearImage : &GetNullTexture());
}
