#pragma once
#include "game/scenekit/cRoamingBug.h"

// One of the garden's crawling bugs: it shrinks away from the middle of the screen; the kit's
// bug starts each next move from the event queue.
class cScene11Bug : public cRoamingBug {
public:
    void FaceDirection() override;

    // The scale of a bug whose centre lies the distance (world units) from the screen's middle.
    static float ScaleAtDistance(float distance);
};
