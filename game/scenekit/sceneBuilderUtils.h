#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/state/hoListSlots.h"

class cTimer;
class iGUIComponent;

// Free helpers that hand-built scenes use beside cSceneBuilder.

// Opens the group as a close-up (EVT_OPEN_ZOOM with {group id, -1}); a drop of the held item
// pending this frame is dropped first, so the click that opens the close-up does not also
// drop the item.
void PostOpenZoom(int groupId);
// eventId: EVT_HINT_SHOW_POS or EVT_HINT_SHOW_POS_KEEP; (x, y) in world units.
void PostHintTarget(int eventId, float x, float y);
bool NearlyEqualPoints(float x1, float y1, float x2, float y2, float tolerance);
// The first batch is born with random ages, so the effect looks as if it had been running.
void RestartEmitter(iGUIComponent* component);
// Pulses the component's alpha multiplier of owner 0 with the timer.
void PulseAlpha(cTimer& timer, float period, iGUIComponent* component);
// Drags the window with the mouse (centre = mouse + (dx, dy)); below the inventory line the
// drag ends as if the button were released (EVT_MOUSE_LEFT_UP with the parameter).
void DragWindowWithMouse(int param, iGUIComponent* window, float dx, float dy);
