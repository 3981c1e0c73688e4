#pragma once
#include "Engine/dev/core/vectors.h"

#include <array>
#include <cstddef>

// A Bezier curve of up to ten control points, evaluated with the Bernstein sum.
class cBezierCurve {
public:
    static constexpr int kMaxPoints = 10;

    cBezierCurve();

    // Ignored (with an error report) once the curve holds kMaxPoints.
    void AddPoint(const Vec2& point);
    void Clear() { m_count = 0; }
    int GetPointCount() const { return m_count; }
    const Vec2& GetPoint(int i) const { return m_points[static_cast<std::size_t>(i)]; }

    // The point at t (0 = first control point, 1 = last); (0, 0) without points.
    Vec2 Evaluate(float t) const;

private:
    std::array<float, kMaxPoints + 1> m_factorial{};
    std::array<Vec2, kMaxPoints> m_points{};
    int m_count = 0;
};
