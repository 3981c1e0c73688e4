#pragma once
#include <string_view>

// Numbers read from data texts as the C library's standard conversion reads them, in the C
// locale whatever the process locale is.

// Leading blanks (spaces, tabs, line breaks), an optional sign, then a decimal number with an
// optional exponent; the rest of the text is ignored. 0 when there is no number; a number too
// large for a double is infinite, one too small 0.
double LeadingNumber(std::string_view text);
// The number cut towards zero and held to the int range; NaN gives 0.
int ClampToInt(double value);
// LeadingNumber held to the int range.
int LeadingInt(std::string_view text);
// LeadingNumber held to the finite float range; NaN gives 0.
float LeadingFloat(std::string_view text);
