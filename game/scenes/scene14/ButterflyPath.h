#pragma once

// One record of scene 14's butterfly tables: a seat (where a butterfly rests, how it is turned
// and tinted) or a point of a flight path (kind and colour unused there). Positions are world
// units, angles radians.
struct ButterflySeat {
    int kind = 0;
    float x = 0.0f;
    float y = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;
    int red = 255;
    int green = 255;
    int blue = 255;
};

enum class ButterflyField { kX, kY, kPitch, kYaw, kRoll };

// The flight spline of one field at progress t (0..1) over a path of `length` points that
// starts at `start`: N + 1 uniform Catmull-Rom segments through start, P0 .. P(N-1), the last
// one carrying on past P(N-1) in its last direction. t = 1 is the end of that last segment;
// t outside 0..1 is clamped, and no point outside the path is ever read (a path too short for
// its four control values repeats its end points). No path gives the start.
float SampleButterflyPath(const ButterflySeat* path, int length, float t, float start, ButterflyField field);
