#include "Engine/dev/gui/cGridFalloff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The formula the scenes computed for every vertex every frame, with its float steps.
float Formula(int rows, int columns, float power)
{
    const float dr = static_cast<float>(rows);
    const float dc = static_cast<float>(columns);
    return std::pow(1.0f - std::sqrt(dr * dr + dc * dc) / 22.624f, power);
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

// Every offset a wave centred on or off a 16 x 16 grid can ask for gives the formula's very value,
// since the meshes' vertices (and so the pictures) must not move by a rounding.
TEST(GridFalloffTest, WeightsAreTheFormulasValuesBitForBit)
{
    for (float power : {6.0f, 10.0f}) {
        const cGridFalloff falloff(power);
        for (int centreRow = -3; centreRow <= 18; ++centreRow)
            for (int centreColumn = -3; centreColumn <= 18; ++centreColumn)
                for (int row = 0; row < 16; ++row)
                    for (int column = 0; column < 16; ++column) {
                        const int dr = row - centreRow;
                        const int dc = column - centreColumn;
                        ASSERT_TRUE(SameBits(falloff.Weight(dr, dc), Formula(dr, dc, power)))
                            << "power " << power << ", offset (" << dr << ", " << dc << ")";
                    }
    }
}
