#pragma once

class iGUIComponent;

// Asks the HUD for a sparkle at (x, y) (world units) on the component: makes the sparkle
// window (id = the component's id + 1000000, in the component's group) when the group has
// none yet, then posts EVT_SHOW_SPARKLE at once.
void PostSparkleAtComponent(iGUIComponent* component, float x, float y, int layer);
