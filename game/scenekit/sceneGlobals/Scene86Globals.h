/*
 * Builds two tables of part sizes and offsets from literals multiplied by four shared factors, so
 * changing one factor rescales both tables consistently. The tables are filled on first use and
 * returned by reference, so callers can also alter single entries.
 */
#pragma once
#include <array>

// Part tables of scene 86.

// The module's base pairs.
constexpr float kScene86P = 1.0f;
// Multiplies x and y of every scale, while kScene86P multiplies z; at 1 both leave the literals as
// written.
constexpr float kScene86Q = 1.0f;
// Shrinks all four offsets of a part: 0.0436 becomes about 0.0257.
constexpr float kScene86A = 0.59f;
// Applies only to x in the second table's five middle rows: 1.33 * 0.5 * 1 = 0.665.
constexpr float kScene86B = 0.5f;

struct sScene86Scale {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct sScene86PartOffset {
    float offsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    sScene86Scale scale;
};

inline std::array<sScene86Scale, 6>& cScene86PartScales()
{
    constexpr float P = kScene86P, Q = kScene86Q;
    // Six rows against seven in the offset table, so index 6 is valid only there.
    static std::array<sScene86Scale, 6> value{{
        {1.12f * Q, 1.3f * Q, 0.3f * P},
        {1.33f * Q, 0.7f * Q, 0.27f * P},
        {1.3f * Q, 1.3f * Q, 0.255f * P},
        {1.3f * Q, 1.3f * Q, 0.31f * P},
        {0.79f * Q, 0.81f * Q, 0.278f * P},
        {1.105f * Q, 1.51f * Q, 0.27f * P},
    }};
    return value;
}

inline std::array<sScene86PartOffset, 7>& cScene86PartOffsets()
{
    constexpr float P = kScene86P, Q = kScene86Q, A = kScene86A, B = kScene86B;
    // The first and last rows are equal and leave out B. Row 2 is not the other table's row 2 with
    // x halved: it has 1.9 and 0.7 where that one has 1.3 and 1.3, so neither table can be derived
    // from the other.
    static std::array<sScene86PartOffset, 7> value{{
        {{-0.01203f * A, 0.0436f * A, 0.06164f * A, 0.05563f * A}, {1.12f * Q, 1.3f * Q, 0.3f * P}},
        {{0.01654f * A, 0.05112f * A, 0.07067f * A, 0.02406f * A}, {1.33f * B * Q, 0.7f * Q, 0.27f * P}},
        {{0.05413f * A, 0.0421f * A, -0.04661f * A, 0.0436f * A}, {1.9f * B * Q, 0.7f * Q, 0.255f * P}},
        {{-0.07367f * A, 0.02706f * A, 0.06164f * A, 0.03608f * A}, {1.3f * B * Q, 1.3f * Q, 0.31f * P}},
        {{-0.004511f * A, 0.05413f * A, -0.06164f * A, 0.04059f * A}, {0.79f * B * Q, 0.81f * Q, 0.278f * P}},
        {{-0.07169f * A, 0.04821f * A, 0.03104f * A, 0.0497f * A}, {1.105f * B * Q, 1.51f * Q, 0.27f * P}},
        {{-0.01203f * A, 0.0436f * A, 0.06164f * A, 0.05563f * A}, {1.12f * Q, 1.3f * Q, 0.3f * P}},
    }};
    return value;
}
