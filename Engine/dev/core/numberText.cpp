/*
 * Reads a number from the start of a text and narrows it to the type wanted. LeadingNumber does
 * all the parsing; the int and float versions only clamp its double, so malformed text ends as 0
 * in each.
 */
#include "Engine/dev/core/numberText.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

double LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // from_chars takes a minus sign but not a plus sign.
    if (i < text.size() && text[i] == '+' && (i + 1 == text.size() || text[i + 1] != '-'))
        ++i;
    // A plus followed by a minus was not skipped, so "+-5" fails here and gives 0, not -5.
    const char* first = text.data() + i;
    double value = 0.0;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    // from_chars leaves value untouched here, so the text decides: "1e-999" gives 0, "-1e999"
    // minus infinity.
    if (result.ec == std::errc::result_out_of_range) {
        // As the C library does: a negative exponent underflows to 0, else the value overflows.
        const std::string_view number(first, static_cast<size_t>(result.ptr - first));
        const size_t exponent = number.find_first_of("eE");
        if (exponent != std::string_view::npos && exponent + 1 < number.size() && number[exponent + 1] == '-')
            return 0.0;
        return *first == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return result.ec == std::errc() ? value : 0.0;
}

int ClampToInt(double value)
{
    // NaN fails both range tests below, and casting it or an out-of-range double to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

int LeadingInt(std::string_view text)
{
    return ClampToInt(LeadingNumber(text));
}

float LeadingFloat(std::string_view text)
{
    const double value = LeadingNumber(text);
    if (std::isnan(value))
        return 0.0f;
    // Infinity from an overflowing text also ends here, as FLT_MAX.
    if (value >= static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (value <= -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(value);
}
