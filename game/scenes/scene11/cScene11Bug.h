#pragma once
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

// One of the garden's crawling bugs: it shrinks away from the middle of the screen, and starts
// each next move from the event queue rather than from inside the finished one.
class cScene11Bug : public cVFXRoamingCreature {
public:
    void FaceDirection() override;
    void OnMoveDone() override;

    // The scale of a bug whose centre lies the distance (world units) from the screen's middle.
    static float ScaleAtDistance(float distance);
};
