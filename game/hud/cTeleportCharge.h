#pragma once

// The amulet's recharge after a jump, counted every frame while the HUD runs, whether the map
// is open or not: the whole frame time in difficulty mode 1, half of it in mode 2, nothing in
// other modes. Frames of 0.1 s or more (loading, pauses) do not count. The map's amulet shows
// the charge: its glow turns with it, and the charged picture comes once the charge is full.
class cTeleportCharge {
public:
    static constexpr float kLongestCountedFrame = 0.1f;

    // Once per frame.
    void Update();
};
