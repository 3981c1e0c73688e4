#pragma once

// The direction from the first point to the second, in radians in [0, 2 pi), measured from
// the x axis towards y (world units, y up). Two equal points give 0.
float VectorAngle(float fromX, float fromY, float toX, float toY);
// The same for a segment written {x0, y0, x1, y1}.
float VectorAngle(const float (&segment)[4]);
// An angle brought into [0, 2 pi) (WrapTurn under the name the scene code uses).
float WrapAngle(float angle);
