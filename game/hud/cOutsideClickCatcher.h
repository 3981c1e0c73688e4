#pragma once

// The catcher behind the HUD's small notices (group 103402): one invisible window over the
// whole screen that answers clicks only outside the notice's rectangle and then hides the
// notice. Armed by EVT_OUTSIDE_CLICK_ARM with the rectangle and the notice's group; it takes
// clicks from the second frame after, so the click that opened the notice never closes it.
class cOutsideClickCatcher {
public:
    static constexpr int kGroup = 103402;

    // False for events that are not the catcher's.
    bool OnEvent(int eventId, void* data, int param);
};
