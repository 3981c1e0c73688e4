/*
 * Stores control points and blends them with Bernstein weights, taking binomials from a factorial
 * table built once by the constructor.
 */
#include "Engine/dev/gui/cBezierCurve.h"

#include "Engine/dev/core/cLogger.h"

#include <cmath>

namespace {

constexpr const char* kSource = "cBezierCurve";

// Report sites.
enum : int {
    kLineTooManyPoints = 24,
    kLineEvaluateTooMany = 69,
};

} // namespace

cBezierCurve::cBezierCurve()
{
    m_factorial[0] = 1.0f;
    // The largest entry, 10! = 3628800, is below 2^24, so a float holds each one exactly.
    for (int i = 1; i <= kMaxPoints; ++i)
        m_factorial[static_cast<size_t>(i)] = m_factorial[static_cast<size_t>(i - 1)] * static_cast<float>(i);
}

void cBezierCurve::AddPoint(const Vec2& point)
{
    if (m_count >= kMaxPoints) {
        ReportErrorLine(kSource, kLineTooManyPoints);
        return;
    }
    m_points[static_cast<size_t>(m_count++)] = point;
}

Vec2 cBezierCurve::Evaluate(float t) const
{
    if (m_count <= 0)
        return {};
    if (m_count > kMaxPoints) {
        ReportErrorLine(kSource, kLineEvaluateTooMany);
        return {};
    }
    const int n = m_count - 1;
    Vec2 sum;
    for (int i = 0; i <= n; ++i) {
        const float binomial = m_factorial[static_cast<size_t>(n)] /
                               (m_factorial[static_cast<size_t>(i)] * m_factorial[static_cast<size_t>(n - i)]);
        // Three points at t = 0.5 weigh 0.25, 0.5 and 0.25. At either end pow(0, 0) gives 1, so
        // that end point keeps full weight.
        const float weight = binomial * std::pow(1.0f - t, static_cast<float>(n - i)) * std::pow(t, static_cast<float>(i));
        sum.x += weight * m_points[static_cast<size_t>(i)].x;
        sum.y += weight * m_points[static_cast<size_t>(i)].y;
    }
    return sum;
}
