#include "Engine/dev/gui/cGridFalloff.h"

#include <cmath>
#include <cstdlib>

cGridFalloff::cGridFalloff(float power) : m_power(power)
{
    for (int d2 = 0; d2 < static_cast<int>(m_weights.size()); ++d2)
        m_weights[static_cast<size_t>(d2)] = Compute(d2);
}

float cGridFalloff::Compute(int squaredDistance) const
{
    return std::pow(1.0f - std::sqrt(static_cast<float>(squaredDistance)) / 22.624f, m_power);
}

float cGridFalloff::Weight(int rows, int columns) const
{
    // A centre off the grid can lie further away than the table reaches.
    if (std::abs(rows) > kSpan || std::abs(columns) > kSpan)
        return Compute(rows * rows + columns * columns);
    return m_weights[static_cast<size_t>(rows * rows + columns * columns)];
}
