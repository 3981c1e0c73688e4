#pragma once
#include <bit>
#include <cstdint>

// Some private steps carry a duration in seconds in their int param, as the bit pattern of a
// 32-bit float. std::bit_cast keeps the value exact and well defined.
constexpr int FloatToParam(float seconds)
{
    return static_cast<int>(std::bit_cast<std::uint32_t>(seconds));
}

constexpr float ParamToFloat(int param)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(param));
}
