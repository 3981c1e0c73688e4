#pragma once

// Shapes linear progress t (normally 0..1) by curve type; f is the frequency of the
// oscillating curves. Unknown types are linear.
float Ease(float t, int type, float f);
