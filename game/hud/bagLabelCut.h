#pragma once
#include <string>

// The bag's name label is 150 pixels wide at most. A wider name keeps its first words up to
// the first blank that comes after at least four non-blank characters, and "..." follows;
// a short first word ("The") therefore never stands alone. Blanks from position 507 on are
// not looked at. Returns true when the text was cut.
bool CutBagLabel(std::wstring& text, float measuredWidth);

constexpr float kBagLabelMaxWidth = 150.0f;
