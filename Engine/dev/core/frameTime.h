#pragma once

// Seconds between the last two logic frames, set by the frame loop once per frame. Per-frame
// code that counts time by the frame (recharges, slides, fades) reads it here.
float GetFrameTime();
void SetFrameTime(float seconds);
