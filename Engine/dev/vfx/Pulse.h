#pragma once

// 0..1 and back once per period: 0.5 + 0.5 sin(2 pi t / period + 2 pi phase); a period of
// 0 stands still at the phase.
float Pulse(float t, float period, float phase);
