#pragma once
#include "Engine/dev/vfx/cVFXRoamingCreature.h"

// A crawling bug of a hand-built scene (the garden's and the mill village's): at the end of
// each move it asks for its next one through the event queue (EVT_CALLBACK, param 0, no
// delay), so that the move starts from there rather than from inside the finished one, and a
// scene's Release stops the walk with the bug's own callbacks.
class cRoamingBug : public cVFXRoamingCreature {
public:
    void OnMoveDone() override;
};
