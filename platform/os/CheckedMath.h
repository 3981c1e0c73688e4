#pragma once
#include <cstdint>
#include <optional>

// Arithmetic on numbers a data file gives (rates, granule positions, times): a file may hold any
// value in any field, so a product of two of them may not fit, and a divisor may be 0 or -1.
namespace plat {

// value * mul / div, rounded towards zero, exact however large the product; nullopt when div is
// 0 or the quotient does not fit.
inline std::optional<int64_t> MulDiv(int64_t value, int64_t mul, int64_t div)
{
    if (div == 0)
        return std::nullopt;
    // A product of two 64-bit values fits in 128 bits, and is never the one quotient by -1
    // that would not.
    const __int128 quotient = static_cast<__int128>(value) * mul / div;
    if (quotient < INT64_MIN || quotient > INT64_MAX)
        return std::nullopt;
    return static_cast<int64_t>(quotient);
}

} // namespace plat
