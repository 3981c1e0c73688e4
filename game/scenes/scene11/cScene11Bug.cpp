/*
 * Sets a bug's size from its distance to the screen's middle, renewed whenever it turns to face
 * its direction.
 */
#include "game/scenes/scene11/cScene11Bug.h"

#include "Engine/dev/gui/cWindow.h"

#include <cmath>

float cScene11Bug::ScaleAtDistance(float distance)
{
    // Gives 0.45 at the middle and 0.3 at distance 1.1.
    return (1.0f - distance / 1.1f) * 0.15f + 0.3f;
}

void cScene11Bug::FaceDirection()
{
    cVFXRoamingCreature::FaceDirection();
    if (cWindow* w = GetWindow()) {
        const Vec2 c = w->GetCentre();
        SetScale(ScaleAtDistance(std::sqrt(c.x * c.x + c.y * c.y)));
    }
}
